#include "graph/CorvaneAudioProcessorGraph.h"
#include "graph/CorvaneAudioGraphNode.h"
#include "graph/CorvaneAudioGraphIOProcessor.h"
#include "graph/CorvaneGraphRenderSequence.h"
#include "graph/CorvaneGraphSequenceBuilder.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace CorvaneAudio
{
    AudioProcessorGraph::AudioProcessorGraph() = default;

    AudioProcessorGraph::~AudioProcessorGraph()
    {
        clearRenderSequence();
        clear();
        clearRenderSequence();
        nodes.clear();
    }

    //==============================================================================
    AudioProcessorGraph::Node::Ptr AudioProcessorGraph::addNode (std::unique_ptr<juce::AudioProcessor> processor,
                                                                 juce::uint32 nodeID)
    {
        if (processor == nullptr || processor.get() == this)
        {
            // A graph never owns itself: hand the pointer back rather than deleting ourselves.
            if (processor.get() == this)
                processor.release();

            return {};
        }

        const juce::ScopedLock tl (topologyLock);

        for (auto* n : nodes)
            if (n->getProcessor() == processor.get() || n->nodeID == nodeID)
            {
                // The processor already in the graph stays owned by its node.
                if (n->getProcessor() == processor.get())
                    processor.release();

                return {};
            }

        processor->setPlayHead (getPlayHead());
        processor->setNonRealtime (isNonRealtime());

        Node::Ptr node (new Node (nodeID, std::move (processor)));

        {
            const juce::ScopedLock sl (getCallbackLock());
            nodes.add (node);
        }

        node->attachToGraph (this);
        notifyTopologyChanged();
        return node;
    }

    void AudioProcessorGraph::clear()
    {
        const juce::ScopedLock tl (topologyLock);

        if (nodes.isEmpty())
            return;

        juce::ReferenceCountedArray<Node> removedNodes;
        juce::Array<GraphConnection> removedConnections;

        {
            const juce::ScopedLock sl (getCallbackLock());
            removedConnections.swapWith (connections);
            removedNodes.swapWith (nodes);
        }

        // Freed outside the callback lock: the nodes are released from the last to the first, and
        // a node that the installed sequence no longer holds is deleted with its processor.
        removedConnections.clear();
        removedNodes.clear();

        notifyTopologyChanged();
    }

    int AudioProcessorGraph::getNumNodes() const noexcept { return nodes.size(); }

    AudioProcessorGraph::Node* AudioProcessorGraph::getNode (int index) const noexcept
    {
        return nodes.getObjectPointer (index);
    }

    AudioProcessorGraph::Node* AudioProcessorGraph::findNode (juce::uint32 nodeID) const noexcept
    {
        const auto index = nodeID - 1u; // unsigned: ID 0 wraps to a huge index
        return index < (juce::uint32) nodes.size() ? nodes.getObjectPointerUnchecked ((int) index) : nullptr;
    }

    std::vector<GraphConnection> AudioProcessorGraph::getSortedConnections() const
    {
        const juce::ScopedLock tl (topologyLock);

        std::vector<GraphConnection> sorted (connections.begin(), connections.end());
        std::sort (sorted.begin(), sorted.end());
        sorted.erase (std::unique (sorted.begin(), sorted.end()), sorted.end());
        return sorted;
    }

    bool AudioProcessorGraph::isConnectionLegal (const GraphConnection& c) const
    {
        auto* source = findNode (c.sourceNodeID);
        auto* destination = findNode (c.destinationNodeID);

        if (source == nullptr || destination == nullptr || source == destination)
            return false;

        const bool sourceIsMidi = c.sourceChannel == midiChannelIndex;

        if (sourceIsMidi != (c.destinationChannel == midiChannelIndex))
            return false;

        if (c.sourceChannel < 0 || c.destinationChannel < 0)
            return false;

        if (sourceIsMidi)
        {
            if (! source->getProcessor()->producesMidi() || ! destination->getProcessor()->acceptsMidi())
                return false;
        }
        else if (c.sourceChannel >= source->getProcessor()->getTotalNumOutputChannels()
                 || c.destinationChannel >= destination->getProcessor()->getTotalNumInputChannels())
        {
            return false;
        }

        for (const auto& link : source->outputs)
            if (link.peer == destination && link.ownChannel == c.sourceChannel
                && link.peerChannel == c.destinationChannel)
                return false;

        return true;
    }

    bool AudioProcessorGraph::addConnectionRecord (const GraphConnection& c)
    {
        const juce::ScopedLock tl (topologyLock);
        const bool legal = isConnectionLegal (c);

        if (legal)
        {
            auto* source = findNode (c.sourceNodeID);
            auto* destination = findNode (c.destinationNodeID);

            source->outputs.add ({ destination, c.destinationChannel, c.sourceChannel });
            destination->inputs.add ({ source, c.sourceChannel, c.destinationChannel });
            connections.add (c);

            notifyTopologyChanged();
        }

        // Recorded at the processing-node ends even when the graph rejected it: modulation
        // sources that are no node live only in these records.
        if (c.destinationChannel != midiChannelIndex)
            updateNodeChannelRecords (c, false);

        return legal;
    }

    void AudioProcessorGraph::removeConnectionRecord (const GraphConnection& c)
    {
        const juce::ScopedLock tl (topologyLock);

        auto* source = findNode (c.sourceNodeID);
        auto* destination = findNode (c.destinationNodeID);

        if (source != nullptr && destination != nullptr)
        {
            const auto isOutputLink = [&] (const NodeLink& l) {
                return l.peer == destination && l.ownChannel == c.sourceChannel
                       && l.peerChannel == c.destinationChannel;
            };

            if (std::any_of (source->outputs.begin(), source->outputs.end(), isOutputLink))
            {
                source->outputs.removeIf (isOutputLink);
                destination->inputs.removeIf ([&] (const NodeLink& l) {
                    return l.peer == source && l.ownChannel == c.destinationChannel && l.peerChannel == c.sourceChannel;
                });
                connections.removeFirstMatchingValue (c);

                notifyTopologyChanged();
            }
        }

        if (c.destinationChannel != midiChannelIndex)
            updateNodeChannelRecords (c, true);
    }

    //==============================================================================
    void AudioProcessorGraph::notifyTopologyChanged()
    {
        // An edit holds the topology lock already and rebuilds at once; any other caller on the
        // message thread (a block rendered there) rebuilds as a delivery does, never waiting for
        // a host's thread that holds the lock.
        if (juce::MessageManager::existsAndIsCurrentThread())
            deliverRebuild();
        else
            rebuildNotifier.trigger();
    }

    void AudioProcessorGraph::changeRebuildSuspension (int delta)
    {
        const juce::ScopedLock tl (topologyLock);

        // A graph prepared meanwhile rebuilds as soon as it may, so it never stays silent because
        // of the order of the calls.
        if (life.changeSuspension (delta))
            notifyTopologyChanged();
    }

    bool AudioProcessorGraph::rebuild()
    {
        const juce::ScopedLock tl (topologyLock);
        return rebuildIfAllowed();
    }

    bool AudioProcessorGraph::rebuildIfFree()
    {
        const juce::ScopedTryLock tl (topologyLock);
        return tl.isLocked() && rebuildIfAllowed();
    }

    void AudioProcessorGraph::deliverRebuild()
    {
        // The editor never waits for a host's thread: one that holds the topology lock (a restore,
        // a prepare) rebuilds itself or leaves the rebuild to come, which the next poll delivers.
        const juce::ScopedTryLock tl (topologyLock);

        if (tl.isLocked())
            rebuildIfAllowed();
        else
            rebuildNotifier.trigger();
    }

    bool AudioProcessorGraph::rebuildIfAllowed()
    {
        // Asked for before a releaseResources, or while a load suspends rebuilds, a rebuild would
        // prepare every node and install a sequence that the next block takes: on a graph the
        // host has let go, or from a topology half restored.
        if (! life.mayRebuild())
            return false;

        prepareRenderedNodes();

        auto sequence = std::make_unique<GraphRenderSequence>();
        {
            const GraphSequenceBuilder builder (*this, *sequence);
        }
        sequence->allocateBuffers (getBlockSize(), blockSizeRoom);

        installSequence (std::move (sequence));
        matchNodesToBypass();

        latencyChanged = true;
        return true;
    }

    void AudioProcessorGraph::prepareRenderedNodes()
    {
        // Outside every lock the render takes: a processing node that is not prepared is never
        // rendered, and an IO node that is not prepared is in no sequence a block may render.
        for (auto* node : nodes)
            if (isBoundaryNode (*node) || ! node->isBypassedForRendering())
                prepareNodeForRendering (*node);
    }

    void AudioProcessorGraph::prepareNodeForRendering (Node& node)
    {
        // The life moves under this lock: a release waits for a prepare that found the settings,
        // and lets the node go after it, rather than finding it unprepared while it prepares.
        const juce::ScopedLock tl (topologyLock);

        if (! life.hasSettings())
            return;

        // The host's prepare gives every node it renders the largest settings too (the processor
        // prepares the graph for every oversampling factor), so that a later move in place on the
        // audio thread finds the storage it needs. A node prepared at any other time (switched
        // back from a bypass, let go for settings it had no room for) is sized for them first.
        if (preparingForHost)
            node.prepareProcessor (getSampleRate(), getBlockSize(), this);
        else
            node.prepareProcessor (getSampleRate(), getBlockSize(), this, sampleRateRoom, blockSizeRoom);
    }

    void AudioProcessorGraph::matchNodesToBypass()
    {
        // A node a block renders now stays prepared. That block may be the last one (the host
        // stopped calling, an offline render ended), so the release is tried again from the
        // message thread rather than left to a later block's asking. A node that processes is
        // prepared here, outside every lock a block takes: the render leaves it alone until its
        // prepared flag is raised at the end.
        bool leftPrepared = false;

        for (auto* node : nodes)
        {
            if (isBoundaryNode (*node))
                continue;

            const bool prepared = node->processorPrepared.load();

            if (node->isBypassedForRendering())
            {
                if (prepared)
                    leftPrepared = ! node->tryReleaseProcessor() || leftPrepared;
            }
            else if (! prepared)
            {
                prepareNodeForRendering (*node);

                // Switched off again while it prepared (by its parameter, which takes no lock),
                // and perhaps by the host's last block: released at the next poll, as a node
                // a block held.
                leftPrepared = (node->processorPrepared.load() && node->isBypassedForRendering()) || leftPrepared;
            }
        }

        if (leftPrepared)
            nodeBypassMatches.trigger();
    }

    void AudioProcessorGraph::matchNodesToBypassIfFree()
    {
        const juce::ScopedTryLock tl (topologyLock);

        // Taken under the topology lock, which the message thread's delivery tries too: one that
        // took the request first matches there once this lets go.
        if (tl.isLocked() && nodeBypassMatches.takePending())
            matchNodesToBypass();
    }

    void AudioProcessorGraph::deliverNodeBypassMatch()
    {
        const juce::ScopedTryLock tl (topologyLock);

        if (tl.isLocked())
            matchNodesToBypass();
        else
            nodeBypassMatches.trigger();
    }

    void AudioProcessorGraph::installSequence (std::unique_ptr<GraphRenderSequence> sequence)
    {
        std::unique_ptr<GraphRenderSequence> replaced, superseded;

        {
            const juce::ScopedTryLock sl (getCallbackLock());

            // A block under way keeps its sequence to the end and installs this one at the start
            // of the next: the rebuild, and the state call or editor behind it, never waits for
            // the audio thread, and no block that starts after this returns renders the old one.
            // The offer is made before the graph counts as built, so a block that finds it built
            // finds the offer too.
            if (! sl.isLocked())
            {
                sequenceHandoff.offer (std::move (sequence));
                life.moveTo (GraphLife::State::built);
                return;
            }

            superseded = sequenceHandoff.takeHeld();
            replaced = std::exchange (activeSequence, std::move (sequence));
            life.moveTo (GraphLife::State::built);
        }

        // The replaced sequences go outside the callback lock, with their node references.
    }

    [[gnu::noinline, gnu::cold]] void AudioProcessorGraph::takeOfferedSequence() noexcept
    {
        // The sequence this replaces stays with the handoff, for another thread to free.
        if (auto* offered = sequenceHandoff.exchange (activeSequence.get()))
        {
            (void) activeSequence.release();
            activeSequence.reset (offered);
            latencyChanged = true;
        }
    }

    bool AudioProcessorGraph::isBoundaryNode (const Node& node) noexcept
    {
        return dynamic_cast<const AudioGraphIOProcessor*> (node.getProcessor()) != nullptr;
    }

    void AudioProcessorGraph::clearRenderSequence()
    {
        std::unique_ptr<GraphRenderSequence> old, held;

        {
            const juce::ScopedLock sl (getCallbackLock());
            std::swap (old, activeSequence);
            held = sequenceHandoff.takeHeld();
        }
    }

    void AudioProcessorGraph::releaseAllNodes()
    {
        for (auto* node : nodes)
            node->releaseProcessor();
    }

    //==============================================================================
    void AudioProcessorGraph::prepareToPlay (double sampleRate, int maximumBlockSize)
    {
        const juce::ScopedLock tl (topologyLock);
        bool newSettings = false;
        std::unique_ptr<GraphRenderSequence> old, held;

        {
            const juce::ScopedLock sl (getCallbackLock());
            setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);

            const auto precision = getProcessingPrecision();
            newSettings = ! life.hasSettings() || prepareSettings.precision != precision
                          || prepareSettings.sampleRate != sampleRate || prepareSettings.blockSize != maximumBlockSize;

            prepareSettings = { precision, sampleRate, maximumBlockSize };
            blockSizeRoom = juce::jmax (blockSizeRoom, maximumBlockSize);
            sampleRateRoom = juce::jmax (sampleRateRoom, sampleRate);

            // Every prepare starts from a sequence of its own: until the rebuild below installs
            // one, no block renders, and a sequence built for what went before, installed or
            // still on offer, never reaches a block again.
            std::swap (old, activeSequence);
            held = sequenceHandoff.takeHeld();
            life.moveTo (GraphLife::State::unbuilt);
        }

        if (newSettings)
            releaseAllNodes();

        // The nodes take the host's settings here, also while a load holds the rebuilds back: a
        // node keeps the storage a preparation gave it, and a later move to settings the host's
        // prepare gave (a new oversampling factor, in place on the audio thread) must find it.
        const juce::ScopedValueSetter<bool> forHost (preparingForHost, true);
        prepareRenderedNodes();
        rebuildIfAllowed();
    }

    bool AudioProcessorGraph::prepareInPlace (double sampleRate, int maximumBlockSize)
    {
        const juce::ScopedTryLock tl (topologyLock);

        if (! tl.isLocked())
            return false;

        bool fits = false, latencyMoved = false;

        {
            const juce::ScopedTryLock sl (getCallbackLock());

            if (! sl.isLocked())
                return false;

            // And every node's lock: another thread may hold one for a flag of its processor.
            int entered = 0;

            while (entered < nodes.size() && nodes.getUnchecked (entered)->getLock().tryEnter())
                ++entered;

            const bool allEntered = entered == nodes.size();

            if (allEntered && life.hasSettings())
            {
                // A sequence left for the audio thread is moved with the one installed. Offers
                // are made under the topology lock, held here: none is left after this.
                if (sequenceHandoff.hasOffer())
                    takeOfferedSequence();

                const auto hasRoom = maximumBlockSize <= blockSizeRoom;

                setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
                prepareSettings.sampleRate = sampleRate;
                prepareSettings.blockSize = maximumBlockSize;
                blockSizeRoom = juce::jmax (blockSizeRoom, maximumBlockSize);

                // A graph without a sequence lets its nodes go rather than preparing them here:
                // the message thread's build prepares them with the rest.
                const auto built = life.isBuilt();

                if (hasRoom && built)
                    latencyMoved = movePreparedNodes (sampleRate, maximumBlockSize);
                else
                    releaseProcessingNodes();

                fits = hasRoom && built && activeSequence->setBlockSize (maximumBlockSize);

                // No sequence for the new settings: the blocks are cleared, as an unprepared
                // graph's are, until the message thread has built one.
                if (! fits)
                    life.moveTo (GraphLife::State::unbuilt);
            }

            while (--entered >= 0)
                nodes.getUnchecked (entered)->getLock().exit();

            if (! allEntered)
                return false;
        }

        // A released graph takes its settings from the next prepareToPlay.
        if (! life.hasSettings())
            return true;

        if (! fits)
        {
            rebuildNotifier.trigger();
            return true;
        }

        // The sequence's delays were built for the old latencies.
        if (latencyMoved)
            rebuildRequested = true;

        latencyChanged = true;
        return true;
    }

    bool AudioProcessorGraph::movePreparedNodes (double sampleRate, int maximumBlockSize)
    {
        bool latencyMoved = false;

        // The graph's own IO nodes do nothing when prepared; bypassed nodes stay released and are
        // prepared with the new settings when they come back.
        for (auto* node : nodes)
        {
            if (isBoundaryNode (*node) || ! node->processorPrepared.load())
                continue;

            auto* processor = node->getProcessor();
            const auto latency = processor->getLatencySamples();
            node->releaseProcessor();
            node->prepareProcessor (sampleRate, maximumBlockSize, this);
            latencyMoved = latencyMoved || processor->getLatencySamples() != latency;
        }

        return latencyMoved;
    }

    void AudioProcessorGraph::releaseProcessingNodes()
    {
        for (auto* node : nodes)
            if (! isBoundaryNode (*node))
                node->releaseProcessor();
    }

    void AudioProcessorGraph::releaseResources()
    {
        const juce::ScopedLock tl (topologyLock);

        std::unique_ptr<GraphRenderSequence> held;

        {
            const juce::ScopedLock sl (getCallbackLock());
            life.moveTo (GraphLife::State::released);

            // An offer left now would reach a block once the graph is prepared again.
            held = sequenceHandoff.takeHeld();
        }

        // No block renders the sequence or a node any more: both are freed outside the lock.
        releaseAllNodes();

        if (activeSequence != nullptr)
            activeSequence->shrinkBuffers();
    }

    QRV_HOT_PATH void AudioProcessorGraph::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // Played as a processor of its own, the graph decides from its own flag, once per block.
        if (isNonRealtime())
        {
            QRVOfflineWaitBudget budget;
            render (buffer, midi, budget);
        }
        else
            render (buffer, midi);
    }

    QRV_HOT_PATH bool AudioProcessorGraph::render (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // The message thread may build; no other thread that renders in real time ever does.
        if (! life.isBuilt() && juce::MessageManager::existsAndIsCurrentThread())
            rebuildIfFree();

        return renderOrClear (buffer, midi);
    }

    [[gnu::noinline, gnu::cold]] bool AudioProcessorGraph::render (juce::AudioBuffer<float>& buffer,
                                                                   juce::MidiBuffer& midi,
                                                                   QRVOfflineWaitBudget& budget)
    {
        // Nothing comes that a block of a graph without settings could wait for: only the host's
        // next prepareToPlay, never beside its own block.
        if (! life.hasSettings())
            return renderOrClear (buffer, midi);

        // A rebuild still to come runs here, but only with the topology lock free: the thread
        // holding it (an edit, a rebuild) may wait for something this block holds.
        if (! life.isBuilt())
            rebuildIfFree();

        // So does a match of the nodes to their bypass that an earlier block asked for: a bounce
        // runs far ahead of the message thread's poll (which does not come at all while a host
        // renders on that thread), and a node switched back on by its bypass parameter would stay
        // silent until then. The block that found it unprepared is the only one left silent.
        if (nodeBypassMatches.isPending())
            matchNodesToBypassIfFree();

        // A rebuild suspended by another thread may still come, and another thread holds the
        // callback lock only for a swap or a flag, which a render that runs ahead of real time
        // meets far more often than one that keeps time: the block waits for both rather than
        // leaving a hole in the bounce, from the block's budget.
        bool rendered = false, gotThrough = false;

        budget.waitUntil (
            offlineWaitGiveUp,
            [&] {
                if (! life.isBuilt() || ! getCallbackLock().tryEnter())
                    return false;

                rendered = renderOrClear (buffer, midi);
                getCallbackLock().exit();
                gotThrough = true;
                return true;
            },
            [&] { return ! life.isBuilt() && rebuildIfFree(); });

        return gotThrough ? rendered : renderOrClear (buffer, midi);
    }

    bool AudioProcessorGraph::rebuildPendingHere()
    {
        const juce::ScopedTryLock tl (topologyLock);

        // Taken under the topology lock, which every rebuild takes: a delivery that took the
        // trigger first rebuilds on the message thread once this lets go, as it would have.
        if (! tl.isLocked() || ! rebuildNotifier.takePending())
            return false;

        if (rebuildIfAllowed())
            return true;

        // None may run now (a load suspends rebuilds): the trigger stays for the resume, and the
        // caller is told that nothing ran.
        rebuildNotifier.trigger();
        return false;
    }

    QRV_HOT_PATH bool AudioProcessorGraph::renderOrClear (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // Another thread holds this lock only for a swap or a flag: the block it meets is the
        // rare one that stays silent, rather than one that waits.
        const juce::ScopedTryLock sl (getCallbackLock());

        // The state is read once, under the lock that every move out of built takes, before the
        // offer: a sequence offered before the graph counted as built is seen with it.
        if (! sl.isLocked() || ! life.isBuilt())
        {
            clearUnrendered (buffer, midi);
            return false;
        }

        if (sequenceHandoff.hasOffer())
            takeOfferedSequence();

        if (resetPending.load (std::memory_order_relaxed) && resetPending.exchange (false))
            resetNodes();

        activeSequence->perform (buffer, midi, getPlayHead());
        return true;
    }

    [[gnu::noinline, gnu::cold]] void AudioProcessorGraph::clearUnrendered (juce::AudioBuffer<float>& buffer,
                                                                            juce::MidiBuffer& midi) noexcept
    {
        buffer.clear();
        midi.clear();
    }

    void AudioProcessorGraph::reset()
    {
        const juce::ScopedTryLock sl (getCallbackLock());

        if (! sl.isLocked())
        {
            resetPending = true;
            return;
        }

        resetPending = false;
        resetNodes();
    }

    void AudioProcessorGraph::resetNodes()
    {
        for (auto* node : nodes)
            node->getProcessor()->reset();
    }

    void AudioProcessorGraph::setNonRealtime (bool isNonRealtime) noexcept
    {
        const juce::ScopedTryLock sl (getCallbackLock());

        if (! sl.isLocked())
            return;

        juce::AudioProcessor::setNonRealtime (isNonRealtime);

        for (auto* node : nodes)
            node->getProcessor()->setNonRealtime (isNonRealtime);
    }
}
