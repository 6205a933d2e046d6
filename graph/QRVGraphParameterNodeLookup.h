#pragma once

#include "foundation/interfaces/QRVProcessorAccess.h"
#include "parameters/QRVParameterNodeLookup.h"

#include <juce_core/juce_core.h>

class QRVProcessorNodeBase;

/**
    The parameter manager's way to the processing nodes: each query asks the processor's graph
    manager, as it stands at the time of the call, for the processing node under the ID. Holds no
    state of its own; callable from any thread the graph manager's node lookup may be called from.
*/
class QRVGraphParameterNodeLookup : public QRVParameterNodeLookup,
                                    public QRVProcessorAccess
{
public:
    explicit QRVGraphParameterNodeLookup (QRVProcessorInterface* processorInterface);

    juce::ValueTree* getNodeState (int nodeId) const override;
    std::vector<QRVParameter*> getNodeParameters (int nodeId) const override;
    float getModulationOffset (int nodeId, int slot) const override;

private:
    QRVProcessorNodeBase* _getNode (int nodeId) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVGraphParameterNodeLookup)
};
