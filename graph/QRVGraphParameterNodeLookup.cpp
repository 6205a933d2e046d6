/*
 * Each query fetches the node by its ID through one helper, then reads the node's state tree or
 * its parameter handler. An ID without a node gives null, an empty list or 0.
 */
#include "graph/QRVGraphParameterNodeLookup.h"

#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVProcessorNodeBase.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

QRVGraphParameterNodeLookup::QRVGraphParameterNodeLookup (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
}

juce::ValueTree* QRVGraphParameterNodeLookup::getNodeState (int nodeId) const
{
    // Points into the node itself, so it is good only while the node lives.
    if (auto* node = _getNode (nodeId))
        return &node->stateTree;

    return nullptr;
}

std::vector<QRVParameter*> QRVGraphParameterNodeLookup::getNodeParameters (int nodeId) const
{
    std::vector<QRVParameter*> result;

    // Empty slots are skipped, so a position in the result is not a slot number: with slot 1 of 3
    // empty, slot 2's parameter lands at position 1.
    if (auto* node = _getNode (nodeId))
        for (int slot = 0; slot < node->parameterHandler->getNumSlots(); ++slot)
            if (auto* parameter = node->parameterHandler->getParameter (slot))
                result.push_back (parameter);

    return result;
}

float QRVGraphParameterNodeLookup::getModulationOffset (int nodeId, int slot) const
{
    auto* node = _getNode (nodeId);
    return node != nullptr ? node->parameterHandler->getModulationOffset (slot) : 0.0f;
}

// A node's parameters, their modulation offsets and its state tree belong to the processing node
// that the graph manager holds under the node ID.
QRVProcessorNodeBase* QRVGraphParameterNodeLookup::_getNode (int nodeId) const
{
    // A negative ID wraps, -1 to 4294967295.
    return processor->getAudioGraphManager()->getProcessorNode ((juce::uint32) nodeId);
}
