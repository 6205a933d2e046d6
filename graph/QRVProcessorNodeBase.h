#pragma once

#include "graph/QRVProcessorNodeDeepBase.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

#include <atomic>
#include <map>
#include <memory>
#include <vector>

class QRVAudioGraphManagerInterface;
class QRVNodeHandler_Parameters;
class QRVNodeHandler_VoicedMods;

/**
    Base of the processing nodes that the framework puts into its audio graph.

    A node has its graph node ID, a state tree (saved with the host state and written back by
    preset loads), a parameter handler, a voiced-modulation handler and named output values that
    the editor polls. Other threads never call into a node's DSP: they raise flags (transport
    started or stopped, reset requested, un-bypassed) which the node's next block turns into hook
    calls on the audio thread (runBlockProtocol).

    Threads: processBlock and every hook of the block protocol run on the audio thread (or the
    offline rendering thread) holding the node's callback lock. The flags may be raised from any
    thread. Output values are written by the audio thread and read by any thread without a lock;
    their entries are created while the node is built and never afterwards.

    A state load (the preset loader, on the host's state thread or the message thread) holds the
    node's rendering (QRVScopedNodeSuspension) and then calls stateLoadStarted, writes the state
    tree or calls loadDefaultState, and calls stateLoadFinished. The hold never waits for the audio
    thread, so a block of the node that had begun before it may still be running while these run.
    They therefore write nothing a block reads except through atomics and the flags above: the
    state tree is written by the loader and the message thread and read by no block; the
    parameters' values and active mappings are atomics (QRVParameter); what must change on the
    audio side (the parameters' smoothers) is asked for with a flag (requestSmoothingRetime) that
    the first block after the hold takes. A block sees every write made before the hold's release.
*/
class QRVProcessorNodeBase : public QRVProcessorNodeDeepBase,
                             public QRVProcessorAccess
{
public:
    /** The connections that end at (input) or start from (output) one channel of the node; the
        graph keeps these up to date. */
    struct ChannelPeer
    {
        juce::int32 nodeID = 0;
        juce::int32 channel = 0;

        bool operator== (const ChannelPeer& other) const noexcept
        {
            return nodeID == other.nodeID && channel == other.channel;
        }
    };

    struct nodeChannelRecord
    {
        bool hasConnections = false;
        std::vector<ChannelPeer> peers;
    };

    /** Builds the AudioProcessor part with the node's buses, sizes the channel records, creates
        the parameter handler with numParameterSlots slots and the voiced-modulation handler, and
        sets the state tree's "SubPresetName" to "DEFAULT". The state tree's type is nodeName. */
    QRVProcessorNodeBase (const BusesProperties& buses,
                          QRVProcessorInterface* processorInterface,
                          const juce::String& nodeName,
                          int nodeIdInGraph,
                          int numParameterSlots = 0);

    /** Destroys the parameter handler first (it stops listening to the state tree), then the
        voiced-modulation handler, then the rest. */
    ~QRVProcessorNodeBase() override;

    //==============================================================================================
    /** Re-times every attached parameter's smoothing to one host block at this node's rate and
        snaps it to the parameter's value, then calls firstPrepare() once after construction or a
        state load. Does not set `prepared`: the derived node does that at the end of its own
        prepareToPlay. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** Clears `prepared`; frees nothing. */
    void releaseResources() override;

    /** Leaves the block as it came in; a prepared node asks the graph to release it. */
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;

    /** Asks the next block to call handleReset(). Any thread. */
    void reset() override;

    //==============================================================================================
    /** Called by the state writer just before it copies the state tree. */
    virtual void prepareStateForSave() = 0;
    /** Called by the preset loader on the held node before it applies the node's state. A block
        that began before the hold may still run: see the class's threading notes. */
    virtual void stateLoadStarted() {}
    /** Called by the preset loader on the held node after it applied the node's state. A block
        that began before the hold may still run: see the class's threading notes. */
    virtual void stateLoadFinished (bool fromHost) = 0;
    /** The host's transport: 1 started, 0 stopped; other values are ignored. Any thread. */
    virtual void playStateChanged (int state);
    /** Hands the present parameter values to the DSP without gliding. */
    virtual void pushParametersToDSP() = 0;
    virtual void playbackStopped() = 0;
    virtual void handleReset (bool positionJumped) = 0;
    /** Parameter values jump to their targets. */
    virtual void snapParameterValues() = 0;
    /** Parameter values move on by the block's length. */
    virtual void advanceParameterValues (juce::AudioBuffer<float>& buffer) = 0;
    /** Parameter values as they stand, without moving the smoothing. */
    virtual void readParameterValues() = 0;
    virtual void readParameterValuesAlt() = 0;
    /** Puts the node into its default state (at construction, and by a load without its entry,
        on the held node, under the same rules as stateLoadFinished). */
    virtual void loadDefaultState() = 0;
    /** Runs from prepareToPlay while `firstPrepareDone` is false. */
    virtual void firstPrepare() = 0;

    //==============================================================================================
    /** The value of a named output, 0 for a name the node does not publish. Never inserts, never
        locks: callable on any thread while the audio thread writes. */
    float getOutputValue (const juce::Identifier& name) const noexcept;

    /** The graph manager of the processor behind this node, or null. */
    QRVAudioGraphManagerInterface* getGraphManager() const noexcept;

    int getNodeId() const noexcept { return nodeId; }

    /** Adds the peer to, or removes it from, the record of one channel (output or input side)
        and keeps the record's hasConnections flag; either way every parameter slot's modulation
        flag is cleared. Throws std::out_of_range when the channel has no record: callers test
        hasChannelRecord first. */
    void updateChannelConnectionRecord (bool outputSide, bool remove, int channel, ChannelPeer peer);

    /** True when the node keeps a record for that channel on that side. */
    bool hasChannelRecord (bool outputSide, int channel) const noexcept;

    /** Ramp length of a parameter: one host block measured at the node's rate,
        floor((float) hostBlockSize / (float) hostSampleRate * nodeSampleRate), 0 when the host
        rate or the result is not a positive finite number. */
    static int smoothingLengthFor (int hostBlockSize, double hostSampleRate, double nodeSampleRate) noexcept;

    //==============================================================================================
    std::atomic<bool> firstPrepareDone { false };
    std::vector<nodeChannelRecord> inputChannelRecords;
    std::vector<nodeChannelRecord> outputChannelRecords;
    std::unique_ptr<QRVNodeHandler_Parameters> parameterHandler;
    std::unique_ptr<QRVNodeHandler_VoicedMods> voicedModsHandler;

    /** Set by the derived node at the end of its prepareToPlay, cleared by releaseResources. */
    std::atomic<bool> prepared { false };
    const int nodeId;

    /** The node's persistent state: "SubPresetName", "Bypassed" (written by the graph manager)
        and the mapping-index properties of multi-mapping parameters. */
    juce::ValueTree stateTree;

    /** The number of the node group the node belongs to; 0 for none. */
    int groupNumber = 0;

    std::atomic<bool> transportStarted { true };
    std::atomic<bool> transportStopped { false };
    std::atomic<bool> resetRequested { false };
    /** The bypass state as last set by the graph manager. */
    std::atomic<bool> isBypassed { false };
    /** Raised by the graph manager when it un-bypasses the node; the next block calls handleReset(). */
    std::atomic<bool> unbypassed { false };

protected:
    /** One published value. Atomic so that a reader on another thread never races the writer. */
    struct OutputValue
    {
        std::atomic<float> value { 0.0f };
    };

    /** Creates a named output at 0 (or finds the existing one). Only while the node is built. */
    OutputValue& addOutputValue (const juce::Identifier& name);

    /** Runs at the start of every processBlock, under the node's callback lock: turns the
        pending flags into a smoothing retime, snap and push, handleReset, advance and
        playbackStopped, in that order. Does nothing for an unprepared node, whose flags wait for
        its first block after it has been prepared: a block never prepares a node (the graph
        renders only prepared ones). */
    void runBlockProtocol (juce::AudioBuffer<float>& buffer);

    /** Gives every attached parameter a ramp of one host block measured at this node's rate and
        snaps it to the parameter's value. Audio side only: the smoothers belong to the blocks. */
    void retimeParameterSmoothing();

    /** Asks the node's next block to call retimeParameterSmoothing() before anything else of its
        protocol. Any thread: the way a state load changes the smoothers beside a block that may
        still be running. */
    void requestSmoothingRetime() noexcept { smoothingRetimeRequested = true; }

private:
    std::map<juce::Identifier, OutputValue> nodeOutputValues;
    std::atomic<bool> smoothingRetimeRequested { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorNodeBase)
};
