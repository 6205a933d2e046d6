#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

/**
    Pixel probes at logical coordinates of the product's view (400 x 432 units, drawn at a scale):
    a picture of the editor shows the view, not a black, blank or half-drawn window, when the
    background is lit, the pad's ball (its thumb) and the dry/wet thumb show the accent colour, and
    the dry/wet bar and the TONE read-out's title their light grey.
*/
namespace ProductViewProbes
{
    /** Checks the picture, drawn at the scale (window width / 400); each probe's result goes to
        report when given. Returns the failed probes' names, or empty when all passed. */
    juce::String check (const juce::Image& picture,
                        double scale,
                        const std::function<void (const juce::String&)>& report);
}
