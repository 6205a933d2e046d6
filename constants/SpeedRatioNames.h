#pragma once

#include <juce_core/juce_core.h>

/** Names of playback speed ratios. One definition for the library, built at load, never changed. */
namespace SpeedRatioNames
{
    /** Stop first ("FREEZE"), then ratios from x 1/8 up to x 4 (12). */
    extern const juce::StringArray SpeedRatioUnipolarNames;

    /** Reverse ratios, "Freeze" at the centre (index 12), then forward ratios (25). */
    extern const juce::StringArray SpeedRatioBipolarNames;
}
