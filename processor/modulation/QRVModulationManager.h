#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <memory>
#include <vector>

#include "foundation/services/QRVListenerList.h"
#include "foundation/services/QRVMessageListener.h"
#include "processor/modulation/QRVModMatrixState.h"
#include "processor/modulation/QRVModulationRemoval.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

class QRVParameter;
class QRVProcessorGroup;
class QRVProcessorNodeBase;
struct QRVParameterDefinition;

/**
    Keeper of the modulation assignments and of the modulator selection the editor shows.

    An assignment connects a modulator (by its index) to a host parameter (by its product index).
    The manager keeps no table of its own: each assignment is a group of properties in the state
    tree of the graph node that owns the parameter, so assignments travel with the node's state.
    For each parameter and modulator there are five kinds of setting, named by the parameter's
    definition (QRVParameterDefinition::getModulationPropertyName) and always stored under a valid
    XML name, because the node's state is saved as XML:

    kind 0 amount (float), 1 modulated flag, 2 bipolar flag, 3 a further value (float),
    4 depth range: the amount set aside while a depth modulator drives the depth (float).

    A missing property reads as 0 or false; a parameter whose node has no valid state tree reads
    every kind as 0 or false and drops writes. Every parameter index must name an existing
    parameter; any modulator index is accepted.

    Message thread only: operations, listener calls and the PRESET_LOAD_FINISHED handling.
*/
class QRVModulationManager : public QRVMessageListener,
                             public QRVProcessorAccess
{
public:
    /** Told of selection and assignment changes, on the message thread. It registers itself with
        the processor's manager when it is made and leaves when it is destroyed, also during a
        notification. */
    class Listener
    {
    public:
        explicit Listener (QRVProcessorInterface* processorInterface);
        virtual ~Listener();

        /** The highlighted or selected modulator changed, or a preset finished loading. */
        virtual void modulatorSelectionChanged() = 0;

        /** The settings of an assignment changed. */
        virtual void modulationChanged (int parameterIndex, int modulatorIndex);

    protected:
        QRVProcessorInterface* processor = nullptr;

    private:
        JUCE_DECLARE_NON_COPYABLE (Listener)
    };

    /** The five kinds of setting of one assignment. */
    enum Kind
    {
        amountKind = 0,
        modulatedKind = 1,
        bipolarKind = 2,
        furtherValueKind = 3,
        depthRangeKind = 4
    };

    /** The graph node that modulation connections start from. */
    static constexpr juce::uint32 modulationSourceNode = (juce::uint32) -1;

    /** Subscribes to PRESET_LOAD_FINISHED. Nothing is selected or highlighted. */
    explicit QRVModulationManager (QRVProcessorInterface* processorInterface);
    ~QRVModulationManager() override;

    /** PRESET_LOAD_FINISHED clears the highlighted modulator and tells the listeners; every other
        message is ignored. */
    void handleMessage (const QRVMessage* message) override;

    //==============================================================================================
    bool isModulated (int parameterIndex, int modulatorIndex);
    float getModulationAmount (int parameterIndex, int modulatorIndex);
    void setModulationAmount (int parameterIndex, int modulatorIndex, float amount);
    bool isBipolar (int parameterIndex, int modulatorIndex);
    void setBipolar (int parameterIndex, int modulatorIndex, bool bipolar);
    float getDepthModulationRange (int parameterIndex, int modulatorIndex);

    /** Clears the assignment (amount 0, both flags false, further value 0), ends a depth
        modulation that drives it, removes its connection, tells the parameter of the connection
        change and deselects the modulator. Returns the settings found before. */
    QRVModulationRemoval clearModulationSlot (int parameterIndex, int modulatorIndex);

    /** Connects the modulator to the node's modulation input, sets the amount aside as the depth
        range (the amount becomes 0), selects the modulator and tells the parameter. */
    void addDepthModulation (int parameterIndex, int modulatorIndex);

    /** Folds the depth range back into the amount (the range when the amount is 0, the amount
        alone when their signs differ, else their sum limited to -1..1), clears the range, removes
        the connection, tells the parameter and deselects the depth modulator. */
    QRVDepthModulationRemoval removeDepthModulation (int parameterIndex, int depthModulatorIndex, int modulatorIndex);

    //==============================================================================================
    /** Highlights and selects the modulator; tells the listeners unless both already were it. */
    void selectModulator (int modulatorIndex);

    /** Clears the highlight when it is this modulator; tells the listeners in any case. */
    void deselectModulator (int modulatorIndex);

    /** Clears the highlight and tells the listeners. */
    void clearHighlightedModulator();

    /** The selected modulator when it is 0 or more, else the default modulator (-1: none). */
    int getActiveModulator() const noexcept;

    int getHighlightedModulator() const noexcept { return highlightedModulator; }
    int getSelectedModulator() const noexcept { return selectedModulator; }
    const std::vector<int>& getQuickViewModulators() const noexcept { return quickViewModulators; }
    int getQuickViewModulator() const noexcept { return quickViewModulator; }
    bool isModMatrixEnabled() const noexcept { return modMatrixEnabled; }
    QRVModMatrixState& getModMatrixState() noexcept { return *modMatrixState; }

    //==============================================================================================
    /** Calls modulationChanged on every listener. */
    void notifyModulationChanged (int parameterIndex, int modulatorIndex);

    /** Posts SHOW_MODULATOR_QUICK_VIEW (modulator, group of the source node or -1) when both
        indices are 0 or more, the parameter is modulatable, the modulator is connected to it and
        offers a quick view, another modulator's quick view is showing, and the source node
        exists. */
    void showModulatorQuickView (int parameterIndex, int modulatorIndex);

    /** The node ID of the group's selected member, or -1 when the group is null or its selected
        index lies outside its members. */
    static int getSelectedMemberNodeId (const QRVProcessorGroup* group);

    /** A definition's property name for a kind and modulator, made into a valid XML name when it
        is not one already: characters an XML name may not hold become "_", and a name that may
        not start as it does gets a leading "_" ("0" becomes "_0", "-1" becomes "_-1"). */
    static juce::Identifier getPropertyName (const QRVParameterDefinition& definition, int kind, int modulatorIndex);

    //==============================================================================================
    /** First-added first; a listener is in the list at most once. */
    void addListener (Listener* listener);
    void removeListener (Listener* listener);

private:
    juce::var _read (int parameterIndex, int modulatorIndex, int kind);
    void _write (int parameterIndex, int modulatorIndex, int kind, const juce::var& value);
    juce::ValueTree _getNodeState (QRVParameter& parameter);
    QRVParameter& _getParameter (int parameterIndex);
    void _removeModulationConnection (QRVParameter& parameter, int modulatorIndex);
    void _notifySelectionChanged();

    QRVListenerList<Listener> listeners;
    std::vector<int> quickViewModulators;
    int quickViewModulator = -1;
    int highlightedModulator = -1;
    int selectedModulator = -1;
    int defaultModulator = -1;
    bool modMatrixEnabled = false;
    std::unique_ptr<QRVModMatrixState> modMatrixState;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVModulationManager)
};
