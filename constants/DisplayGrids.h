#pragma once

#include <juce_core/juce_core.h>

#include <array>

/*  Tick positions and labels for level scales in decibels and frequency scales in hertz (members
    of the ScaleGridValues family beside the grids of ScaleGridValues.h), and a one-cycle sine
    table scaled to 0..1. One definition each, built at load: the sine table first, then the
    lists in the order declared. Every list is strictly ascending.
*/
namespace ScaleGridValues
{
    /** dB: -6, -3, -1.5, 0, 1.5, 3, 6. */
    extern const juce::Array<float> DecibelTicks6;

    /** dB: -18, -12, -6, -3, 0, 3, 6, 12, 18. */
    extern const juce::Array<float> DecibelTicks18;

    /** dB: -36, -24, -12, -6, 0, 6, 12, 24, 36. */
    extern const juce::Array<float> DecibelTicks36;

    /** Hz: 20 to 9000 by the leading digit of each decade, then 10000 and 20000 (28 values). */
    extern const juce::Array<float> FrequencyTicks;

    /** Hz: 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000. */
    extern const juce::Array<float> FrequencyLabelTicks;

    /** The labels of FrequencyLabelTicks, position by position: "20" ... "1k" ... "20k". */
    extern const juce::StringArray FrequencyLabelTexts;
}

/** One cycle of 0.5 + 0.5 sin (2 pi i / 2048), i = 0 .. 2047, computed in single precision:
    starts at 0.5 and rises; the last entry does not repeat the first. Plain static storage. */
extern const std::array<float, 2048> UnipolarSineTable;
