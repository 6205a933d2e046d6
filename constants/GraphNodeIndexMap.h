#pragma once

#include <juce_core/juce_core.h>
#include <map>

/** Node name to node ID of the product's five graph nodes, as saved connection records name them. */
extern const std::map<juce::String, int> GraphNodeIndexMap;

/** The node ID that GraphNodeIndexMap gives for one of its five names (exact, case-sensitive).
    Callers look the name up in the map first; for any other name the result is -1. */
int lookupNodeKind (juce::String name);
