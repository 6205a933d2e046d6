#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/**
    Reads what the screen shows: the host's editor window holds the plug-in's own native window,
    drawn by the plug-in's copy of JUCE, so only the screen has both. Linux reads the X server's
    root window, Windows the screen's device context (which Wine maps onto X as well).
*/
namespace ScreenCapture
{
    /** Makes X errors of a console host harmless: Xlib's default handler would end the process on
        the first one (no window manager runs under Xvfb). Does nothing on Windows. */
    void installQuietErrorHandler();

    /** The pixels of the screen area in physical pixels, as an RGB image; a null image when the
        screen cannot be read. */
    juce::Image capture (juce::Rectangle<int> screenArea);
}
