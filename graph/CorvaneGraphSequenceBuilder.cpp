/*
 * Compiles a graph of connected processors into the flat operation list of a GraphRenderSequence.
 * The constructor does all the work: it orders the nodes so that sources precede their readers
 * unless a feedback loop prevents it, then walks that order once, picking slots for a node's
 * inputs and appending the operations that fill them before the node's own. Two slot tables, for
 * audio and MIDI, record whose output a slot holds at the current step; lookup, reuse and freeing
 * go by them, so they must change together with the operations added. Latencies of nodes already
 * compiled are kept to align the inputs of later ones.
 */
#include "graph/CorvaneGraphSequenceBuilder.h"

namespace CorvaneAudio
{
    GraphSequenceBuilder::GraphSequenceBuilder (AudioProcessorGraph& graphToCompile,
                                                GraphRenderSequence& sequenceToFill)
        : graph (graphToCompile), sequence (sequenceToFill), sortedConnections (graphToCompile.getSortedConnections())
    {
        // Entry 0 must exist before any node is compiled: takeFreeSlot searches from index 1, so
        // with an empty table it would hand out slot 0 as an ordinary slot.
        audioSlots.add ({ silenceOwner, 0 });
        midiSlots.add ({ silenceOwner, 0 });

        orderNodes();

        for (int i = 0; i < renderOrder.size(); ++i)
        {
            compileNode (*renderOrder.getUnchecked (i), i);
            // Freeing waits until the node's operations are all appended, so a slot released here
            // can be handed out again from the next step on.
            freeUnneededSlots (audioSlots, i);
            freeUnneededSlots (midiSlots, i);
        }

        graph.setLatencySamples (graphLatency);
        // The tables grow whenever no free slot is found, so their sizes are final only after the
        // last node.
        sequence.audioBufferCount = audioSlots.size();
        sequence.midiBufferCount = midiSlots.size();
        sequence.recogniseChain();
    }

    //==============================================================================
    void GraphSequenceBuilder::orderNodes()
    {
        // Insertion sort by dependency. With A feeding B feeding C and the nodes met as C, A, B: C
        // is placed, A goes before it because C's ancestors include A, and B then goes between
        // them, giving A, B, C. This relies on ancestor sets being transitive, since A is found
        // through C before B has been placed.
        for (int n = 0; n < graph.getNumNodes(); ++n)
        {
            auto* node = graph.getNode (n);
            int insertAt = renderOrder.size();

            // Before the first node that already depends on this one.
            for (int p = 0; p < renderOrder.size(); ++p)
            {
                const auto& found = ancestors[renderOrder.getUnchecked (p)];

                if (found.find (node) != found.end())
                {
                    insertAt = p;
                    break;
                }
            }

            renderOrder.insert (insertAt, node);

            std::set<Node*> nodeAncestors;
            collectAncestors (node, nodeAncestors);
            // Stored only when complete, because collectAncestors takes a stored set as the whole
            // answer for that node and does not walk its inputs again.
            ancestors[node] = std::move (nodeAncestors);
        }
    }

    void GraphSequenceBuilder::collectAncestors (Node* child, std::set<Node*>& found)
    {
        for (const auto& link : child->inputs)
        {
            auto* peer = link.peer;

            if (peer == child || ! found.insert (peer).second)
                continue; // a node already collected is not followed again, which ends feedback loops

            const auto known = ancestors.find (peer);

            if (known != ancestors.end())
                found.insert (known->second.begin(), known->second.end());
            else
                collectAncestors (peer, found);
        }
    }

    //==============================================================================
    void GraphSequenceBuilder::compileNode (Node& node, int step)
    {
        auto& processor = *node.getProcessor();
        const int numIns = processor.getTotalNumInputChannels();
        const int numOuts = processor.getTotalNumOutputChannels();
        const auto id = (juce::int32) node.nodeID;

        // The node's inputs are aligned to its slowest source. Audio and MIDI connections count
        // alike, and a source not compiled yet counts as 0. With sources at 0 and 64 samples this
        // gives 64, and the first source's audio is then delayed by 64.
        int maxLatency = 0;

        for (const auto& c : sortedConnections)
            if (c.destinationNodeID == node.nodeID)
                maxLatency = juce::jmax (maxLatency, getNodeLatency (c.sourceNodeID));

        juce::Array<int> channelMap;

        for (int c = 0; c < numIns; ++c)
        {
            const int slot = assignAudioInput (node, c, step, maxLatency);
            channelMap.add (slot);

            // The processor overwrites this slot with its output c, so from here on the slot
            // stands for that output. Claiming it at once also keeps takeFreeSlot from returning
            // it for the next channel.
            if (c < numOuts)
                audioSlots.getReference (slot) = { id, c }; // processed in place
        }

        // Outputs without a matching input need slots of their own. A node with 1 input and 2
        // outputs ends with a map of 2 entries, which matches the larger of the two counts passed
        // to appendProcessOp.
        for (int c = numIns; c < numOuts; ++c)
        {
            const int slot = takeFreeSlot (audioSlots);
            channelMap.add (slot);
            audioSlots.getReference (slot) = { id, c };
        }

        const int midiSlot = assignMidiInput (node, step);

        // A node that produces no MIDI leaves the slot's entry as it was, so a slot taken just for
        // this node is still free for the next one.
        if (processor.producesMidi())
            midiSlots.getReference (midiSlot) = { id, midiChannelIndex };

        const int latency = maxLatency + processor.getLatencySamples();
        nodeLatency[node.nodeID] = latency;

        // Nodes without audio outputs end the audio paths, so the slowest of them sets the latency
        // the graph reports.
        if (numOuts == 0)
            graphLatency = juce::jmax (graphLatency, latency);

        // Must follow the slot assignments above, which append the clears, copies, delays and sums
        // this operation depends on.
        sequence.appendProcessOp (&node, channelMap, juce::jmax (numIns, numOuts), midiSlot, graph);
    }

    void GraphSequenceBuilder::delayIfBehind (int slot, const Source& source, int maxLatency)
    {
        // maxLatency is the largest over the node's sources, so the difference is 0 for the
        // slowest one, which gets no delay operation.
        const int behind = maxLatency - getNodeLatency (source.nodeID);

        if (behind > 0)
            sequence.appendDelayOp (slot, behind);
    }

    int GraphSequenceBuilder::assignAudioInput (Node& node, int channel, int step, int maxLatency)
    {
        const int numOuts = node.getProcessor()->getTotalNumOutputChannels();
        const auto sources = getSources (node, channel);

        if (sources.empty())
        {
            // A channel with no output counterpart is just read, so it can share the silence slot.
            // One that is also an output will be written, and needs a cleared slot of its own.
            if (channel >= numOuts)
                return 0;

            const int slot = takeFreeSlot (audioSlots);
            sequence.addClearChannelOp (slot);
            return slot;
        }

        if (sources.size() == 1)
        {
            const auto& source = sources.front();
            int slot = findSlotHolding (source);

            if (slot < 0)
                slot = 0; // the source runs later: a feedback loop

            // The slot is about to be overwritten by output `channel`, so a source with another
            // reader must be copied first. Other inputs of this same node count as readers: a
            // source feeding inputs 0 and 1 is copied for input 0 because input 1 also reads it.
            if (channel < numOuts && isNeededLater (step, channel, source))
            {
                const int copy = takeFreeSlot (audioSlots);
                sequence.addCopyChannelOp (slot, copy);
                slot = copy;
            }

            delayIfBehind (slot, source, maxLatency);
            return slot;
        }

        // Several sources: sum them into one slot, reusing a source's slot when nothing else reads it.
        int mixSlot = -1;
        int reused = findReusableSource (sources, step, channel, mixSlot);

        if (reused >= 0)
        {
            delayIfBehind (mixSlot, sources[(size_t) reused], maxLatency);
        }
        else
        {
            mixSlot = takeFreeSlot (audioSlots);
            // Marked as taken right away, because the loop below may call takeFreeSlot for a
            // delayed copy and would otherwise get the mix slot back.
            audioSlots.getReference (mixSlot) = { mixOwner, 0 };

            const int firstSlot = findSlotHolding (sources.front());

            if (firstSlot >= 0)
                sequence.addCopyChannelOp (firstSlot, mixSlot);
            else
                sequence.addClearChannelOp (mixSlot);

            // The first source is already in the mix, as a copy or as silence, so the loop must
            // skip it or it would be added twice.
            reused = 0;
            delayIfBehind (mixSlot, sources.front(), maxLatency);
        }

        for (size_t i = 0; i < sources.size(); ++i)
        {
            if ((int) i == reused)
                continue;

            const auto& source = sources[i];
            int slot = findSlotHolding (source);

            // No slot holds a source that runs later in the order, so it adds nothing to the sum.
            if (slot < 0)
                continue;

            // A source that a later node still reads is delayed in a copy, never in place.
            if (getNodeLatency (source.nodeID) < maxLatency && isNeededLater (step, channel, source))
            {
                // Left unmarked on purpose of reuse: its content is finished with once added to
                // the mix, so the next source that needs a copy can take the same slot.
                const int copy = takeFreeSlot (audioSlots);
                sequence.addCopyChannelOp (slot, copy);
                slot = copy;
            }

            delayIfBehind (slot, source, maxLatency);
            sequence.addAddChannelOp (slot, mixSlot);
        }

        return mixSlot;
    }

    int GraphSequenceBuilder::assignMidiInput (Node& node, int step)
    {
        auto& processor = *node.getProcessor();
        const auto sources = getSources (node, midiChannelIndex);

        if (sources.empty())
        {
            // The node's operation takes a slot number even when the processor has no use for
            // MIDI; only the clear is left out then.
            const int slot = takeFreeSlot (midiSlots);

            if (processor.acceptsMidi() || processor.producesMidi())
                sequence.addClearMidiBufferOp (slot);

            return slot;
        }

        if (sources.size() == 1)
        {
            const auto& source = sources.front();
            const int slot = findSlotHolding (source);

            if (slot < 0)
                return takeFreeSlot (midiSlots); // feedback: the source runs later

            // The last reader takes over the source's slot, so the processor may change its events
            // in place.
            if (! isNeededLater (step, midiChannelIndex, source))
                return slot;

            const int copy = takeFreeSlot (midiSlots);
            sequence.addCopyMidiBufferOp (slot, copy);
            return copy;
        }

        int mixSlot = -1;
        int reused = findReusableSource (sources, step, midiChannelIndex, mixSlot);

        if (reused < 0)
        {
            // Stays unmarked during the mix, which works because nothing below takes another MIDI
            // slot. A takeFreeSlot call added here could return this same slot.
            mixSlot = takeFreeSlot (midiSlots);
            const int firstSlot = findSlotHolding (sources.front());

            if (firstSlot >= 0)
                sequence.addCopyMidiBufferOp (firstSlot, mixSlot);
            else
                sequence.addClearMidiBufferOp (mixSlot);

            reused = 0;
        }

        for (size_t i = 0; i < sources.size(); ++i)
        {
            if ((int) i == reused)
                continue;

            const int slot = findSlotHolding (sources[i]);

            if (slot >= 0)
                sequence.addAddMidiBufferOp (slot, mixSlot);
        }

        return mixSlot;
    }

    //==============================================================================
    int GraphSequenceBuilder::findReusableSource (const std::vector<Source>& sources,
                                                  int step,
                                                  int channel,
                                                  int& slot) const
    {
        // The first source that qualifies wins. `slot` is written only on success, and the result
        // is an index into sources, not a slot number.
        for (size_t i = 0; i < sources.size(); ++i)
        {
            const int found = findSlotHolding (sources[i]);

            if (found >= 0 && ! isNeededLater (step, channel, sources[i]))
            {
                slot = found;
                return (int) i;
            }
        }

        return -1;
    }

    std::vector<GraphSequenceBuilder::Source> GraphSequenceBuilder::getSources (const Node& node, int channel) const
    {
        std::vector<Source> sources;

        for (const auto& link : node.inputs)
            if (link.ownChannel == channel)
                sources.push_back ({ link.peer->nodeID, link.peerChannel });

        return sources;
    }

    int GraphSequenceBuilder::getNodeLatency (juce::uint32 nodeID) const
    {
        const auto found = nodeLatency.find (nodeID);
        // A node missing from the map has not been compiled yet, as in a feedback loop, and counts
        // as having no latency.
        return found != nodeLatency.end() ? found->second : 0;
    }

    int GraphSequenceBuilder::takeFreeSlot (juce::Array<BufferSlot>& slots)
    {
        // Finding a slot does not reserve it: until the caller sets an owner, the next call
        // returns the same index. The search starts at 1 to keep the silence slot out of
        // circulation.
        for (int i = 1; i < slots.size(); ++i)
            if (slots.getReference (i).ownerID == freeOwner)
                return i;

        slots.add ({ freeOwner, 0 });
        return slots.size() - 1;
    }

    int GraphSequenceBuilder::findSlotHolding (const Source& source) const
    {
        const auto& slots = source.channel == midiChannelIndex ? midiSlots : audioSlots;

        // At most the current content is found: once a slot is claimed for another output, the
        // former owner's data can no longer be looked up there.
        for (int i = 0; i < slots.size(); ++i)
        {
            const auto& slot = slots.getReference (i);

            if (slot.ownerID == (juce::int32) source.nodeID && slot.ownerChannel == source.channel)
                return i;
        }

        return -1;
    }

    bool GraphSequenceBuilder::isNeededLater (int step, int ignoredChannel, const Source& source) const
    {
        // Starts at the current node, whose other inputs may still read the source. Nodes earlier
        // in the order are not examined, so a feedback connection back to one of them does not
        // keep a slot in use.
        for (int i = step; i < renderOrder.size(); ++i)
        {
            const auto& reader = *renderOrder.getUnchecked (i);

            if (! reader.inputs.isEmpty())
            {
                if (source.channel == midiChannelIndex)
                {
                    if (! (i == step && ignoredChannel == midiChannelIndex))
                    {
                        const GraphConnection wanted { source.nodeID,
                                                       midiChannelIndex,
                                                       reader.nodeID,
                                                       midiChannelIndex };

                        // The binary search needs sortedConnections to stay in the order that
                        // GraphConnection's own comparison defines.
                        if (std::binary_search (sortedConnections.begin(), sortedConnections.end(), wanted))
                            return true;
                    }
                }
                else
                {
                    for (const auto& link : reader.inputs)
                        if (link.peer->nodeID == source.nodeID && link.peerChannel == source.channel
                            && link.ownChannel != ignoredChannel)
                            return true;
                }
            }

            // The exception covers one input of the current node; for the nodes after it, any
            // input that reads the source counts.
            ignoredChannel = -1;
        }

        return false;
    }

    void GraphSequenceBuilder::freeUnneededSlots (juce::Array<BufferSlot>& slots, int step)
    {
        // With -1 no input is excepted, so the node just compiled still counts as a reader. A slot
        // it read without taking over therefore stays assigned for one more step and is released
        // after the next node, unless a later one reads it.
        for (auto& slot : slots)
            if (slot.isAssigned() && ! isNeededLater (step, -1, { (juce::uint32) slot.ownerID, slot.ownerChannel }))
                slot = { freeOwner, 0 };
    }
}
