#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <memory>
#include <vector>

class QRVParameter;
struct QRVParameterMapping;
class QRVProcessorNodeBase;

/**
    A processing node's parameter slots: the host parameters the node reads, the values it last
    took from them and their modulation bookkeeping.

    On the audio thread it turns a parameter's smoothed normalised value into the value in the
    parameter's active mapping in three ways: snap (jump to the target), advance (move on by one
    block) and read (as it stands). It also binds a multi-mapping parameter's active mapping to a
    property of the node's state tree, so that a state load can switch mappings.

    A node has at most 32 slots. Slots are attached once, before the node renders; snap, advance
    and read need an attached parameter.
*/
class QRVNodeHandler_Parameters : public juce::ValueTree::Listener
{
public:
    /** Sizes the slots and starts listening to the owner's state tree. */
    QRVNodeHandler_Parameters (QRVProcessorNodeBase& owner, int numSlots);

    /** Stops listening to the owner's state tree. */
    ~QRVNodeHandler_Parameters() override;

    /** Attaches a parameter to a slot (creating thread, before rendering). A parameter with two
        or more mappings writes its active mapping index into the node's state tree. */
    void setParameter (int slot, QRVParameter* parameter);

    /** The parameter in a slot, or null (also for a slot that does not exist). */
    QRVParameter* getParameter (int slot) const noexcept;
    int getNumSlots() const noexcept { return (int) parameters.size(); }

    //==============================================================================================
    // Audio thread, under the node's callback lock.

    /** Ends any ramp on the parameter's value and returns that value in the active mapping. */
    float snapValue (int slot) noexcept;

    /** Moves the ramp on by numSamples and returns the value reached, in the active mapping. */
    float advanceValue (int slot, int numSamples) noexcept;

    /** The ramp's value without moving it on (a finished ramp settles on its target), in the
        active mapping. Touches neither the slot's records nor the parameter's changed flag. */
    float readValue (int slot) noexcept;

    //==============================================================================================
    /** The normalised value that snap or advance last took after a change. */
    float getLastValue (int slot) const noexcept;

    /** The slot's modulation offset; any thread. */
    float getModulationOffset (int slot) const noexcept;

    bool isModulationActive (int slot) const noexcept;
    /** Clears every slot's modulation flag (the graph does this when the node's connections change). */
    void clearModulationActive() noexcept;

    /** Switches a parameter's mapping when the node's own tree holds its mapping property: at
        once while the node's rendering is held (a state load, which never waits for the audio
        thread), otherwise under the node's callback lock, between two blocks. */
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

private:
    bool _isModulated (int slot) const noexcept;
    /** The modulated path: the value limited to 0..1 is taken as the slot's last value. */
    float _takeModulated (int slot, float value) noexcept;
    /** Takes a pending change of the parameter into the slot's records. */
    void _takeChange (int slot) noexcept;
    /** The value in the parameter's active mapping; a repeat of the slot's last conversion is
        answered from its record. */
    float _mapped (int slot, const QRVParameter& parameter, float normalisedValue) noexcept;

    /** A slot's last conversion: the mapping and normalised value it took and what it gave. */
    struct MappedRecord
    {
        const QRVParameterMapping* mapping = nullptr;
        float normalised = 0.0f;
        float mapped = 0.0f;
    };

    static float _convert (MappedRecord& record, const QRVParameterMapping& mapping, float normalisedValue) noexcept;

    QRVProcessorNodeBase& owner;
    std::vector<QRVParameter*> parameters;
    std::vector<float> lastValues;
    std::vector<MappedRecord> mappedRecords;
    std::unique_ptr<std::atomic<float>[]> modulationOffsets;
    std::atomic<juce::uint32> modulationActive { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVNodeHandler_Parameters)
};
