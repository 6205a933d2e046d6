#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <vector>

class QRVParameter;

/**
    How the parameter manager reaches the processing nodes that hold its parameters, by node ID.
    The graph answers (QRVGraphParameterNodeLookup), so that the parameters stand below the graph
    and never see its nodes. An ID that names no processing node gets the empty answers below.
    Callable from any thread the graph manager's node lookup may be called from.
*/
class QRVParameterNodeLookup
{
public:
    virtual ~QRVParameterNodeLookup() = default;

    /** The node's state tree, or null when the ID names no processing node. */
    virtual juce::ValueTree* getNodeState (int nodeId) const = 0;

    /** The parameters attached to the node's slots, in slot order (empty slots left out); empty
        when the ID names no processing node. */
    virtual std::vector<QRVParameter*> getNodeParameters (int nodeId) const = 0;

    /** The modulation offset of the node's slot; 0 when the ID names no processing node. */
    virtual float getModulationOffset (int nodeId, int slot) const = 0;
};
