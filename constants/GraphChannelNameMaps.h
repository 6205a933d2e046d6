#pragma once

#include <juce_core/juce_core.h>
#include <map>

/**
    Names of the compressor node's channels in saved connection records. 4096 (0x1000) stands for a
    node's MIDI stream. A connection's source channel is written through the output map, its
    destination channel through the input map.
*/
namespace GraphChannelNameMaps
{
    static constexpr int midiChannelIndex = 0x1000;

    extern const std::map<int, juce::String> inputNumberToName;

    extern const std::map<juce::String, int> inputNameToNumber;

    extern const std::map<int, juce::String> outputNumberToName;

    extern const std::map<juce::String, int> outputNameToNumber;
}
