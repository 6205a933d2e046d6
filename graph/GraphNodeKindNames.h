#pragma once

#include <juce_core/juce_core.h>

/** The node-kind name of a graph node ID, as the saved "Connections" and "Node_Properties"
    sections name nodes: 1 "AudioInputNode", 2 "MidiInputNode", 3 "QRVTarvexCompressorNode_Main",
    4 "AudioOutputNode", 5 "MidiOutputNode"; "ERROR" for any other ID. */
juce::String getGraphNodeKindName (juce::uint32 nodeID);
