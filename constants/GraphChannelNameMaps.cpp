/*
 * Builds two pairs of lookup tables between channel numbers and names, one pair for inputs and one
 * for outputs. Within a pair each map is the exact inverse of the other, so an entry must be
 * changed in both or a written name no longer reads back to its number.
 */
#include "constants/GraphChannelNameMaps.h"

namespace GraphChannelNameMaps
{
    const std::map<int, juce::String> inputNumberToName { { 0, "AudioIn0" },
                                                          { 1, "AudioIn1" },
                                                          { midiChannelIndex, "MidiChannelIndex" } };

    const std::map<juce::String, int> inputNameToNumber { { "AudioIn0", 0 },
                                                          { "AudioIn1", 1 },
                                                          { "MidiChannelIndex", midiChannelIndex } };

    // Numbers 0 and 1 have other names here than in the input maps, while the MIDI entry has the
    // same name on both sides.
    const std::map<int, juce::String> outputNumberToName { { 0, "AudioOut0" },
                                                           { 1, "AudioOut1" },
                                                           { midiChannelIndex, "MidiChannelIndex" } };

    const std::map<juce::String, int> outputNameToNumber { { "AudioOut0", 0 },
                                                           { "AudioOut1", 1 },
                                                           { "MidiChannelIndex", midiChannelIndex } };
}
