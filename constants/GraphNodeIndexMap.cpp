/*
 * Maps five node names to the numbers 1 to 5 and looks a name up by its exact text.
 */
#include "constants/GraphNodeIndexMap.h"

const std::map<juce::String, int> GraphNodeIndexMap { { "AudioInputNode", 1 },
                                                      { "MidiInputNode", 2 },
                                                      { "QRVTarvexCompressorNode_Main", 3 },
                                                      { "AudioOutputNode", 4 },
                                                      { "MidiOutputNode", 5 } };

int lookupNodeKind (juce::String name)
{
    // Searching with find leaves the map unchanged, so an unknown or empty name ends in -1, a
    // value that no entry uses.
    const auto it = GraphNodeIndexMap.find (name);
    return it != GraphNodeIndexMap.end() ? it->second : -1;
}
