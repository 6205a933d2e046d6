/*
 * Stores modulation assignments as properties in the state tree of the node that owns the
 * parameter, and keeps the modulator selection in its own members. Settings pass through _read and
 * _write, which find the parameter, then its node's tree, then the property name. Clearing a slot
 * and starting or ending a depth modulation also change the graph connection, tell the parameter
 * and update the selection. Listeners hear of the selection from the methods that change it, but
 * of changed settings only through notifyModulationChanged.
 */
#include "processor/modulation/QRVModulationManager.h"

#include <algorithm>
#include <cmath>

#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "processor/presets/QRVPresetMessageIds.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "graph/QRVProcessorGroup.h"
#include "graph/QRVProcessorNodeBase.h"

namespace
{
    const juce::String showModulatorQuickViewId ("SHOW_MODULATOR_QUICK_VIEW");

    // A missing property arrives as a void var, which converts to 0.0, so it needs no case of its
    // own.
    float toFloat (const juce::var& value) { return (float) static_cast<double> (value); }
}

//==================================================================================================
QRVModulationManager::Listener::Listener (QRVProcessorInterface* processorInterface) : processor (processorInterface)
{
    if (auto* manager = processor->getModulationManager())
        manager->addListener (this);
}

QRVModulationManager::Listener::~Listener()
{
    // The manager is asked for again here instead of being kept from the constructor, so a
    // processor that has none by now is simply skipped.
    if (auto* manager = processor->getModulationManager())
        manager->removeListener (this);
}

// Empty, so that a listener interested only in the selection need not override it.
void QRVModulationManager::Listener::modulationChanged (int, int) {}

//==================================================================================================
QRVModulationManager::QRVModulationManager (QRVProcessorInterface* processorInterface)
    : QRVMessageListener (processorInterface),
      QRVProcessorAccess (processorInterface),
      modMatrixState (std::make_unique<QRVModMatrixState> (processorInterface))
{
    subscribe (QRVPresetMessageIds::presetLoadFinished);
}

QRVModulationManager::~QRVModulationManager() = default;

void QRVModulationManager::handleMessage (const QRVMessage* message)
{
    if (message == nullptr || message->messageId != QRVPresetMessageIds::presetLoadFinished)
        return;

    // Only the highlight goes; selectedModulator stays, so getActiveModulator gives the same
    // answer as before the message.
    highlightedModulator = -1;
    _notifySelectionChanged();
}

//==================================================================================================
bool QRVModulationManager::isModulated (int p, int m) { return (bool) _read (p, m, modulatedKind); }
float QRVModulationManager::getModulationAmount (int p, int m) { return toFloat (_read (p, m, amountKind)); }
bool QRVModulationManager::isBipolar (int p, int m) { return (bool) _read (p, m, bipolarKind); }
float QRVModulationManager::getDepthModulationRange (int p, int m) { return toFloat (_read (p, m, depthRangeKind)); }

void QRVModulationManager::setModulationAmount (int p, int m, float amount)
{
    _write (p, m, amountKind, (double) amount);
}
void QRVModulationManager::setBipolar (int p, int m, bool bipolar) { _write (p, m, bipolarKind, bipolar); }

QRVModulationRemoval QRVModulationManager::clearModulationSlot (int p, int m)
{
    // The settings are copied before the writes below, which would otherwise leave only zeros and
    // false to return.
    QRVModulationRemoval removal;
    removal.valid = true;
    removal.modulatorIndex = m;
    removal.parameterIndex = p;
    removal.amount = getModulationAmount (p, m);
    removal.modulated = isModulated (p, m);
    removal.bipolar = isBipolar (p, m);
    removal.furtherValue = toFloat (_read (p, m, furtherValueKind));

    _write (p, m, amountKind, 0.0);
    _write (p, m, modulatedKind, false);
    _write (p, m, bipolarKind, false);
    _write (p, m, furtherValueKind, 0.0);

    auto& parameter = _getParameter (p);
    const auto& definition = parameter.getDefinition();
    auto* graph = getProcessorInterface()->getAudioGraphManager();

    // A slot's input channel on the node is the parameter's channel offset plus the modulator
    // index: offset 4 and modulator 2 give channel 6.
    if (definition.isModulatable
        && graph->isInputFlagSet ((juce::uint32) definition.nodeId, definition.modulationChannelOffset + m))
    {
        // No depth modulator index is at hand here, so -1 goes in its place; the deselectModulator
        // call inside then changes no highlight but still tells the listeners.
        removal.depthRemoval = removeDepthModulation (p, -1, m);
    }

    // Stands outside the branch so that the connection is also removed when the input flag was not
    // set.
    _removeModulationConnection (parameter, m);
    parameter.sendModulatorConnectionChangedMessage (m);
    deselectModulator (m);
    return removal;
}

void QRVModulationManager::addDepthModulation (int p, int m)
{
    auto& parameter = _getParameter (p);
    const auto& definition = parameter.getDefinition();

    // The graph refuses connections from a source node it does not hold; the assignment is set up
    // either way, as the controls expect.
    getProcessorInterface()->getAudioGraphManager()->addConnection (modulationSourceNode,
                                                                    0,
                                                                    (juce::uint32) definition.nodeId,
                                                                    definition.modulationChannelOffset + m,
                                                                    false);

    // The range must take the amount before the amount becomes 0. An amount of 0.6 leaves range
    // 0.6 and amount 0, which removeDepthModulation later turns back into 0.6.
    _write (p, m, depthRangeKind, (double) getModulationAmount (p, m));
    setModulationAmount (p, m, 0.0f);

    selectModulator (m);
    parameter.sendModulatorConnectionChangedMessage (m);
}

// The settings belong to slot m of parameter p; d is only recorded in the result and used to drop
// the highlight, so -1 is accepted for it.
QRVDepthModulationRemoval QRVModulationManager::removeDepthModulation (int p, int d, int m)
{
    const auto amount = getModulationAmount (p, m);
    const auto range = getDepthModulationRange (p, m);

    QRVDepthModulationRemoval removal;
    removal.depthModulatorIndex = d;
    removal.previousDepthRange = range;
    removal.valid = true;

    _write (p, m, depthRangeKind, 0.0);

    float newAmount;

    // FP_ZERO also covers -0.0, so the sign test below never has to judge a zero amount. With
    // range 0.5, amount 0 gives 0.5, amount -0.2 stays -0.2 and amount 0.3 gives 0.8, while 0.7
    // would sum to 1.2 and is limited to 1.
    if (std::fpclassify (amount) == FP_ZERO)
        newAmount = range;
    else if (std::signbit (amount) != std::signbit (range))
        newAmount = amount;
    else
        newAmount = juce::jlimit (-1.0f, 1.0f, amount + range);

    setModulationAmount (p, m, newAmount);

    auto& parameter = _getParameter (p);
    _removeModulationConnection (parameter, m);
    parameter.sendModulatorConnectionChangedMessage (m);
    // The highlight is dropped for the depth modulator d, not for m, whose slot was changed.
    deselectModulator (d);
    return removal;
}

//==================================================================================================
void QRVModulationManager::selectModulator (int m)
{
    // Both must match, because deselectModulator clears the highlight and leaves the selection;
    // choosing the same modulator again must then bring the highlight back.
    if (highlightedModulator == m && selectedModulator == m)
        return;

    highlightedModulator = m;
    selectedModulator = m;
    _notifySelectionChanged();
}

void QRVModulationManager::deselectModulator (int m)
{
    if (highlightedModulator == m)
        highlightedModulator = -1;

    _notifySelectionChanged();
}

void QRVModulationManager::clearHighlightedModulator()
{
    highlightedModulator = -1;
    _notifySelectionChanged();
}

int QRVModulationManager::getActiveModulator() const noexcept
{
    // The highlight plays no part here, and the selection outlives deselectModulator, so a
    // modulator stays active after its highlight is gone.
    return selectedModulator >= 0 ? selectedModulator : defaultModulator;
}

//==================================================================================================
void QRVModulationManager::notifyModulationChanged (int p, int m)
{
    listeners.call ([p, m] (Listener& l) { l.modulationChanged (p, m); });
}

void QRVModulationManager::showModulatorQuickView (int p, int m)
{
    // Checked first because _getParameter needs an index that names an existing parameter.
    if (p < 0 || m < 0)
        return;

    const auto& definition = _getParameter (p).getDefinition();

    if (! definition.isModulatable)
        return;

    auto* graph = getProcessorInterface()->getAudioGraphManager();

    if (! graph->isConnected (modulationSourceNode,
                              0,
                              (juce::uint32) definition.nodeId,
                              definition.modulationChannelOffset + m))
        return;

    if (std::find (quickViewModulators.begin(), quickViewModulators.end(), m) == quickViewModulators.end())
        return;

    if (quickViewModulator < 0 || quickViewModulator == m)
        return;

    if (makeNodeParameterDefinition (p).nodeId == -1)
        return;

    auto* sourceNode = graph->getProcessorNode (modulationSourceNode);

    if (sourceNode == nullptr)
        return;

    // A group number of 0 is posted as -1; another one, such as 3, goes out unchanged.
    const int group = sourceNode->groupNumber != 0 ? sourceNode->groupNumber : -1;
    getProcessorInterface()->getMessageManager()->postMessage (showModulatorQuickViewId, m, group, {}, {});
}

int QRVModulationManager::getSelectedMemberNodeId (const QRVProcessorGroup* group)
{
    if (group == nullptr)
        return -1;

    // A group state without the selection property gives a void var, which converts to 0 and so
    // picks the first member.
    const int selected = group->state.getProperty (juce::Identifier (group->selectionProperty));

    if (auto* member = group->members[selected])
        return member->nodeId;

    return -1;
}

juce::Identifier QRVModulationManager::getPropertyName (const QRVParameterDefinition& definition, int kind, int m)
{
    // _read and _write both take their key from this method, so a setting is found again under the
    // name it was stored under.
    const auto name = definition.getModulationPropertyName (kind, m).toString();

    if (juce::XmlElement::isValidXmlName (name))
        return name;

    juce::String xmlName;

    // Each character is tested behind a leading "_", so digits and "-", which a name may hold but
    // not start with, are kept: "3 x" becomes "3_x" here and "_3_x" below.
    for (auto c : name)
        xmlName += juce::XmlElement::isValidXmlName (juce::String ("_") + juce::String::charToString (c))
                       ? c
                       : (juce::juce_wchar) '_';

    // An empty name is still empty at this point and becomes "_".
    if (! juce::XmlElement::isValidXmlName (xmlName))
        xmlName = "_" + xmlName;

    return xmlName;
}

//==================================================================================================
void QRVModulationManager::addListener (Listener* listener) { listeners.add (listener); }
void QRVModulationManager::removeListener (Listener* listener) { listeners.remove (listener); }

//==================================================================================================
QRVParameter& QRVModulationManager::_getParameter (int parameterIndex)
{
    auto* parameter = getProcessorInterface()->getParameterManager()->getParameter (parameterIndex);
    jassert (parameter != nullptr); // the index must name one of the product's parameters
    return *parameter;
}

// A ValueTree is a handle to shared data, so a write through the returned copy reaches the node's
// own state. Without a node the result is an invalid tree, which _read and _write test for.
juce::ValueTree QRVModulationManager::_getNodeState (QRVParameter& parameter)
{
    if (auto* node = getProcessorInterface()->getAudioGraphManager()->getProcessorNode (
            (juce::uint32) parameter.getDefinition().nodeId))
        return node->stateTree;

    return {};
}

juce::var QRVModulationManager::_read (int p, int m, int kind)
{
    auto& parameter = _getParameter (p);
    const auto state = _getNodeState (parameter);

    if (! state.isValid())
        return {};

    return state.getProperty (getPropertyName (parameter.getDefinition(), kind, m));
}

void QRVModulationManager::_write (int p, int m, int kind, const juce::var& value)
{
    auto& parameter = _getParameter (p);
    auto state = _getNodeState (parameter);

    // No undo manager is passed, so ValueTree undo does not cover these changes; the removal
    // structs carry the old settings instead.
    if (state.isValid())
        state.setProperty (getPropertyName (parameter.getDefinition(), kind, m), value, nullptr);
}

void QRVModulationManager::_removeModulationConnection (QRVParameter& parameter, int m)
{
    const auto& definition = parameter.getDefinition();
    // The source, node and channels must be worked out just as in addDepthModulation, so that both
    // calls name the same connection.
    getProcessorInterface()->getAudioGraphManager()->removeConnection (modulationSourceNode,
                                                                       0,
                                                                       (juce::uint32) definition.nodeId,
                                                                       definition.modulationChannelOffset + m,
                                                                       false);
}

void QRVModulationManager::_notifySelectionChanged()
{
    // The callback carries no arguments, so listeners have to ask the manager for the new
    // selection; callers therefore set the members before calling this.
    listeners.call ([] (Listener& l) { l.modulatorSelectionChanged(); });
}
