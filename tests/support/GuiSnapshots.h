#pragma once

#include <juce_graphics/juce_graphics.h>

/**
    Pictures rendered by the GUI tests, kept for a person to look at: every test picture is also
    written as a PNG to gui-snapshots/ in the build folder. Tests never compare whole pictures;
    they probe pixels and measure bounds.
*/
namespace GuiSnapshots
{
    /** The folder the pictures go to (created when missing). */
    juce::File getFolder();

    /** Writes the image as <name>.png into the folder, replacing an earlier picture of that name.
        Returns false when the file could not be written. */
    bool write (const juce::Image& image, const juce::String& name);

    /** The colour at (x, y) premultiplied by its alpha, the way the renderer composites it. */
    juce::PixelARGB premultipliedAt (const juce::Image& image, int x, int y);
}
