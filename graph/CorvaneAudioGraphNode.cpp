/*
 * Moves a graph node's processor between prepared and released while blocks may be rendering.
 * Preparation attaches the graph, sets up the processor and raises the prepared flag last; both
 * release paths clear that flag under the node's lock before they touch the processor. The bypass
 * query is separate and only reads state.
 */
#include "graph/CorvaneAudioGraphNode.h"
#include "graph/CorvaneAudioGraphIOProcessor.h"

namespace CorvaneAudio
{
    AudioProcessorGraph::Node::Node (juce::uint32 id, std::unique_ptr<juce::AudioProcessor> ownedProcessor)
        : nodeID (id), processor (std::move (ownedProcessor))
    {
    }

    AudioProcessorGraph::Node::~Node() = default;

    void AudioProcessorGraph::Node::prepareProcessor (double sampleRate,
                                                      int blockSize,
                                                      AudioProcessorGraph* graph,
                                                      double sizeForSampleRate,
                                                      int sizeForBlockSize)
    {
        if (processorPrepared.load())
            return;

        attachToGraph (graph);

        processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);

        // With settings of 48000/256 and a room of 96000/512, the processor is prepared at
        // 96000/512 and then at 48000/256. The zero defaults or equal values skip the first pass.
        if (sizeForSampleRate > 0.0 && sizeForBlockSize > 0
            && (sizeForSampleRate != sampleRate || sizeForBlockSize != blockSize))
        {
            processor->setRateAndBufferSizeDetails (sizeForSampleRate, sizeForBlockSize);
            processor->prepareToPlay (sizeForSampleRate, sizeForBlockSize);
        }

        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);

        // The render reads the flag before it touches the processor: set it only once it is ready.
        processorPrepared.store (true, std::memory_order_release);
    }

    void AudioProcessorGraph::Node::attachToGraph (AudioProcessorGraph* graph)
    {
        // A null result means an ordinary processor, so no lock is taken for it.
        if (auto* io = dynamic_cast<AudioGraphIOProcessor*> (processor.get()))
        {
            const juce::ScopedLock sl (getLock());
            io->setOwningGraph (graph);
        }
    }

    void AudioProcessorGraph::Node::releaseProcessor()
    {
        {
            const juce::ScopedLock sl (getLock());

            if (! processorPrepared.load())
                return;

            processorPrepared = false;
        }

        // With the flag down no new block enters the processor, so a slow release need not hold
        // the lock.
        processor->releaseResources();
    }

    bool AudioProcessorGraph::Node::tryReleaseProcessor()
    {
        {
            const juce::ScopedTryLock sl (getLock());

            if (! sl.isLocked())
                return false;

            // Already released counts as success, so the caller does not ask for another try.
            if (! processorPrepared.load())
                return true;

            processorPrepared = false;
        }

        processor->releaseResources();
        return true;
    }

    bool AudioProcessorGraph::Node::isBypassedForRendering() const noexcept
    {
        return isBypassedForRendering (processor->getBypassParameter());
    }

    bool AudioProcessorGraph::Node::isBypassedForRendering (
        const juce::AudioProcessorParameter* bypassParameter) const noexcept
    {
        // A parameter overrides the flag entirely: at 0 the node processes even with the flag set,
        // at 0.3 it is bypassed.
        if (bypassParameter != nullptr)
            return ! (bypassParameter->getValue() == 0.0f);

        return bypassed.load();
    }
}
