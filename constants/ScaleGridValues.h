#pragma once

#include <juce_core/juce_core.h>

/** Grid values for level and frequency scales. Every value is exactly representable as a
    float. One definition for the library, built at load, never changed.
*/
namespace ScaleGridValues
{
    /** Decibels, -72 to 36 in steps of 12 (10 values). */
    extern const juce::Array<float> LevelGridValues;

    /** Hertz, 30 to 20000 (27 values); the grid starts at 30, not at 20. */
    extern const juce::Array<float> FrequencyGridValues;
}
