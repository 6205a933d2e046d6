#include "graph/CorvaneAudioGraphNode.h"
#include "graph/CorvaneAudioGraphIOProcessor.h"

namespace CorvaneAudio
{
    AudioProcessorGraph::Node::Node (juce::uint32 id, std::unique_ptr<juce::AudioProcessor> ownedProcessor)
        : nodeID (id), processor (std::move (ownedProcessor))
    {
    }

    AudioProcessorGraph::Node::~Node() = default;

    void AudioProcessorGraph::Node::prepareProcessor (double sampleRate, int blockSize, AudioProcessorGraph* graph)
    {
        const juce::ScopedLock sl (getLock());

        if (processorPrepared.load())
            return;

        attachToGraph (graph);

        processor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
        processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor->prepareToPlay (sampleRate, blockSize);

        // Other threads read the flag without the lock: set it only once the processor is ready.
        processorPrepared = true;
    }

    void AudioProcessorGraph::Node::attachToGraph (AudioProcessorGraph* graph)
    {
        const juce::ScopedLock sl (getLock());

        if (auto* io = dynamic_cast<AudioGraphIOProcessor*> (processor.get()))
            io->setOwningGraph (graph);
    }

    void AudioProcessorGraph::Node::releaseProcessor()
    {
        const juce::ScopedLock sl (getLock());

        if (processorPrepared.load())
        {
            processorPrepared = false;
            processor->releaseResources();
        }
    }

    bool AudioProcessorGraph::Node::isBypassedForRendering() const noexcept
    {
        if (auto* bypassParameter = processor->getBypassParameter())
            return ! (bypassParameter->getValue() == 0.0f);

        return bypassed.load();
    }
}
