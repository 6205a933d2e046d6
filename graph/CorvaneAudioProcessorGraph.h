#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <memory>
#include <vector>

#include "graph/CorvaneNeutralProcessor.h"
#include "graph/CorvaneGraphLife.h"
#include "graph/CorvaneGraphSequenceHandoff.h"
#include "graph/GraphConnection.h"
#include "graph/QRVOfflineWaitBudget.h"
#include "foundation/services/QRVAsyncNotifier.h"

namespace CorvaneAudio
{
    class GraphRenderSequence;

    /**
        The framework's audio-processor graph: a juce::AudioProcessor that owns nodes (each wrapping
        one processor) under fixed IDs, joins them by channel-level audio and MIDI connections and
        renders them through a compiled GraphRenderSequence. Float audio only.

        Node IDs equal the node's index plus one: nodes are added with IDs 1, 2, 3, ... in order and
        only ever removed all together.

        Locks, always taken in this order: the topology lock (node and connection lists, the whole
        of a rebuild, preparation settings, every preparing and releasing of a node by another
        thread than the audio thread), the graph's callback lock (the installed sequence and a
        rendered block), then a node's lock, which is its processor's own callback lock (a
        rendered block, the switch of a node between prepared and released, suspendProcessing, a
        parameter's mapping switch). A processor's processBlock that takes its callback lock
        re-enters the node's lock the render already holds.

        The graph's life (released, unbuilt, built: GraphLife) says what a block may render and
        whether a rebuild may run; every path asks it, and every rebuild goes through one entry
        that does. A node is prepared only while the graph has settings. Between rebuilds, one
        mechanism (matchNodesToBypass) brings each processing node's preparation in line with its
        bypass, whichever route switched it (the node's bypass parameter, written by a host or an
        editor, or setNodeBypassed): a bypassed node is released, a node that processes again is
        prepared. A block that finds a node out of line asks for it, and it tries again by itself.

        The audio thread never waits for a lock: it only tries the graph's callback lock and each
        node's lock, and renders what it cannot lock as silence (a bypassed node as its input).
        So that this happens at most around a state change, another thread holds those locks only
        for constant-time work: the swap of the installed sequence, a node's prepared flag, a
        flag of the processor. Sequences are built, and nodes prepared and released, outside them:
        the render never touches a node that is not prepared, so preparing one needs no lock, and
        releasing one takes its lock only to clear the flag. A rebuild never waits for a block:
        it installs its sequence when it gets the callback lock at once, and otherwise leaves it
        (GraphSequenceHandoff) for the next block, which installs it under that lock before it
        renders; a node a block renders at the time stays prepared until a later release. A
        sequence that is replaced is freed by another thread than the audio thread, after the
        swap.

        A real-time block never builds and never prepares a node that is not prepared: a block that
        finds no sequence for the settings is cleared and the message thread rebuilds, and a node
        it finds neither prepared nor bypassed is left silent while the message thread prepares it.
        Only a move in place (prepareInPlace) prepares on the audio thread, and only nodes that
        were prepared already, again with the new settings. An offline block may build and prepare,
        within its wait budget, when the topology lock is free. Rebuilds asked for on another thread
        than the message thread run there later (QRVAsyncNotifier: no lock, no allocation, no
        system call on the asking thread); the message thread only tries the topology lock, so
        the editor never waits for a host's thread that holds it (a restore, a prepare): it tries
        again at its next poll.

        The IO nodes render without their node's lock: the graph creates and owns them, and every
        preparing, releasing or attaching of one happens before any sequence a block may render
        holds it (in addNode, or while the graph is not built). They are prepared and released
        with the graph only, never for a bypass: prepared, they hold nothing.
    */
    class AudioProcessorGraph : public NeutralProcessor<juce::AudioProcessor>
    {
    public:
        class Node;
        class AudioGraphIOProcessor;

        /** One end of a connection as a node keeps it: the node at the other end and both channels. */
        struct NodeLink
        {
            Node* peer = nullptr;
            juce::int32 peerChannel = 0;
            juce::int32 ownChannel = 0;
        };

        AudioProcessorGraph();
        ~AudioProcessorGraph() override;

        //==============================================================================
        /** Adds a node owning the processor under the given ID. Returns null (and deletes the
            processor) when it is null, is this graph, is already in the graph or the ID is taken.
            The caller supplies IDs 1, 2, 3, ... in order. The processor takes the graph's play head
            and processing mode (realtime or not). */
        juce::ReferenceCountedObjectPtr<Node> addNode (std::unique_ptr<juce::AudioProcessor> processor,
                                                       juce::uint32 nodeID);

        /** Removes every connection and node. Does nothing on an empty graph. */
        void clear();

        /** The node at index nodeID - 1, or null. Constant time, no lock: nodes change only at
            creation or under the callback lock. */
        Node* findNode (juce::uint32 nodeID) const noexcept;

        /** Number of nodes. */
        int getNumNodes() const noexcept;

        /** The node at the given index in node order, or null. */
        Node* getNode (int index) const noexcept;

        /** The connections, sorted and without equal neighbours. */
        std::vector<GraphConnection> getSortedConnections() const;

        /** Removes one connection from both nodes' links and the list and rebuilds; a connection
            that is absent changes no list. In both cases the processing nodes' channel records at
            either end lose the peer. */
        void removeConnectionRecord (const GraphConnection& connection);

        /** The rebuild trigger after a change of nodes or connections: a rebuild at once on the
            message thread when the topology lock is free or held there (an edit's), otherwise
            asked of the message thread through a QRVAsyncNotifier (real-time safe), so no caller
            waits for the lock. The rebuild runs only where the graph's life allows one (see
            rebuild()). */
        void notifyTopologyChanged();

        /** The rebuild, on the calling thread, where the graph's life allows one (it has settings,
            rebuilds are not suspended): prepares the active nodes, compiles and installs a new
            render sequence (or leaves it for the next block while one is under way), and brings
            the nodes' preparation in line with their bypass (matchNodesToBypass). Takes the
            topology lock, and never
            waits for a block. Returns whether it ran. */
        bool rebuild();

        /** True while a rebuild asked for on another thread waits for the message thread. */
        bool isRebuildPending() const noexcept { return rebuildNotifier.isPending(); }

        /** For an offline render, which may wait but must not render from a graph that is still
            to change: runs a rebuild that waits for the message thread here, on the calling
            thread, and takes it back from the message thread. Returns true only when it ran a
            rebuild; false, changing nothing, when none was waiting, none may run now (the trigger
            stays) or another thread holds the topology lock (a rebuild or an edit under way), so
            the caller never waits for a lock that thread may hold while it waits for something
            else. Allocates (a rebuild does). */
        bool rebuildPendingHere();

        /** True while a render sequence for the present settings is installed or on offer. */
        bool isGraphPrepared() const noexcept { return life.isBuilt(); }

        /** Where the graph's life stands (see GraphLife). */
        GraphLife::State getLifeState() const noexcept { return life.getState(); }

        /** True while rebuilds are suspended (the suspension counter is not 0). */
        bool areRebuildsSuspended() const noexcept { return life.areRebuildsSuspended(); }

        /** Asks the message thread to bring every processing node's preparation in line with its
            bypass (matchNodesToBypass): the release of each bypassed node that is still prepared,
            the prepare of each node that processes and is not. Its next poll does it when the
            topology lock is free, and tries again at the poll after while another thread holds
            that lock or a block renders a node to release. Any thread, real-time safe: a single
            atomic store. */
        void requestNodeBypassMatch() noexcept { nodeBypassMatches.trigger(); }

        /** True while a requestNodeBypassMatch waits for the message thread. */
        bool isNodeBypassMatchPending() const noexcept { return nodeBypassMatches.isPending(); }

        /** True when the node is one of the graph's own IO nodes (audio or MIDI, in or out). These
            are prepared, released and attached only where no render can run, so their render skips
            the node's lock. */
        static bool isBoundaryNode (const Node& node) noexcept;

        /** The sequence being rendered; read only under the callback lock (the IO processors read
            it inside a render). */
        GraphRenderSequence* getActiveSequence() const noexcept { return activeSequence.get(); }

        /** Set by requestRebuild on any thread; the processor consumes it before its next block. */
        std::atomic<bool> rebuildRequested { false };

        /** Set at the end of every rebuild; the processor consumes it to update its latency. */
        std::atomic<bool> latencyChanged { false };

        /** Moves the graph to a new rate and block size without a rebuild, for a caller that must
            neither wait nor allocate (the audio thread). Returns false, changing nothing, while
            another thread holds the topology lock (a rebuild or an edit), the callback lock or a
            node's lock; the caller tries again later. Otherwise, under those locks, the graph takes
            the settings and every prepared processing node is released and prepared again with
            them, which allocates nothing when the graph was prepared with a block size at least as
            large before and the nodes keep their storage between preparations; the installed
            sequence renders blocks of the new size, and latencyChanged is raised. A graph without
            a sequence for the settings, or without room for the size, releases its processing
            nodes instead (this thread prepares none) and is left unbuilt: its blocks are cleared
            and the message thread rebuilds, when the graph's life allows it. This thread never builds or frees a sequence. A
            released graph changes nothing: its next prepareToPlay brings the settings. A node
            whose latency changes asks for a rebuild. */
        bool prepareInPlace (double sampleRate, int maximumBlockSize);

        //==============================================================================
        const juce::String getName() const override { return "Audio Graph"; }
        void prepareToPlay (double sampleRate, int maximumBlockSize) override;
        void releaseResources() override;
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
        void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}

        /** processBlock for a real-time block, telling whether the graph rendered the block. False
            when it cleared it instead: another thread held the callback lock for a swap or a flag,
            or the graph is not built for the present settings. Never waits: it only tries the
            callback lock and each node's lock. On the message thread, an unbuilt graph is rebuilt
            first when the topology lock is free. */
        bool render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);

        /** render for an offline block, which may wait, from the block's budget, for a suspended
            rebuild and for the callback lock, so that a bounce has no hole where a take has none;
            a rebuild still to come it runs itself, when the topology lock is free. A wait that
            runs out of the budget is remembered (QRVOfflineWaitBudget::GiveUp): until a block
            gets through, no offline block waits here, so a held rebuild costs one budget, not one
            per block. A match of the nodes to their bypass that an earlier block asked for
            (requestNodeBypassMatch) it runs too, when the topology lock is free, so a node
            switched back on by its bypass parameter is heard from the block after the one that
            found it unprepared, however late the message thread's poll comes. Audio thread. */
        bool render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, QRVOfflineWaitBudget& budget);

        /** Resets every node's processor. Never waits: while another thread holds the callback
            lock, the reset is left to the next rendered block. */
        void reset() override;

        /** Hands the flag to every node under the callback lock. Never waits: while another
            thread holds that lock nothing changes, the graph's own flag included, so a caller
            that compares it before every block tries again. */
        void setNonRealtime (bool isNonRealtime) noexcept override;

        bool acceptsMidi() const override { return true; }
        bool producesMidi() const override { return true; }
        bool supportsMPE() const override { return false; }
        bool isMidiEffect() const override { return false; }
        bool supportsDoublePrecisionProcessing() const override { return false; }

    protected:
        /** Appends the connection to both nodes' links and the list, then notifies, when it
            satisfies the connection rule; an audio connection then goes to the channel records
            whether it was added or not. Returns true when it was added. */
        bool addConnectionRecord (const GraphConnection& connection);

        /** The connection rule: both nodes exist and differ, both channels are MIDI or neither,
            channels are non-negative and exist on their processors, and the link is not there yet. */
        bool isConnectionLegal (const GraphConnection& connection) const;

        /** Called after a connection was offered or removed, so that a derived graph can keep
            per-node channel records; the connection itself may have been rejected or absent. */
        virtual void updateNodeChannelRecords (const GraphConnection&, bool /*removed*/) {}

        /** Adds delta to the suspension counter; rebuilds when it returns to 0. */
        void changeRebuildSuspension (int delta);

        /** The lock of the node and connection lists and of every rebuild (re-entrant). */
        const juce::CriticalSection& getTopologyLock() const noexcept { return topologyLock; }

        /** Prepares the node with the graph's settings unless it is prepared already, and only
            while the graph has settings: the one place a node that is not prepared is prepared.
            Takes the topology lock (waiting for it), under which the graph's life moves, so a
            release that comes meanwhile waits and then releases the node too. The audio thread
            reaches it only inside a rebuild that took that lock by a try (an offline block's),
            where it is re-entered and never waited for. Outside the host's prepareToPlay the node
            is sized first for the largest rate and block size that prepare gave, so that a later
            move in place on the audio thread allocates nothing. */
        void prepareNodeForRendering (Node& node);

        /** Brings every processing node's preparation in line with its bypass, as read now:
            releases each bypassed node that is prepared and that no block renders at the time (a
            node's lock is only tried), and prepares each node that is not bypassed and not
            prepared (prepareNodeForRendering, so only while the graph has settings). While a
            bypassed node is left prepared, one switched off again while it prepared among them,
            the message thread tries again (requestNodeBypassMatch). A switch of the bypass by
            setNodeBypassed holds the topology lock too, so it never finds its node released or
            prepared behind it; a switch by the bypass parameter, which takes no lock, is met by
            the next block, which asks again. Topology lock held. */
        void matchNodesToBypass();

        juce::ReferenceCountedArray<Node> nodes;
        juce::Array<GraphConnection> connections;

    private:
        /** What the graph was last prepared with; in force while the graph has settings. */
        struct GraphPrepareSettings
        {
            ProcessingPrecision precision = singlePrecision;
            double sampleRate = 0.0;
            juce::int32 blockSize = 0;
        };

        void clearRenderSequence();
        /** The rebuild's one entry: runs it when the graph's life allows one, and otherwise does
            nothing. Returns whether it ran. Topology lock held. */
        bool rebuildIfAllowed();
        /** Prepares every IO node and every processing node that is not bypassed, as a block
            renders them (prepareNodeForRendering): for every rebuild, and for every prepareToPlay
            whether or not rebuilds are suspended. Topology lock held. */
        void prepareRenderedNodes();
        /** rebuildIfAllowed with the topology lock only tried: false, with nothing run, while
            another thread holds it. For a thread that must not wait for it (a block, the message
            thread's poll). */
        bool rebuildIfFree();
        /** The rebuild the notifier delivers on the message thread, and the one that thread asks
            for itself. A host's thread that holds the topology lock (a restore, a prepare) leaves
            it for the next poll. */
        void deliverRebuild();
        /** The message thread's poll of requestNodeBypassMatch; a held topology lock leaves it for
            the next poll. */
        void deliverNodeBypassMatch();
        /** For an offline block: runs a requestNodeBypassMatch that waits for the message thread
            here, when the topology lock is free, and takes it back from the message thread;
            otherwise changes nothing. Never waits. */
        void matchNodesToBypassIfFree();
        /** Installs a rebuilt sequence at once when no block holds the callback lock, and
            otherwise offers it to the next block; the graph is built either way. Never waits.
            Topology lock held. */
        void installSequence (std::unique_ptr<GraphRenderSequence> sequence);
        /** Under the callback lock: installs a sequence on offer, raising latencyChanged. Never
            waits, allocates or frees (audio thread allowed). */
        void takeOfferedSequence() noexcept;
        /** prepareInPlace's work under the callback lock and every node's: every prepared
            processing node prepared again with the new settings. Returns whether a node's
            latency changed. */
        bool movePreparedNodes (double sampleRate, int maximumBlockSize);
        /** prepareInPlace's work for settings the graph has no sequence or no room for: every
            prepared processing node released (their next rebuild prepares them); node locks
            held. */
        void releaseProcessingNodes();
        void releaseAllNodes();
        void resetNodes();
        bool renderOrClear (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi);
        static void clearUnrendered (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept;

        GraphLife life;
        std::unique_ptr<GraphRenderSequence> activeSequence;
        /** A rebuilt sequence waiting for the next block, or one a block replaced. */
        GraphSequenceHandoff sequenceHandoff;
        GraphPrepareSettings prepareSettings;
        /** The largest block size the graph was given: every sequence has room for it. */
        int blockSizeRoom = 0;
        /** The largest sample rate the host's prepare gave: a node prepared outside that prepare
            is sized for it and blockSizeRoom first. */
        double sampleRateRoom = 0.0;
        /** True inside prepareToPlay, which prepares the nodes with every setting it is given.
            Topology lock held. */
        bool preparingForHost = false;
        /** Audio thread: what an offline block's wait here remembers from block to block. */
        QRVOfflineWaitBudget::GiveUp offlineWaitGiveUp;
        /** Raised by a reset that found the callback lock held; the next rendered block resets. */
        std::atomic<bool> resetPending { false };
        mutable juce::CriticalSection topologyLock;
        /** Declared last, so that no rebuild or release is delivered once the rest is torn down. */
        QRVAsyncNotifier rebuildNotifier { [this] { deliverRebuild(); } };
        QRVAsyncNotifier nodeBypassMatches { [this] { deliverNodeBypassMatch(); } };

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorGraph)
    };
}

// Node is a complete type wherever the graph is.
#include "graph/CorvaneAudioGraphNode.h"
