#pragma once

#include <juce_core/juce_core.h>

/** Names of the level readings a processing node publishes.

    Plain strings: a lookup with any string of the same text finds the same reading.
    Per-file copy, built at load, never changed.
*/
namespace MeterIds
{
    static const juce::String INPUT_AMP_LEFT    { "INPUT_AMP_LEFT" };
    static const juce::String INPUT_AMP_RIGHT   { "INPUT_AMP_RIGHT" };
    static const juce::String OUTPUT_AMP_LEFT   { "OUTPUT_AMP_LEFT" };
    static const juce::String OUTPUT_AMP_RIGHT  { "OUTPUT_AMP_RIGHT" };
}
