#include "graph/CorvaneGraphRenderSequence.h"
#include "graph/CorvaneAudioGraphIOProcessor.h"
#include "graph/QRVProcessorNodeDeepBase.h"
#include "dsp/QRVFewSampleCopy.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>

namespace CorvaneAudio
{
    namespace
    {
        constexpr size_t reservedMidiBytes = 512;
    }

    //==============================================================================
    GraphRenderSequence::ProcessOp::ProcessOp (AudioProcessorGraph::Node::Ptr n,
                                               const juce::Array<int>& map,
                                               int numChannels,
                                               int midi,
                                               AudioProcessorGraph& owner)
        : node (std::move (n)),
          processor (*node->getProcessor()),
          totalChannels (juce::jmax (1, numChannels)),
          midiSlot (midi),
          boundary (dynamic_cast<AudioProcessorGraph::AudioGraphIOProcessor*> (&processor)),
          holdable (dynamic_cast<const QRVProcessorNodeDeepBase*> (&processor)),
          channelMap (map),
          owningGraph (owner)
    {
        while (channelMap.size() < totalChannels)
            channelMap.add (0);

        channelPointers.calloc ((size_t) totalChannels);
    }

    QRV_HOT_PATH void GraphRenderSequence::ProcessOp::perform (const RenderContext& context)
    {
        if (boundary != nullptr)
            performBoundary (context);
        else
            performNode (context);
    }

    inline void GraphRenderSequence::ProcessOp::followPlayHead (juce::AudioPlayHead* playHead) noexcept
    {
        // The play head rarely changes: comparing first spares every node a virtual call per block.
        if (processor.getPlayHead() != playHead)
            processor.setPlayHead (playHead);
    }

    void GraphRenderSequence::ProcessOp::takeChannelPointers (float* const* audioChannels) noexcept
    {
        for (int i = 0; i < totalChannels; ++i)
            channelPointers[i] = audioChannels[channelMap.getUnchecked (i)];

        viewInitialised = true;
    }

    inline void GraphRenderSequence::ProcessOp::beginBlock (const RenderContext& context) noexcept
    {
        followPlayHead (context.playHead);

        // The work buffer's channels never move while the sequence exists, so the pointers are
        // taken once (by allocateBuffers, unless the op is rendered on its own).
        if (! viewInitialised)
            takeChannelPointers (context.audioChannels);
    }

    inline bool GraphRenderSequence::ProcessOp::isBoundaryBypassed() const noexcept
    {
        return node->isBypassedForRendering (boundary->getBypassParameter());
    }

    bool GraphRenderSequence::ProcessOp::movesDataFor (const GraphRenderSequence& sequence) const noexcept
    {
        if (boundary == nullptr || processor.isSuspended() || isBoundaryBypassed())
            return false;

        auto* graph = boundary->getParentGraph();
        return graph != nullptr && graph->getActiveSequence() == &sequence;
    }

    QRV_HOT_PATH void GraphRenderSequence::ProcessOp::performBoundary (const RenderContext& context)
    {
        beginBlock (context);
        auto& midi = context.midiBuffers[midiSlot];
        const bool bypassed = isBoundaryBypassed();

        if (processor.isSuspended() || bypassed)
        {
            updateView (context.numSamples);
            render (midi, context.numSamples, bypassed);
        }
        else
        {
            boundary->moveBoundaryData (channelPointers.get(), totalChannels, midi, context.numSamples);
        }
    }

    QRV_HOT_PATH void GraphRenderSequence::ProcessOp::performNode (const RenderContext& context)
    {
        beginBlock (context);
        auto& midi = context.midiBuffers[midiSlot];

        updateView (context.numSamples);

        // A held node renders as a suspended one, silent whether bypassed or not. Its holder
        // never waits for this block, so the hold is read without the lock (see
        // QRVProcessorNodeDeepBase::holdRendering).
        if (holdable != nullptr && holdable->isRenderingHeld())
        {
            renderHeld (context.numSamples);
            return;
        }

        // Suspension and the prepared flag are read under the lock suspendProcessing and a
        // release take, so a node suspended or released by another thread never starts a block
        // after that call has returned. The lock is only tried: a block that meets it held, or
        // a node neither prepared nor bypassed, renders without the processor.
        const juce::ScopedTryLock sl (node->getLock());

        // The bypass is switched by other threads without this lock: it is read once, and every
        // choice of the block follows that one value. Read again, a switch between the reads
        // would send a node found bypassed and unprepared to its processBlock.
        const bool bypassed = node->isBypassedForRendering();
        const bool prepared = node->processorPrepared.load (std::memory_order_acquire);

        // Whatever route switched the bypass (the node's parameter, written by a host or an
        // editor without any lock of the graph's, or the graph manager), the block is where it
        // shows: a node left prepared while bypassed, or unprepared while it processes, is
        // brought in line on the message thread, never here.
        if (bypassed == prepared)
            askForBypassMatch();

        if (! sl.isLocked() || ! (bypassed || prepared))
        {
            renderWithoutProcessor (context.numSamples, bypassed);
            return;
        }

        render (midi, context.numSamples, bypassed);
    }

    [[gnu::noinline, gnu::cold]] void GraphRenderSequence::ProcessOp::renderWithoutProcessor (int numSamples,
                                                                                              bool bypassed) noexcept
    {
        // A bypassed node passes its input on; any other is silent, as when suspended.
        if (bypassed)
            return;

        for (int i = 0; i < totalChannels; ++i)
            juce::FloatVectorOperations::clear (channelPointers[i], numSamples);
    }

    [[gnu::noinline, gnu::cold]] void GraphRenderSequence::ProcessOp::askForBypassMatch() noexcept
    {
        owningGraph.requestNodeBypassMatch();
    }

    [[gnu::noinline, gnu::cold]] void GraphRenderSequence::ProcessOp::renderHeld (int numSamples) noexcept
    {
        for (int i = 0; i < totalChannels; ++i)
            juce::FloatVectorOperations::clear (channelPointers[i], numSamples);
    }

    void GraphRenderSequence::ProcessOp::updateView (int numSamples) noexcept
    {
        // The slots never move, so a block as long as the last keeps the view as it is; only
        // its cleared flag goes back to what a fresh view has, should the last block have
        // cleared it.
        if (numSamples == viewLength)
            view.setNotClear();
        else
            referView (numSamples);
    }

    [[gnu::noinline]] void GraphRenderSequence::ProcessOp::referView (int numSamples) noexcept
    {
        view.setDataToReferTo (channelPointers.get(), totalChannels, numSamples);
        viewLength = numSamples;
    }

    QRV_HOT_PATH void GraphRenderSequence::ProcessOp::render (juce::MidiBuffer& midi, int numSamples, bool bypassed)
    {
        if (processor.isSuspended())
        {
            for (int i = 0; i < totalChannels; ++i)
                juce::FloatVectorOperations::clear (channelPointers[i], numSamples);

            return;
        }

        if (bypassed)
            processor.processBlockBypassed (view, midi);
        else
            processor.processBlock (view, midi);
    }

    //==============================================================================
    GraphRenderSequence::DelayChannelOp::DelayChannelOp (int slot, int delaySamples)
        : channel (slot), ringSize (juce::jmax (0, delaySamples) + 1), writePos (juce::jmax (0, delaySamples))
    {
        ring.calloc ((size_t) ringSize);
    }

    void GraphRenderSequence::DelayChannelOp::perform (const RenderContext& context)
    {
        auto* data = context.audioChannels[channel];

        for (int i = 0; i < context.numSamples; ++i)
        {
            ring[writePos] = data[i];
            data[i] = ring[readPos];

            if (++readPos == ringSize)
                readPos = 0;
            if (++writePos == ringSize)
                writePos = 0;
        }
    }

    //==============================================================================
    GraphRenderSequence::GraphRenderSequence() = default;

    // The owned array deletes the ops last first, the reverse of the order they were built in.
    GraphRenderSequence::~GraphRenderSequence() = default;

    void GraphRenderSequence::createOp (SlotOpKind kind,
                                        int source,
                                        int destination,
                                        std::function<void (const RenderContext&)> fn)
    {
        addStep (ops.add (new LambdaOp (kind, source, destination, std::move (fn))));
    }

    void GraphRenderSequence::addStep (RenderingOp* op)
    {
        Step step;
        step.op = op;

        if (auto* lambda = dynamic_cast<LambdaOp*> (op); lambda != nullptr && lambda->kind == SlotOpKind::clearMidi)
        {
            step.kind = Step::Kind::clearMidi;
            step.slot = lambda->destinationSlot;
        }
        else if (auto* process = dynamic_cast<ProcessOp*> (op))
        {
            using IOKind = AudioProcessorGraph::AudioGraphIOProcessor::IOKind;
            step.process = process;

            if (process->boundary == nullptr)
            {
                step.kind = Step::Kind::node;
            }
            else if (process->boundary->getKind() == IOKind::audioOutput)
            {
                step.kind = Step::Kind::audioOutput;

                if (++numAudioOutputs == 1)
                    firstAudioOutput = process;
            }
            else
            {
                step.kind = Step::Kind::boundary;

                if (process->boundary->getKind() == IOKind::audioInput && numAudioOutputs > 0)
                    audioInputAfterOutput = true;
            }
        }

        steps.push_back (step);
        directOutput = numAudioOutputs == 1 && ! audioInputAfterOutput ? firstAudioOutput : nullptr;

        // A chain found before this operation may be one no longer.
        chain.reset();
    }

    void GraphRenderSequence::recogniseChain() { chain = findChain (steps); }

    std::unique_ptr<GraphRenderSequence::Chain> GraphRenderSequence::findChain (const std::vector<Step>& steps)
    {
        using IOKind = AudioProcessorGraph::AudioGraphIOProcessor::IOKind;
        using MidiKind = Chain::MidiStep::Kind;

        auto found = std::make_unique<Chain>();

        // In order: the audio input, then the one node, then the one audio output; anywhere around
        // them MIDI slot clears and MIDI IO nodes, and nothing else.
        for (const auto& step : steps)
        {
            switch (step.kind)
            {
                case Step::Kind::clearMidi: found->midiSteps.push_back ({ MidiKind::clear, step.slot }); break;

                case Step::Kind::node:
                    if (found->input == nullptr || found->node != nullptr)
                        return {};

                    found->node = step.process;
                    found->midiSteps.push_back ({ MidiKind::node, step.process->midiSlot });
                    break;

                case Step::Kind::audioOutput:
                    if (found->node == nullptr || found->output != nullptr)
                        return {};

                    found->output = step.process;
                    found->boundaries.push_back (step.process);
                    break;

                case Step::Kind::boundary:
                    switch (step.process->boundary->getKind())
                    {
                        case IOKind::audioInput:
                            if (found->input != nullptr)
                                return {};

                            found->input = step.process;
                            break;

                        case IOKind::midiInput:
                            found->midiSteps.push_back ({ MidiKind::hostInput, step.process->midiSlot, step.process });
                            break;

                        case IOKind::midiOutput:
                            found->midiSteps.push_back ({ MidiKind::hostOutput, step.process->midiSlot, step.process });
                            break;

                        case IOKind::audioOutput:
                        default: return {};
                    }

                    found->boundaries.push_back (step.process);
                    break;

                case Step::Kind::operation:
                default: return {};
            }
        }

        if (found->output == nullptr)
            return {};

        // Every IO node of the graph the sequence is built for: performChain asks that graph once
        // per block whether this sequence is the one it renders, as each IO node would.
        found->graph = found->input->boundary->getParentGraph();

        for (auto* boundary : found->boundaries)
            if (found->graph == nullptr || boundary->boundary->getParentGraph() != found->graph)
                return {};

        // Channel for channel over the same slots, each its own and none the silence slot.
        const auto& input = *found->input;
        const int numChannels = input.totalChannels;

        if (found->node->totalChannels != numChannels || found->output->totalChannels != numChannels)
            return {};

        for (int c = 0; c < numChannels; ++c)
        {
            const int slot = input.channelMap[c];

            if (slot <= 0 || found->node->channelMap[c] != slot || found->output->channelMap[c] != slot
                || input.channelMap.indexOf (slot) != c)
                return {};
        }

        found->numChannels = numChannels;
        dropUnreadMidiSteps (found->midiSteps);

        for (const auto& step : found->midiSteps)
            found->hasHostOutput = found->hasHostOutput || step.kind == MidiKind::hostOutput;

        // A MIDI IO node without a step left moves nothing that stays: a bypassed one would render
        // no audio channel, a suspended one would clear the silence slot, which nothing in a chain
        // writes, and the MIDI either would have added is cleared before it is read.
        const auto keepsAStep = [&found] (const ProcessOp* boundary) {
            return std::any_of (found->midiSteps.begin(), found->midiSteps.end(), [boundary] (const auto& step) {
                return step.boundary == boundary;
            });
        };

        std::vector<ProcessOp*> moving;

        for (auto* boundary : found->boundaries)
        {
            const auto kind = boundary->boundary->getKind();

            if (kind == IOKind::audioInput || kind == IOKind::audioOutput || keepsAStep (boundary))
                moving.push_back (boundary);
            else
                found->passiveBoundaries.push_back (boundary);
        }

        found->boundaries = std::move (moving);
        return found;
    }

    void GraphRenderSequence::dropUnreadMidiSteps (std::vector<Chain::MidiStep>& midiSteps)
    {
        // Two kinds of MIDI step leave the slots and the output as they would be with it:
        // - a clear or a host input whose slot is next cleared, nothing reading it between;
        // - a MIDI output whose slot was cleared last, which adds nothing.
        // The node's step reads and writes its slot. A slot's last state is kept: it outlasts the
        // block. Dropping one step can make another droppable, so this runs until none is.
        using MidiKind = Chain::MidiStep::Kind;

        for (bool dropped = true; dropped;)
        {
            dropped = false;

            for (size_t i = 0; i < midiSteps.size() && ! dropped; ++i)
            {
                const auto& step = midiSteps[i];
                const auto touchesSlot = [&step] (const Chain::MidiStep& other) { return other.slot == step.slot; };

                if (step.kind == MidiKind::clear || step.kind == MidiKind::hostInput)
                {
                    const auto next =
                        std::find_if (midiSteps.begin() + (std::ptrdiff_t) i + 1, midiSteps.end(), touchesSlot);
                    dropped = next != midiSteps.end() && next->kind == MidiKind::clear;
                }
                else if (step.kind == MidiKind::hostOutput)
                {
                    const auto before = std::find_if (midiSteps.rbegin() + (std::ptrdiff_t) (midiSteps.size() - i),
                                                      midiSteps.rend(),
                                                      touchesSlot);
                    dropped = before != midiSteps.rend() && before->kind == MidiKind::clear;
                }

                if (dropped)
                    midiSteps.erase (midiSteps.begin() + (std::ptrdiff_t) i);
            }
        }
    }

    void GraphRenderSequence::addClearChannelOp (int slot)
    {
        createOp (SlotOpKind::clearChannel, slot, slot, [slot] (const RenderContext& c) {
            juce::FloatVectorOperations::clear (c.audioChannels[slot], c.numSamples);
        });
    }

    void GraphRenderSequence::addCopyChannelOp (int sourceSlot, int destinationSlot)
    {
        createOp (SlotOpKind::copyChannel,
                  sourceSlot,
                  destinationSlot,
                  [sourceSlot, destinationSlot] (const RenderContext& c) {
                      juce::FloatVectorOperations::copy (c.audioChannels[destinationSlot],
                                                         c.audioChannels[sourceSlot],
                                                         c.numSamples);
                  });
    }

    void GraphRenderSequence::addAddChannelOp (int sourceSlot, int destinationSlot)
    {
        createOp (SlotOpKind::addChannel,
                  sourceSlot,
                  destinationSlot,
                  [sourceSlot, destinationSlot] (const RenderContext& c) {
                      juce::FloatVectorOperations::add (c.audioChannels[destinationSlot],
                                                        c.audioChannels[sourceSlot],
                                                        c.numSamples);
                  });
    }

    void GraphRenderSequence::addClearMidiBufferOp (int slot)
    {
        createOp (SlotOpKind::clearMidi, slot, slot, [slot] (const RenderContext& c) { c.midiBuffers[slot].clear(); });
    }

    void GraphRenderSequence::addCopyMidiBufferOp (int sourceSlot, int destinationSlot)
    {
        createOp (SlotOpKind::copyMidi,
                  sourceSlot,
                  destinationSlot,
                  [sourceSlot, destinationSlot] (const RenderContext& c) {
                      auto& destination = c.midiBuffers[destinationSlot];
                      destination.clear();
                      destination.addEvents (c.midiBuffers[sourceSlot], 0, -1, 0);
                  });
    }

    void GraphRenderSequence::addAddMidiBufferOp (int sourceSlot, int destinationSlot)
    {
        createOp (SlotOpKind::addMidi,
                  sourceSlot,
                  destinationSlot,
                  [sourceSlot, destinationSlot] (const RenderContext& c) {
                      c.midiBuffers[destinationSlot].addEvents (c.midiBuffers[sourceSlot], 0, c.numSamples, 0);
                  });
    }

    void GraphRenderSequence::appendDelayOp (int slot, int delaySamples)
    {
        addStep (ops.add (new DelayChannelOp (slot, delaySamples)));
    }

    void GraphRenderSequence::appendProcessOp (AudioProcessorGraph::Node* node,
                                               const juce::Array<int>& channelMap,
                                               int totalChannels,
                                               int midiSlot,
                                               AudioProcessorGraph& graph)
    {
        addStep (ops.add (new ProcessOp (node, channelMap, totalChannels, midiSlot, graph)));
    }

    //==============================================================================
    void GraphRenderSequence::allocateBuffers (int blockSize, int room)
    {
        blockSize = juce::jmax (1, blockSize);
        chunkLength = blockSize;

        // The slots' channels never move while the sequence exists (the render keeps pointers to
        // them), so the room for longer blocks is in the buffers from the start.
        const auto length = juce::jmax (blockSize, room);

        workBuffer.setSize (audioBufferCount + 1, length);
        workBuffer.clear();
        workChannels = workBuffer.getArrayOfWritePointers();

        for (const auto& step : steps)
            if (step.process != nullptr)
                step.process->takeChannelPointers (workChannels);

        outputAccumulator.setSize (audioBufferCount + 1, length);
        outputAccumulator.clear();

        hostInput = nullptr;
        hostMidiInput = nullptr;
        midiOutputAccumulator.clear();
        midiOutputAccumulator.ensureSize (reservedMidiBytes);

        midiWorkBuffers.clear();

        for (int i = 0; i < midiBufferCount; ++i)
            midiWorkBuffers.add (juce::MidiBuffer());

        chunkMidi.ensureSize (reservedMidiBytes);

        for (auto& m : midiWorkBuffers)
            m.ensureSize (reservedMidiBytes);
    }

    bool GraphRenderSequence::setBlockSize (int blockSize) noexcept
    {
        blockSize = juce::jmax (1, blockSize);

        if (blockSize > workBuffer.getNumSamples())
            return false;

        chunkLength = blockSize;
        return true;
    }

    void GraphRenderSequence::shrinkBuffers()
    {
        chunkLength = 1;
        workBuffer.setSize (1, 1);
        workChannels = workBuffer.getArrayOfWritePointers();
        outputAccumulator.setSize (1, 1);
        hostInput = nullptr;
        hostMidiInput = nullptr;
        midiOutputAccumulator.clear();
        midiWorkBuffers.clear();
        midiWorkBuffers.minimiseStorageOverheads();
    }

    QRV_HOT_PATH void GraphRenderSequence::perform (juce::AudioBuffer<float>& buffer,
                                                    juce::MidiBuffer& midi,
                                                    juce::AudioPlayHead* playHead)
    {
        const int numSamples = buffer.getNumSamples();
        const int maxSamples = chunkLength;

        if (maxSamples <= 0 || midiWorkBuffers.size() < midiBufferCount)
        {
            // Never allocated: nothing valid to render into.
            clearUnrendered (buffer, midi);
            return;
        }

        if (numSamples > maxSamples)
        {
            performInChunks (buffer, midi, playHead);
            return;
        }

        if (chain != nullptr && performChain (buffer, midi, playHead))
            return;

        hostInput = &buffer;

        if (outputAccumulator.getNumSamples() < numSamples
            || outputAccumulator.getNumChannels() < buffer.getNumChannels())
            growOutputAccumulator (buffer.getNumChannels(), numSamples);

        // The accumulator's first sum after it was marked cleared is a copy, which keeps a
        // negative zero that a sum with zero turns positive: such a block, and one whose output
        // would not move its data, goes through the accumulator.
        const bool writeDirectly = directOutput != nullptr && numSamples > 0
                                   && numSamples < outputAccumulator.getNumSamples()
                                   && ! outputAccumulator.hasBeenCleared() && directOutput->movesDataFor (*this);

        if (! writeDirectly)
            outputAccumulator.clear (0, numSamples);

        hostMidiInput = &midi;
        midiOutputAccumulator.clear();

        // The channel pointers are taken when the work buffer is sized: asking the buffer for them
        // here would also mark it as not clear, a store that the loads after it stall on.
        const RenderContext context { workChannels, midiWorkBuffers.getRawDataPointer(), playHead, numSamples };

        for (const auto& step : steps)
        {
            switch (step.kind)
            {
                case Step::Kind::clearMidi: context.midiBuffers[step.slot].clear(); break;
                case Step::Kind::node: step.process->performNode (context); break;
                case Step::Kind::boundary: step.process->performBoundary (context); break;

                case Step::Kind::audioOutput:
                    if (writeDirectly)
                        writeOutputDirectly (*step.process, buffer, context);
                    else
                        step.process->performBoundary (context);
                    break;

                case Step::Kind::operation:
                default: step.op->perform (context); break;
            }
        }

        if (numSamples > 0 && ! writeDirectly)
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                QRVFewSampleCopy::copyFrom (buffer, c, outputAccumulator, c, 0, numSamples);

        midi.clear();

        if (! midiOutputAccumulator.isEmpty())
            midi.addEvents (midiOutputAccumulator, 0, numSamples, 0);

        hostInput = nullptr;
    }

    QRV_HOT_PATH bool GraphRenderSequence::performChain (juce::AudioBuffer<float>& buffer,
                                                         juce::MidiBuffer& midi,
                                                         juce::AudioPlayHead* playHead)
    {
        // The general steps of a plain chain, with the IO nodes' data moves done in line: the
        // host's channels copied into the input's slots, the MIDI steps in their order (the node's
        // block among them), the output's slots summed into the host's channels. The blocks that
        // would take another way through the general steps are left to them: a host block that is
        // marked cleared (read as silence) or has another channel count, one that would grow the
        // accumulator, and any block while an IO node would not move its data.
        const int numSamples = buffer.getNumSamples();
        const int numChannels = chain->numChannels;

        if (numSamples <= 0 || buffer.getNumChannels() != numChannels || buffer.hasBeenCleared()
            || numSamples > outputAccumulator.getNumSamples() || outputAccumulator.getNumChannels() < numChannels)
            return false;

        // What movesDataFor asks of each IO node. Their play heads are set on the way: a block
        // that the general steps take after all sets the same ones again.
        auto* const graph = chain->graph;

        for (auto* boundary : chain->boundaries)
        {
            if (boundary->processor.isSuspended() || boundary->isBoundaryBypassed()
                || boundary->boundary->getParentGraph() != graph)
                return false;

            boundary->followPlayHead (playHead);
        }

        if (graph->getActiveSequence() != this)
            return false;

        for (auto* boundary : chain->passiveBoundaries)
            boundary->followPlayHead (playHead);

        const RenderContext context { workChannels, midiWorkBuffers.getRawDataPointer(), playHead, numSamples };
        hostMidiInput = &midi;
        midiOutputAccumulator.clear();

        const auto& input = *chain->input;

        for (int c = numChannels; --c >= 0;)
            QRVFewSampleCopy::copy (input.channelPointers[c], buffer.getReadPointer (c), numSamples);

        auto* const midiBuffers = context.midiBuffers;

        for (const auto& step : chain->midiSteps)
        {
            switch (step.kind)
            {
                case Chain::MidiStep::Kind::clear: midiBuffers[step.slot].clear(); break;
                case Chain::MidiStep::Kind::node: chain->node->performNode (context); break;

                case Chain::MidiStep::Kind::hostInput:
                    if (! midi.isEmpty())
                        midiBuffers[step.slot].addEvents (midi, 0, numSamples, 0);
                    break;

                case Chain::MidiStep::Kind::hostOutput:
                    if (const auto& events = midiBuffers[step.slot]; ! events.isEmpty())
                        midiOutputAccumulator.addEvents (events, 0, numSamples, 0);
                    break;

                default: break;
            }
        }

        // The output adds its channels into the accumulator from the last down. Into an
        // accumulator marked cleared, as the clear of its whole length marks it, the first of
        // these sums is a copy; every other one adds to zero. What the accumulator holds is never
        // read before its next clear, so the host block takes the values straight away and the
        // accumulator only its flag.
        const auto& output = *chain->output;
        int numSummed = numChannels;

        if (outputAccumulator.hasBeenCleared() || numSamples == outputAccumulator.getNumSamples())
        {
            --numSummed;
            QRVFewSampleCopy::copy (buffer.getWritePointer (numSummed), output.channelPointers[numSummed], numSamples);
            outputAccumulator.setNotClear();
        }

        for (int c = 0; c < numSummed; ++c)
            QRVFewSampleCopy::sumWithZero (buffer.getWritePointer (c), output.channelPointers[c], numSamples);

        midi.clear();

        if (chain->hasHostOutput && ! midiOutputAccumulator.isEmpty())
            midi.addEvents (midiOutputAccumulator, 0, numSamples, 0);

        return true;
    }

    QRV_HOT_PATH void GraphRenderSequence::writeOutputDirectly (ProcessOp& output,
                                                                juce::AudioBuffer<float>& buffer,
                                                                const RenderContext& context)
    {
        output.beginBlock (context);

        // What the output would have added into the cleared accumulator and perform copied out:
        // each of its channels added to zero, silence in the host's other channels.
        const int numSamples = context.numSamples;
        const int numSummed = juce::jmin (outputAccumulator.getNumChannels(), output.totalChannels);

        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            auto* destination = buffer.getWritePointer (c);

            if (c < numSummed)
                QRVFewSampleCopy::sumWithZero (destination, output.channelPointers[c], numSamples);
            else
                QRVFewSampleCopy::clear (destination, numSamples);
        }
    }

    // The rarely taken paths of perform, out of line so its every-block code stays compact.
    [[gnu::noinline, gnu::cold]] void GraphRenderSequence::clearUnrendered (juce::AudioBuffer<float>& buffer,
                                                                            juce::MidiBuffer& midi)
    {
        buffer.clear();
        midi.clear();
    }

    [[gnu::noinline, gnu::cold]] void GraphRenderSequence::performInChunks (juce::AudioBuffer<float>& buffer,
                                                                            juce::MidiBuffer& midi,
                                                                            juce::AudioPlayHead* playHead)
    {
        const int numSamples = buffer.getNumSamples();
        const int maxSamples = chunkLength;
        const int numChannels = buffer.getNumChannels();
        auto* const* channels = buffer.getArrayOfWritePointers();

        for (int start = 0; start < numSamples; start += maxSamples)
        {
            const int chunk = juce::jmin (numSamples - start, maxSamples);
            juce::AudioBuffer<float> chunkBuffer (channels, numChannels, start, chunk);

            chunkMidi.clear();
            chunkMidi.addEvents (midi, start, chunk, -start);

            perform (chunkBuffer, chunkMidi, playHead);
        }
    }

    [[gnu::noinline, gnu::cold]] void GraphRenderSequence::growOutputAccumulator (int numChannels, int numSamples)
    {
        outputAccumulator.setSize (juce::jmax (1, numChannels), juce::jmax (numSamples, workBuffer.getNumSamples()));
    }
}
