#include "graph/GraphNodeKindNames.h"

#include "constants/GraphNodeIndexMap.h"

juce::String getGraphNodeKindName (juce::uint32 nodeID)
{
    // The inverse of the table that reads saved names, so that both directions always agree.
    for (const auto& [name, id] : GraphNodeIndexMap)
        if ((juce::uint32) id == nodeID)
            return name;

    return "ERROR";
}
