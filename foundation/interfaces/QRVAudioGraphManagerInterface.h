#pragma once

#include <juce_data_structures/juce_data_structures.h>

class QRVProcessorNodeBase;
class QRVProcessorGroup;
class QRVProcessorGroupBank;

/**
    The framework's handle on the audio graph for everything other than the plug-in processor:
    node lookup, connections, bypass, the saved connection list, rebuild control and the preparing
    and releasing of single nodes.

    Node IDs are unsigned and name the node at index ID - 1; the value with all bits set names no
    node. Channels count from 0; 4096 is a node's MIDI channel. Editing operations report nothing:
    a caller that needs to know asks isConnected().

    getProcessorNode, prepareNode, releaseNode, triggerRebuild, requestRebuild and
    isRebuildRequested may be called on the audio thread; none of them waits for a lock another
    thread may hold. Everything else runs on the message thread or on the thread that creates the
    plug-in or restores its state. The order of the operations is the order of their virtual
    slots and must not change.
*/
class QRVAudioGraphManagerInterface
{
public:
    virtual ~QRVAudioGraphManagerInterface() = default;

    /** The node's processor as a processing node, or null when the ID names no node or the node
        is not a processing node. Constant time, no allocation, any thread. */
    virtual QRVProcessorNodeBase* getProcessorNode (juce::uint32 nodeID) = 0;

    /** Every processing node, in node order. */
    virtual juce::Array<QRVProcessorNodeBase*> getProcessorNodes() = 0;

    /** Connects source to destination; with andNextChannel also the next channel pair. */
    virtual void addConnection (juce::uint32 sourceNode,
                                juce::int32 sourceChannel,
                                juce::uint32 destinationNode,
                                juce::int32 destinationChannel,
                                bool andNextChannel) = 0;

    /** Removes that connection; with andNextChannel also the next channel pair. */
    virtual void removeConnection (juce::uint32 sourceNode,
                                   juce::int32 sourceChannel,
                                   juce::uint32 destinationNode,
                                   juce::int32 destinationChannel,
                                   bool andNextChannel) = 0;

    virtual bool isConnected (juce::uint32 sourceNode,
                              juce::int32 sourceChannel,
                              juce::uint32 destinationNode,
                              juce::int32 destinationChannel) = 0;

    virtual bool hasConnectionBetween (juce::uint32 sourceNode, juce::uint32 destinationNode) = 0;

    /** Whether a processing node's input channel has a recorded connection. */
    virtual bool isInputFlagSet (juce::uint32 nodeID, juce::int32 channel) = 0;

    virtual void removeConnectionsTo (juce::uint32 destinationNode, juce::int32 destinationChannel) = 0;

    /** The node feeding that input channel, or the all-bits-set ID when there is none. */
    virtual juce::uint32 getSourceNodeOf (juce::uint32 destinationNode, juce::int32 destinationChannel) = 0;

    /** The node's bypass state, kept in the node's state tree ("Bypassed") and in the graph.
        Switched off, the node is prepared before this returns (while the graph has the host's
        settings), also when it already processes but is not prepared yet, as after a switch by its
        bypass parameter. */
    virtual void setNodeBypassed (juce::uint32 nodeID, bool bypassed) = 0;
    virtual bool isNodeBypassed (juce::uint32 nodeID) = 0;

    virtual QRVProcessorGroup* getProcessorGroup (juce::int32 index) = 0;
    virtual QRVProcessorGroupBank* getProcessorGroupBank (juce::int32 index) = 0;

    /** The saved connection list, as a tree of the given type. */
    virtual juce::ValueTree getConnectionsState (juce::String type) = 0;

    /** Replaces the connections by a saved list and re-applies every processing node's stored
        bypass. Damaged entries are skipped with a log line, and repeats of an entry with one line
        for all of them, in time linear in the list. A list without one usable connection (an
        invalid tree included), or one that leaves the processing node unconnected from the audio
        input or output, keeps the present connections, with a log line. */
    virtual void restoreConnectionsState (juce::ValueTree state) = 0;

    /** false suspends render-sequence rebuilds, true resumes them; calls nest and come in pairs. */
    virtual void setRebuildEnabled (bool enabled) = 0;

    /** Resets every node of the graph. */
    virtual void resetGraph() = 0;

    /** Asks for that node's prepare with the graph's sample rate and block size, which runs
        later on the message thread while the node is not bypassed, is not prepared yet and the
        graph has the host's settings (from its prepareToPlay to its releaseResources), and is
        tried again there while another thread holds the graph's topology. A block that finds the
        node unprepared asks for the same by itself. Never waits, so no caller, a block among
        them, can deadlock through it; audio thread allowed. */
    virtual void prepareNode (juce::uint32 nodeID) = 0;

    /** Asks for that bypassed node's release, which runs later on the message thread while the
        node is still bypassed and no block renders it, and is tried again there until it has
        run. Never waits; audio thread allowed. */
    virtual void releaseNode (juce::uint32 nodeID) = 0;

    /** Whether the graph has been prepared at least once. */
    virtual bool hasBeenPrepared() = 0;

    /** Rebuilds now on the message thread, or posts the rebuild from any other thread, when
        rebuilds are allowed and the graph is prepared. Never waits: on the message thread, while
        another thread holds the graph's topology, the rebuild is posted too. */
    virtual void triggerRebuild() = 0;

    /** A lock-free request that the processor turns into triggerRebuild at its next block. */
    virtual void requestRebuild() = 0;
    virtual bool isRebuildRequested() = 0;
};
