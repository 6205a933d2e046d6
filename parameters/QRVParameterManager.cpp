/*
 * Saves and restores parameter values as value trees, for the whole product or for one node, and
 * answers lookups by index, ID and node. Both savers build their children in _makeChild(), and
 * both restorers check the locks and then pass each matching child to _applySavedValue(), which
 * limits the value, sets it and tells the host where needed. The two pointer containers must be
 * filled before lookups or restores can find a parameter; saving the whole state walks the
 * processor's own list instead.
 */
#include "parameters/QRVParameterManager.h"

#include "dsp/QRVApproximatelyEqual.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/session/QRVSessionInfo.h"
#include "constants/GraphStateSectionNames.h"
#include "constants/MappedValueIds.h"
#include "constants/ProductParameterIds.h"

#include <cmath>

namespace
{
    const juce::String& parametersSectionType() { return GraphStateSectionNames.getReference (3); }
}

QRVParameterManager::QRVParameterManager (QRVProcessorInterface* processorInterface,
                                          std::unique_ptr<QRVParameterNodeLookup> nodeLookup)
    : QRVProcessorAccess (processorInterface), nodes (std::move (nodeLookup))
{
    // The new entries are null pointers, so getModulatedValue() may only be called for an index
    // that has been filled in.
    parameters.resize ((size_t) ProductParameterIds.size());
}

QRVParameterManager::~QRVParameterManager() = default;

QRVParameter* QRVParameterManager::getParameter (int index) { return parameters[(size_t) index]; }

float QRVParameterManager::getModulatedValue (int index)
{
    auto* parameter = getParameter (index);
    const auto& definition = parameter->getDefinition();
    const auto offset = nodes->getModulationOffset (definition.nodeId, definition.indexInNode);

    // The offset is added to the normalised value, so 0.9 with an offset of 0.3 gives 1.0, not
    // 1.2. The stored value stays as it is.
    return juce::jlimit (0.0f, 1.0f, parameter->getValue() + offset);
}

QRVParameter* QRVParameterManager::getParameterWithId (juce::String parameterID)
{
    // find() rather than operator[], which would insert a null entry for an unknown ID.
    const auto found = parametersById.find (parameterID);
    return found != parametersById.end() ? found->second : nullptr;
}

juce::ValueTree QRVParameterManager::getState()
{
    juce::ValueTree section (parametersSectionType());

    // Host parameters of another type fail the cast and are left out of the state.
    for (auto* hostParameter : processor->getAudioProcessor()->getParameters())
        if (auto* parameter = dynamic_cast<QRVParameter*> (hostParameter))
            section.appendChild (_makeChild (parameter->getParameterID(), *parameter), nullptr);

    return section;
}

juce::ValueTree QRVParameterManager::getNodeParametersState (int nodeId)
{
    juce::ValueTree section (parametersSectionType());

    // Children are typed by short name here, not by parameter ID, because
    // restoreNodeParametersState() matches on the short name.
    for (auto* parameter : nodes->getNodeParameters (nodeId))
        section.appendChild (_makeChild (parameter->getDefinition().shortName, *parameter), nullptr);

    return section;
}

void QRVParameterManager::restoreState (juce::ValueTree section, bool force)
{
    for (const auto& child : section)
    {
        const auto parameterID = child.getType().toString();

        if (! force && _isParameterLocked (parameterID))
            continue;

        // A child with an unknown ID is skipped, and a parameter without a child keeps its present
        // value.
        if (auto* parameter = getParameterWithId (parameterID))
            _applySavedValue (*parameter, child, force);
    }
}

void QRVParameterManager::restoreNodeParametersState (juce::ValueTree section, int nodeId)
{
    const auto nodeParameters = nodes->getNodeParameters (nodeId);

    for (const auto& child : section)
        for (auto* parameter : nodeParameters)
            if (child.getType().toString() == parameter->getDefinition().shortName
                && ! _isParameterLocked (parameter->getParameterID()))
                _applySavedValue (*parameter, child, false);
}

juce::ValueTree& QRVParameterManager::getNodeState (int nodeId)
{
    if (auto* state = nodes->getNodeState (nodeId))
        return *state;

    // The return type is a reference, so all unknown IDs share this one member; assigning to it
    // would change what later callers get.
    return noNodeState;
}

//==================================================================================================
bool QRVParameterManager::_isParameterLocked (const juce::String& parameterID) const
{
    return processor->getSessionInfo()->isParameterLocked (parameterID);
}

void QRVParameterManager::_applySavedValue (QRVParameter& parameter, const juce::ValueTree& child, bool force)
{
    // The saved number is read in the units of the mapping active now, so any mapping switch must
    // come before the restore.
    const auto& range = parameter.getActiveMapping().range;

    // A missing value reads as 0 and lands on the start of the range; a value that is not a
    // number would reach the node as NaN, so the parameter keeps its value instead.
    const auto saved = (double) child.getProperty (MappedValueIds::mappedValue);

    if (std::isnan (saved))
    {
        processor->getLogStream()
            .setLevel (QRVLogLevel::warn)
            .append ("Parameters: kept " + parameter.getParameterID() + ", its saved value is not a number");
        return;
    }

    // Limiting comes first, in mapped units: with a linear range of 0 to 100, a saved 150 becomes
    // 100 and then 1.0.
    const auto normalised = (float) range.convertTo0to1 (juce::jlimit (range.start, range.end, saved));

    // Without force, the host learns of every value that really changes (setValueNotifyingHost
    // without the gesture); a value it already has is set silently.
    const bool tellHost = ! force && ! QRVApproximatelyEqual::isEqual (normalised, parameter.getValue());

    // Must follow the comparison above, since it overwrites the value that tellHost is worked out
    // from.
    parameter.setValue (normalised);

    if (tellHost)
        parameter.sendValueChangedMessageToListeners (normalised);
}

juce::ValueTree QRVParameterManager::_makeChild (const juce::String& type, const QRVParameter& parameter)
{
    juce::ValueTree child (type);
    child.setProperty (MappedValueIds::unmappedValue, (double) parameter.getValue(), nullptr);
    child.setProperty (MappedValueIds::mappedValue, (double) parameter.getMappedValue(), nullptr);
    return child;
}
