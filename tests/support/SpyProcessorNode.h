#pragma once

#include <JuceHeader.h>
#include <atomic>

#if JUCE_INTEL
 #include <xmmintrin.h>
#endif

#include "graph/QRVProcessorNodeBase.h"
#include "processor/QRVManagers.h"

/**
    A processing node that records what the graph does to it: preparation, blocks, resets,
    transport changes and the floating-point mode its blocks run in. It records into plain counters
    only, so it allocates nothing while it processes. Optionally scales its block by `gain`.
*/
class SpyProcessorNode : public QRVProcessorNodeBase
{
public:
    SpyProcessorNode (QRVProcessorInterface* processorInterface, int nodeIdInGraph)
        : QRVProcessorNodeBase (BusesProperties().withInput ("Input", juce::AudioChannelSet::stereo())
                                                 .withOutput ("Output", juce::AudioChannelSet::stereo()),
                                processorInterface, "SpyNode_Main", nodeIdInGraph, 0)
    {
    }

    /** Adds a spy to the processor's graph under the next node ID and returns it (the graph owns it). */
    static SpyProcessorNode& addTo (QRVAudioGraphManager& graph)
    {
        const auto nodeId = graph.getNumNodes() + 1;
        auto spy = std::make_unique<SpyProcessorNode> (graph.getProcessorInterface(), nodeId);
        auto& result = *spy;
        graph.addNode (std::move (spy), (juce::uint32) nodeId);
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

    void prepareStateForSave() override {}
    void stateLoadFinished (bool) override {}
    void pushParametersToDSP() override {}
    void playbackStopped() override {}
    void handleReset (bool) override {}
    void snapParameterValues() override {}
    void advanceParameterValues (juce::AudioBuffer<float>&) override {}
    void readParameterValues() override {}
    void readParameterValuesAlt() override {}
    void loadDefaultState() override {}
    void firstPrepare() override {}

    const juce::String getName() const override { return "Spy"; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
