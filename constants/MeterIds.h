#pragma once

#include <juce_core/juce_core.h>

/** Names of the level readings a processing node publishes.

    Plain strings: a lookup with any string of the same text finds the same reading.
    One definition for the library, built at load, never changed.
*/
namespace MeterIds
{
    extern const juce::String INPUT_AMP_LEFT;
    extern const juce::String INPUT_AMP_RIGHT;
    extern const juce::String OUTPUT_AMP_LEFT;
    extern const juce::String OUTPUT_AMP_RIGHT;
}
