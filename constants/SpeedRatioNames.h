#pragma once

#include <juce_core/juce_core.h>

/** Names of playback speed ratios. Per-file copy, built at load, never changed. */
namespace SpeedRatioNames
{
    /** Stop first ("FREEZE"), then ratios from x 1/8 up to x 4 (12). */
    static const juce::StringArray SpeedRatioUnipolarNames {
        "FREEZE", "x 1/8", "x 1/4", "x 1/3", "x 1/2", "x 2/3", "x 3/4", "x 1", "x 1.5", "x 2", "x 3", "x 4"
    };

    /** Reverse ratios, "Freeze" at the centre (index 12), then forward ratios (25). */
    static const juce::StringArray SpeedRatioBipolarNames {
        "x -2", "x -1.5", "x -1", "x -7/8", "x -3/4", "x -2/3", "x -5/8", "x -1/2", "x -3/8", "x -1/3",
        "x -1/4", "x -1/8", "Freeze", "x 1/8", "x 1/4", "x 1/3", "x 3/8", "x 1/2", "x 5/8", "x 2/3",
        "x 3/4", "x 7/8", "x 1", "x 1.5", "x 2"
    };
}
