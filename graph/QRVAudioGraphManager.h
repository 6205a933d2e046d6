#pragma once

#include "graph/CorvaneAudioProcessorGraph.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The processor's audio graph and the framework's single handle on it: the graph itself, plus
    node lookup, connections, bypass, the saved "Connections" section and rebuild control through
    QRVAudioGraphManagerInterface.

    Connection edits, the saved-section restore and bypass changes hold the graph's topology lock,
    so they never race a rebuild on another thread; the audio thread never waits for that lock.
*/
class QRVAudioGraphManager : public CorvaneAudio::AudioProcessorGraph,
                             public QRVAudioGraphManagerInterface,
                             public QRVProcessorAccess
{
public:
    explicit QRVAudioGraphManager (QRVProcessorInterface* processorInterface);
    ~QRVAudioGraphManager() override;

    //==============================================================================
    QRVProcessorNodeBase* getProcessorNode (juce::uint32 nodeID) override;
    juce::Array<QRVProcessorNodeBase*> getProcessorNodes() override;
    void addConnection (juce::uint32 sourceNode,
                        juce::int32 sourceChannel,
                        juce::uint32 destinationNode,
                        juce::int32 destinationChannel,
                        bool andNextChannel) override;
    void removeConnection (juce::uint32 sourceNode,
                           juce::int32 sourceChannel,
                           juce::uint32 destinationNode,
                           juce::int32 destinationChannel,
                           bool andNextChannel) override;
    bool isConnected (juce::uint32 sourceNode,
                      juce::int32 sourceChannel,
                      juce::uint32 destinationNode,
                      juce::int32 destinationChannel) override;
    bool hasConnectionBetween (juce::uint32 sourceNode, juce::uint32 destinationNode) override;
    bool isInputFlagSet (juce::uint32 nodeID, juce::int32 channel) override;
    void removeConnectionsTo (juce::uint32 destinationNode, juce::int32 destinationChannel) override;
    juce::uint32 getSourceNodeOf (juce::uint32 destinationNode, juce::int32 destinationChannel) override;
    void setNodeBypassed (juce::uint32 nodeID, bool bypassed) override;
    bool isNodeBypassed (juce::uint32 nodeID) override;
    QRVProcessorGroup* getProcessorGroup (juce::int32 index) override;
    QRVProcessorGroupBank* getProcessorGroupBank (juce::int32 index) override;
    juce::ValueTree getConnectionsState (juce::String type) override;
    void restoreConnectionsState (juce::ValueTree state) override;
    void setRebuildEnabled (bool enabled) override;
    void resetGraph() override;
    void prepareNode (juce::uint32 nodeID) override;
    void releaseNode (juce::uint32 nodeID) override;
    bool hasBeenPrepared() override;
    void triggerRebuild() override;
    void requestRebuild() override;
    bool isRebuildRequested() override;

    //==============================================================================
    /** The graph's prepareToPlay; afterwards the graph counts as prepared at least once. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** The host transport's playing state (0 stopped, 1 playing) of the previous block; kept by
        the processor's processBlock. */
    int lastTransportState = 0;

private:
    void updateNodeChannelRecords (const CorvaneAudio::GraphConnection& connection, bool removed) override;
    bool readSavedConnection (const juce::ValueTree& child, CorvaneAudio::GraphConnection& result);
    /** True unless the graph holds the named-channel node and both audio IO nodes but no
        connection from the input to that node or from it to the output. */
    bool carriesAudioThroughNamedNode();
    void logLine (const juce::String& text);

    juce::OwnedArray<QRVProcessorGroup> processorGroups;
    juce::OwnedArray<QRVProcessorGroupBank> processorGroupBanks;
    std::atomic<bool> preparedAtLeastOnce { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVAudioGraphManager)
};
