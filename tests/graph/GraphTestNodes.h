#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>
#include <functional>
#include <vector>

#include "graph/CorvaneAudioGraphIOProcessor.h"
#include "graph/CorvaneGraphRenderSequence.h"
#include "graph/QRVAudioGraphManager.h"
#include "graph/QRVProcessingGraph.h"
#include "graph/QRVProcessorNodeBase.h"
#include "tests/support/PassiveProcessingNode.h"

/**
    Processing-node double for graph tests: any number of discrete input and output channels, an
    optional reported latency that it also applies as a real delay, a gain, and counters of what the
    graph did to it. Passes audio through (delayed, scaled) and keeps MIDI as it came.
*/
class TestNode : public PassiveProcessingNode
{
public:
    TestNode (int numIns, int numOuts, int nodeID, int latency = 0)
        : PassiveProcessingNode (makeLayout (numIns, numOuts), nullptr, "TestNode" + juce::String (nodeID), nodeID)
    {
        setLatencySamples (latency);
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        if (onPrepare != nullptr)
            onPrepare();

        QRVProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
        ++prepareCount;
        preparedBlockSize = maximumBlockSize;
        delayLines.assign ((size_t) juce::jmax (1, getTotalNumOutputChannels()),
                           std::vector<float> ((size_t) getLatencySamples() + 1, 0.0f));
        delayPos = 0;
        prepared = true;
    }

    void releaseResources() override
    {
        ++releaseCount;
        QRVProcessorNodeBase::releaseResources();
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        if (onProcess != nullptr)
            onProcess();

        ++processCount;
        lastNumChannels = buffer.getNumChannels();
        lastBlockCameCleared = buffer.hasBeenCleared();
        largestBlock = juce::jmax (largestBlock.load(), buffer.getNumSamples());

        if (recordBlocks)
        {
            blockSizes.push_back (buffer.getNumSamples());

            for (const auto metadata : midi)
                midiPositions.push_back (metadata.samplePosition);
        }

        const int latency = getLatencySamples();

        if (latency > 0 && ! delayLines.empty())
        {
            const int ringSize = latency + 1;
            int pos = delayPos;

            for (int c = 0; c < buffer.getNumChannels() && c < (int) delayLines.size(); ++c)
            {
                auto* data = buffer.getWritePointer (c);
                auto& ring = delayLines[(size_t) c];
                pos = delayPos;

                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    ring[(size_t) ((pos + latency) % ringSize)] = data[i];
                    data[i] = ring[(size_t) pos];
                    pos = (pos + 1) % ringSize;
                }
            }

            delayPos = pos;
        }

        buffer.applyGain (gain);

        if (clearOutput)
            buffer.clear();
    }

    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        ++bypassedCount;
        QRVProcessorNodeBase::processBlockBypassed (buffer, midi);
    }

    using QRVProcessorNodeBase::processBlock;
    using QRVProcessorNodeBase::processBlockBypassed;

    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

    std::atomic<int> prepareCount { 0 }, releaseCount { 0 }, processCount { 0 }, bypassedCount { 0 };
    std::atomic<int> lastNumChannels { 0 }, largestBlock { 0 }, preparedBlockSize { 0 };
    float gain = 1.0f;
    bool recordBlocks = false;
    /** Ends each block with buffer.clear(); lastBlockCameCleared is what the last block found. */
    bool clearOutput = false, lastBlockCameCleared = false;
    std::vector<int> blockSizes, midiPositions;
    juce::AudioProcessorParameter* bypassParameter = nullptr;
    /** Runs at the start of every block when set (e.g. to hold a block in progress). */
    std::function<void()> onProcess;
    /** Runs at the start of every prepareToPlay when set (e.g. to hold a prepare in progress). */
    std::function<void()> onPrepare;

private:
    static BusesProperties makeLayout (int numIns, int numOuts)
    {
        BusesProperties layout;

        if (numIns > 0)
            layout = layout.withInput ("Inputs", juce::AudioChannelSet::discreteChannels (numIns), true);

        if (numOuts > 0)
            layout = layout.withOutput ("Outputs", juce::AudioChannelSet::discreteChannels (numOuts), true);

        return layout;
    }

    std::vector<std::vector<float>> delayLines;
    int delayPos = 0;
};

using IOProcessor = CorvaneAudio::AudioProcessorGraph::AudioGraphIOProcessor;

/** A graph manager with a stereo play configuration of 44.1 kHz and 512 samples, as at creation. */
inline std::unique_ptr<QRVAudioGraphManager> makeGraph (int numIns = 2,
                                                        int numOuts = 2,
                                                        QRVProcessorInterface* processorInterface = nullptr)
{
    auto graph = std::make_unique<QRVAudioGraphManager> (processorInterface);
    graph->setPlayConfigDetails (numIns, numOuts, 44100.0, 512);
    return graph;
}

/** Builds the product's five-node graph around a fresh stereo TestNode and returns that node. */
inline TestNode* buildDefaultGraph (QRVAudioGraphManager& graph, int latencySamples = 0)
{
    auto node = std::make_unique<TestNode> (2, 2, 3, latencySamples);
    auto* raw = node.get();
    buildProcessingGraph (graph, std::move (node));
    return raw;
}

/** A stereo buffer with a distinct ramp on each channel. */
inline juce::AudioBuffer<float> makeRamp (int numChannels, int numSamples)
{
    juce::AudioBuffer<float> buffer (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < numSamples; ++i)
            buffer.setSample (c, i, (float) (c + 1) * 0.001f * (float) (i + 1));

    return buffer;
}

/** True when both buffers hold the same samples on the same channels. */
inline bool buffersEqual (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
        return false;

    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;

    return true;
}

inline bool isSilent (const juce::AudioBuffer<float>& buffer)
{
    return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f;
}
