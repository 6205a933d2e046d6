/*
 * Looks up the product's parameters by index or ID and saves and restores their values as value
 * trees. There are two matching pairs: getState with restoreState names the children by parameter
 * ID, and getNodeParametersState with restoreNodeParametersState names them by short name within
 * one node. Both restore paths skip locked parameters, except under force, and end in
 * _applySavedValue. Modulation offsets and node state come from the node that the graph manager
 * holds.
 */
#include "processor/parameters/QRVParameterManager.h"

#include "graph/dsp/QRVApproximatelyEqual.h"
#include "processor/logging/QRVLogLevel.h"
#include "processor/logging/QRVLogStream.h"
#include "processor/parameters/QRVParameter.h"
#include "processor/interfaces/QRVProcessorInterface.h"
#include "processor/session/QRVSessionInfo.h"
#include "constants/GraphStateSectionNames.h"
#include "constants/MappedValueIds.h"
#include "constants/ProductParameterIds.h"
#include "processor/interfaces/QRVAudioGraphManagerInterface.h"
#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVProcessorNodeBase.h"

#include <cmath>

namespace
{
    // Whole-product and single-node sections share this type, so only the names of their children
    // tell them apart.
    const juce::String& parametersSectionType()
    {
        return GraphStateSectionNames.getReference (3);
    }
}

QRVParameterManager::QRVParameterManager (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
    // Gives each product parameter index a slot, empty at first; getParameter relies on the index
    // lying within this size.
    parameters.resize ((size_t) ProductParameterIds.size());
}

QRVParameterManager::~QRVParameterManager() = default;

QRVParameter* QRVParameterManager::getParameter (int index)
{
    return parameters[(size_t) index];
}

float QRVParameterManager::getModulatedValue (int index)
{
    auto* parameter = getParameter (index);
    const auto& definition = parameter->getDefinition();
    auto* node = _getNode (definition.nodeId);
    const auto offset = node != nullptr ? node->parameterHandler->getModulationOffset (definition.indexInNode) : 0.0f;

    // The offset is added to the normalised value and the sum is limited: value 0.8 with offset
    // 0.5 gives 1. The parameter's own value does not change.
    return juce::jlimit (0.0f, 1.0f, parameter->getValue() + offset);
}

QRVParameter* QRVParameterManager::getParameterWithId (juce::String parameterID)
{
    const auto found = parametersById.find (parameterID);
    return found != parametersById.end() ? found->second : nullptr;
}

juce::ValueTree QRVParameterManager::getState()
{
    juce::ValueTree section (parametersSectionType());

    // Walks the host's list rather than the index table; the cast leaves out host parameters of
    // other types.
    for (auto* hostParameter : processor->getAudioProcessor()->getParameters())
        if (auto* parameter = dynamic_cast<QRVParameter*> (hostParameter))
            section.appendChild (_makeChild (parameter->getParameterID(), *parameter), nullptr);

    return section;
}

juce::ValueTree QRVParameterManager::getNodeParametersState (int nodeId)
{
    juce::ValueTree section (parametersSectionType());

    for (auto* parameter : _getNodeParameters (nodeId))
        section.appendChild (_makeChild (parameter->getDefinition().shortName, *parameter), nullptr);

    return section;
}

void QRVParameterManager::restoreState (juce::ValueTree section, bool force)
{
    // Only parameters named in the section are touched; the others keep their values, and children
    // with an unknown ID are passed over.
    for (const auto& child : section)
    {
        const auto parameterID = child.getType().toString();

        // force does two things: it overrides the locks here, and it keeps _applySavedValue from
        // telling the host.
        if (! force && _isParameterLocked (parameterID))
            continue;

        if (auto* parameter = getParameterWithId (parameterID))
            _applySavedValue (*parameter, child, force);
    }
}

void QRVParameterManager::restoreNodeParametersState (juce::ValueTree section, int nodeId)
{
    const auto nodeParameters = _getNodeParameters (nodeId);

    // Children are matched by short name, but the lock is looked up by parameter ID, because that
    // is the key the session info uses.
    for (const auto& child : section)
        for (auto* parameter : nodeParameters)
            if (child.getType().toString() == parameter->getDefinition().shortName
                 && ! _isParameterLocked (parameter->getParameterID()))
                _applySavedValue (*parameter, child, false);
}

juce::ValueTree& QRVParameterManager::getNodeState (int nodeId)
{
    if (auto* node = _getNode (nodeId))
        return node->stateTree;

    // Callers get a reference, so an unknown node needs a member to refer to; all unknown IDs
    // share this one.
    return noNodeState;
}

//==================================================================================================
bool QRVParameterManager::_isParameterLocked (const juce::String& parameterID) const
{
    return processor->getSessionInfo()->isParameterLocked (parameterID);
}

void QRVParameterManager::_applySavedValue (QRVParameter& parameter, const juce::ValueTree& child, bool force)
{
    const auto& range = parameter.getActiveMapping().range;

    // A missing value reads as 0 and lands on the start of the range; a value that is not a
    // number would reach the node as NaN, so the parameter keeps its value instead.
    const auto saved = (double) child.getProperty (MappedValueIds::mappedValue);

    if (std::isnan (saved))
    {
        processor->getLogStream().setLevel (QRVLogLevel::warn)
            .append ("Parameters: kept " + parameter.getParameterID() + ", its saved value is not a number");
        return;
    }

    // The limit applies in mapped units, before the conversion. In a linear range of -60 to 12, a
    // saved -24 gives 36 / 72 = 0.5, and a saved 20 is first limited to 12 and gives 1.
    const auto normalised = (float) range.convertTo0to1 (juce::jlimit (range.start, range.end, saved));

    // Without force, the host learns of every value that really changes (setValueNotifyingHost
    // without the gesture); a value it already has is set silently.
    const bool tellHost = ! force && ! QRVApproximatelyEqual::isEqual (normalised, parameter.getValue());

    // Must come after the comparison above, which needs the old value, and before the message
    // below, so that listeners who read the parameter find the new one.
    parameter.setValue (normalised);

    if (tellHost)
        parameter.sendValueChangedMessageToListeners (normalised);
}

juce::ValueTree QRVParameterManager::_makeChild (const juce::String& type, const QRVParameter& parameter)
{
    juce::ValueTree child (type);
    // getValue is the normalised 0 to 1 value and getMappedValue the one in the parameter's own
    // range; restoring depends on the second.
    child.setProperty (MappedValueIds::unmappedValue, (double) parameter.getValue(), nullptr);
    child.setProperty (MappedValueIds::mappedValue, (double) parameter.getMappedValue(), nullptr);
    return child;
}

//==================================================================================================
// The graph side: a node's parameters, their modulation offsets and its state tree belong to the
// processing node that the graph manager holds under the node ID.

QRVProcessorNodeBase* QRVParameterManager::_getNode (int nodeId) const
{
    // The graph uses unsigned IDs, so a node ID of -1 becomes the largest 32-bit value.
    return processor->getAudioGraphManager()->getProcessorNode ((juce::uint32) nodeId);
}

std::vector<QRVParameter*> QRVParameterManager::_getNodeParameters (int nodeId) const
{
    std::vector<QRVParameter*> result;

    if (auto* node = _getNode (nodeId))
        for (int slot = 0; slot < node->parameterHandler->getNumSlots(); ++slot)
            if (auto* parameter = node->parameterHandler->getParameter (slot))
                result.push_back (parameter);

    return result;
}
