#include "GraphNodeKindNames.h"

juce::String getGraphNodeKindName (juce::uint32 nodeID)
{
    static const char* const names[] { "AudioInputNode", "MidiInputNode", "QRVTarvexCompressorNode_Main",
                                       "AudioOutputNode", "MidiOutputNode" };

    const auto index = nodeID - 1u;
    return index < (juce::uint32) juce::numElementsInArray (names) ? juce::String (names[index]) : juce::String ("ERROR");
}
