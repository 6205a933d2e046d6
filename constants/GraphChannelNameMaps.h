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

    static const std::map<int, juce::String> inputNumberToName {
        { 0, "AudioIn0" }, { 1, "AudioIn1" }, { midiChannelIndex, "MidiChannelIndex" }
    };

    static const std::map<juce::String, int> inputNameToNumber {
        { "AudioIn0", 0 }, { "AudioIn1", 1 }, { "MidiChannelIndex", midiChannelIndex }
    };

    static const std::map<int, juce::String> outputNumberToName {
        { 0, "AudioOut0" }, { 1, "AudioOut1" }, { midiChannelIndex, "MidiChannelIndex" }
    };

    static const std::map<juce::String, int> outputNameToNumber {
        { "AudioOut0", 0 }, { "AudioOut1", 1 }, { "MidiChannelIndex", midiChannelIndex }
    };
}
