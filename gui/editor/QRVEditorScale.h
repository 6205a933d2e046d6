#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <optional>

/**
    The editor's scale factor rules: which stored factors are usable and which of the window-size
    steps fits a display. Pure functions; any thread.
*/
namespace QRVEditorScale
{
    /** The smallest and largest factor the editor opens with or can be dragged to. */
    constexpr double minimum = 0.5, maximum = 4.0;

    /** The window-size steps, smallest first (the same steps as the settings menu). */
    constexpr std::array<double, 11> steps { 0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 1.75, 2.0 };

    /** Whether a stored value is a usable factor: a finite number from 0.5 to 4. */
    bool isUsable (const juce::var& stored);

    /** The step nearest to the requested factor among those whose size fits within 99 % of the
        user area (of two equally near steps the smaller); every step fits without a user area.
        0.5 when none fits. */
    double snapToUserArea (double requested,
                           std::optional<juce::Rectangle<int>> userArea,
                           int baseWidth,
                           int baseHeight);

    /** A length times a factor, rounded to the nearest whole pixel the way the editor sizes itself. */
    int scaledLength (int length, double factor);
}
