#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>

#if JUCE_INTEL
#include <xmmintrin.h>
#endif

#include "graph/QRVAudioGraphManager.h"
#include "tests/support/PassiveProcessingNode.h"

/**
    A processing node that records what the graph does to it: preparation, blocks, resets,
    transport changes and the floating-point mode its blocks run in. It records into plain counters
    only, so it allocates nothing while it processes. Optionally scales its block by `gain`, and
    runs `duringBlock` in each block it renders (set it before blocks run).
*/
class SpyProcessorNode : public PassiveProcessingNode
{
public:
    explicit SpyProcessorNode (int idInGraph)
        : PassiveProcessingNode (BusesProperties()
                                     .withInput ("Input", juce::AudioChannelSet::stereo())
                                     .withOutput ("Output", juce::AudioChannelSet::stereo()),
                                 nullptr,
                                 "Spy",
                                 idInGraph)
    {
    }

    /** Adds a spy to the processor's graph (the graph owns it) and puts it in the signal path in
        place of whatever fed the audio output: audio input -> spy -> audio output. */
    static SpyProcessorNode& addTo (QRVAudioGraphManager& graph)
    {
        constexpr juce::uint32 audioInput = 1, audioOutput = 4;
        const auto id = (juce::uint32) graph.getNumNodes() + 1;

        auto spy = std::make_unique<SpyProcessorNode> ((int) id);
        auto& result = *spy;
        graph.addNode (std::move (spy), id);

        graph.setRebuildEnabled (false);
        graph.removeConnectionsTo (audioOutput, 0);
        graph.removeConnectionsTo (audioOutput, 1);
        graph.addConnection (audioInput, 0, id, 0, true);
        graph.addConnection (id, 0, audioOutput, 0, true);
        graph.setRebuildEnabled (true);
        return result;
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        preparedRate = sampleRate;
        preparedBlockSize = maximumBlockSize;
        ++prepareCount;
        prepared = true;
    }

    void releaseResources() override { prepared = false; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        ++blockCount;
        longestBlock = juce::jmax (longestBlock.load(), buffer.getNumSamples());

        if (! flushesDenormals())
            ranWithoutFlush = true;

        if (gain != 1.0f)
            buffer.applyGain (gain);

        if (duringBlock)
            duringBlock();
    }
    using juce::AudioProcessor::processBlock;

    void reset() override { ++resetCount; }

    void playStateChanged (int state) override
    {
        if (state == 1)
            ++startCount;
        else if (state == 0)
            ++stopCount;
    }

    /** Whether the calling thread flushes denormal results and treats denormal inputs as zero
        (FTZ and DAZ of the SSE control register); true where there is no such register. */
    static bool flushesDenormals() noexcept
    {
#if JUCE_INTEL
        constexpr unsigned int flushBits = 0x8040;
        return (_mm_getcsr() & flushBits) == flushBits;
#else
        return true;
#endif
    }

    std::atomic<double> preparedRate { 0.0 };
    std::atomic<int> preparedBlockSize { 0 }, prepareCount { 0 }, blockCount { 0 }, longestBlock { 0 };
    std::atomic<int> resetCount { 0 }, startCount { 0 }, stopCount { 0 };
    std::atomic<bool> ranWithoutFlush { false };
    float gain = 1.0f;
    std::function<void()> duringBlock;

    const juce::String getName() const override { return "Spy"; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
};
