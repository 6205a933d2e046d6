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
    bool AudioProcessorGraph::canRebuild() const noexcept
    {
        // A graph that has settings but lost its sequence (prepared while rebuilds were suspended)
        // rebuilds as soon as it may, so it never stays silent because of the order of calls.
        return rebuildSuspendCounter.load() == 0 && (graphPrepared.load() || prepareSettings.valid.load());
    }

    void AudioProcessorGraph::notifyTopologyChanged()
    {
        if (! canRebuild())
            return;

        if (juce::MessageManager::existsAndIsCurrentThread())
            handleAsyncUpdate();
        else
            rebuildNotifier.trigger();
    }

    void AudioProcessorGraph::changeRebuildSuspension (int delta)
    {
        const juce::ScopedLock tl (topologyLock);

        rebuildSuspendCounter += delta;
        notifyTopologyChanged();
    }

    void AudioProcessorGraph::deliverRebuild()
    {
        const juce::ScopedLock tl (topologyLock);

        // Asked for before a releaseResources, it would prepare every node again and install a
        // sequence that the next block takes, on a graph the host has let go.
        if (canRebuild())
            handleAsyncUpdate();
    }

    void AudioProcessorGraph::handleAsyncUpdate()
    {
        const juce::ScopedLock tl (topologyLock);

        if (rebuildSuspendCounter.load() != 0)
            return;

        const auto rate = getSampleRate();
        const auto samplesPerBlock = getBlockSize();

        const auto needsPreparing = [] (const Node& node) {
            return ! node.processorPrepared.load() && ! node.isBypassedForRendering();
        };
        const auto needsReleasing = [] (const Node& node) {
            return node.processorPrepared.load() && node.isBypassedForRendering();
        };

        // The IO nodes render without their node's lock: while a block may render them, they
        // change state only under the callback lock. They need preparing only after the graph
        // was prepared again or released, and then, until a sequence is installed below, no
        // block renders (the graph is not prepared and nothing is on offer: both are cleared
        // there, and only a rebuild, under the topology lock held here, offers one).
        const auto prepareIONodes = [&] {
            for (auto* node : nodes)
                if (isBoundaryNode (*node) && needsPreparing (*node))
                    node->prepareProcessor (rate, samplesPerBlock, this);
        };
        const auto ioNodeNeedsPreparing = std::any_of (nodes.begin(), nodes.end(), [&] (const Node* node) {
            return isBoundaryNode (*node) && needsPreparing (*node);
        });

        if (ioNodeNeedsPreparing && (graphPrepared.load() || sequenceHandoff.hasOffer()))
        {
            const juce::ScopedLock sl (getCallbackLock());
            prepareIONodes();
        }
        else if (ioNodeNeedsPreparing)
        {
            prepareIONodes();
        }

        // Outside every lock the render takes: a node that is not prepared is never rendered.
        for (auto* node : nodes)
            if (! isBoundaryNode (*node) && needsPreparing (*node))
                node->prepareProcessor (rate, samplesPerBlock, this);

        auto sequence = std::make_unique<GraphRenderSequence>();
        {
            const GraphSequenceBuilder builder (*this, *sequence);
        }
        sequence->allocateBuffers (samplesPerBlock, blockSizeRoom);

        installSequence (std::move (sequence));

        // A node that a block renders now stays prepared: its next bypassed block asks for its
        // release again, and so does the next rebuild. So no rebuild waits for a block.
        for (auto* node : nodes)
            if (! isBoundaryNode (*node) && needsReleasing (*node))
                node->tryReleaseProcessor();

        latencyChanged = true;
    }

    void AudioProcessorGraph::installSequence (std::unique_ptr<GraphRenderSequence> sequence)
    {
        std::unique_ptr<GraphRenderSequence> replaced, superseded;

        {
            const juce::ScopedTryLock sl (getCallbackLock());

            // A block under way keeps its sequence to the end and installs this one at the start
            // of the next: the rebuild, and the state call or editor behind it, never waits for
            // the audio thread, and no block that starts after this returns renders the old one.
            if (! sl.isLocked())
            {
                sequenceHandoff.offer (std::move (sequence));
                return;
            }

            superseded = sequenceHandoff.takeHeld();
            replaced = std::exchange (activeSequence, std::move (sequence));
            graphPrepared = true;

            // An IO node renders without its node's lock: only here can no block render it. A
            // bypassed one left prepared when the sequence was offered is released by a later
            // rebuild; prepared, it does nothing.
            for (auto* node : nodes)
                if (isBoundaryNode (*node) && node->processorPrepared.load() && node->isBypassedForRendering())
                    node->releaseProcessor();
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
            graphPrepared = true;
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
        std::unique_ptr<GraphRenderSequence> offered;

        {
            const juce::ScopedLock sl (getCallbackLock());
            setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);

            // A sequence built for the old settings, still on offer, must not reach a block.
            offered = sequenceHandoff.takeHeld();

            const auto precision = getProcessingPrecision();

            if (! prepareSettings.valid.load() || prepareSettings.precision != precision
                || prepareSettings.sampleRate != sampleRate || prepareSettings.blockSize != maximumBlockSize)
            {
                // From here no block renders a node until the rebuild below installs a sequence.
                newSettings = true;
                graphPrepared = false;

                prepareSettings.precision = precision;
                prepareSettings.sampleRate = sampleRate;
                prepareSettings.blockSize = maximumBlockSize;
                prepareSettings.valid = true;
            }

            blockSizeRoom = juce::jmax (blockSizeRoom, maximumBlockSize);
        }

        if (newSettings)
            releaseAllNodes();

        clearRenderSequence();
        handleAsyncUpdate();
    }

    bool AudioProcessorGraph::prepareInPlace (double sampleRate, int maximumBlockSize)
    {
        const juce::ScopedTryLock tl (topologyLock);

        if (! tl.isLocked())
            return false;

        bool inPlace = false, latencyMoved = false;

        {
            const juce::ScopedTryLock sl (getCallbackLock());

            if (! sl.isLocked())
                return false;

            // And every node's lock: another thread may hold one for a flag of its processor.
            int entered = 0;

            while (entered < nodes.size() && nodes.getUnchecked (entered)->getLock().tryEnter())
                ++entered;

            const bool allEntered = entered == nodes.size();

            if (allEntered)
            {
                // A sequence left for the audio thread is moved with the one installed.
                if (sequenceHandoff.hasOffer())
                    takeOfferedSequence();

                inPlace = graphPrepared.load() && activeSequence != nullptr
                          && activeSequence->setBlockSize (maximumBlockSize);

                if (inPlace)
                    latencyMoved = movePreparedNodes (sampleRate, maximumBlockSize);
            }

            while (--entered >= 0)
                nodes.getUnchecked (entered)->getLock().exit();

            if (! allEntered)
                return false;
        }

        if (! inPlace)
        {
            prepareToPlay (sampleRate, maximumBlockSize);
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
        setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        prepareSettings.sampleRate = sampleRate;
        prepareSettings.blockSize = maximumBlockSize;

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

    void AudioProcessorGraph::releaseResources()
    {
        const juce::ScopedLock tl (topologyLock);

        std::unique_ptr<GraphRenderSequence> offered;

        {
            const juce::ScopedLock sl (getCallbackLock());
            prepareSettings.valid = false;
            graphPrepared = false;

            // An offer left now would make a later block count the graph prepared again.
            offered = sequenceHandoff.takeHeld();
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
        if (! graphPrepared.load() && juce::MessageManager::existsAndIsCurrentThread())
            handleAsyncUpdate();

        return renderOrClear (buffer, midi);
    }

    [[gnu::noinline, gnu::cold]] bool AudioProcessorGraph::render (juce::AudioBuffer<float>& buffer,
                                                                   juce::MidiBuffer& midi,
                                                                   QRVOfflineWaitBudget& budget)
    {
        // An unprepared graph is rebuilt here, but only with the topology lock free: the thread
        // holding it (an edit, a rebuild) may wait for something this block holds.
        const auto rebuildIfFree = [this] {
            const juce::ScopedTryLock tl (topologyLock);

            if (tl.isLocked())
                handleAsyncUpdate();
        };

        if (! graphPrepared.load())
            rebuildIfFree();

        // A rebuild suspended by another thread may still come, and another thread holds the
        // callback lock only for a swap or a flag, which a render that runs ahead of real time
        // meets far more often than one that keeps time: the block waits for both rather than
        // leaving a hole in the bounce, polled, from the block's budget. Once a wait here has run
        // out of it, blocks go on as real-time ones until one renders.
        const auto mayWait = [this, &budget] {
            if (offlineWaitGaveUp)
                return false;

            if (budget.waitOnce())
                return true;

            offlineWaitGaveUp = budget.ranOut();
            return false;
        };

        while (! graphPrepared.load() && mayWait())
            rebuildIfFree();

        do
        {
            if (getCallbackLock().tryEnter())
            {
                const auto rendered = renderOrClear (buffer, midi);
                getCallbackLock().exit();

                if (rendered)
                    offlineWaitGaveUp = false;

                return rendered;
            }
        } while (mayWait());

        return renderOrClear (buffer, midi);
    }

    bool AudioProcessorGraph::rebuildPendingHere()
    {
        const juce::ScopedTryLock tl (topologyLock);

        // While rebuilds are suspended none would run: the trigger stays for the resume, and the
        // caller is told that nothing ran. The count changes only under the topology lock.
        if (! tl.isLocked() || rebuildSuspendCounter.load() != 0)
            return false;

        // Taken under the topology lock, which every rebuild takes: a delivery that took the
        // trigger first rebuilds on the message thread once this lets go, as it would have.
        if (! rebuildNotifier.takePending())
            return false;

        handleAsyncUpdate();
        return true;
    }

    QRV_HOT_PATH bool AudioProcessorGraph::renderOrClear (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // Another thread holds this lock only for a swap or a flag: the block it meets is the
        // rare one that stays silent, rather than one that waits.
        const juce::ScopedTryLock sl (getCallbackLock());

        if (! sl.isLocked())
        {
            clearUnrendered (buffer, midi);
            return false;
        }

        if (sequenceHandoff.hasOffer())
            takeOfferedSequence();

        if (! graphPrepared.load())
        {
            clearUnrendered (buffer, midi);
            return false;
        }

        if (resetPending.load (std::memory_order_relaxed) && resetPending.exchange (false))
            resetNodes();

        // A prepare while rebuilds were suspended leaves no sequence until the rebuild: the block
        // passes untouched, which is not a rendered one either.
        if (activeSequence == nullptr)
            return false;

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
