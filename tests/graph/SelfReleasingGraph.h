#pragma once

#include "tests/graph/GraphTestNodes.h"
#include "tests/support/FakeProcessorInterface.h"

#include <atomic>
#include <functional>
#include <thread>

/*
    Graphs and nodes for the tests of a graph's life: blocks that pass or clear a ramp, a bypass
    parameter a test sets, and a processing node that releases itself through the graph manager in
    a bypassed block, as the product's nodes do.
*/

/** A host-style bypass parameter whose value the test sets directly. */
struct FixedBypassParameter : public juce::AudioProcessorParameter
{
    explicit FixedBypassParameter (float v) : value (v) {}
    float getValue() const override { return value; }
    void setValue (float v) override { value = v; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Bypass"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String&) const override { return 0.0f; }
    float value;
};

/** Renders one stereo ramp block; true when it came out as it went in (the nodes pass through). */
inline bool rendersInput (QRVAudioGraphManager& graph, int numSamples = 64)
{
    auto block = makeRamp (2, numSamples);
    const auto input = block;
    juce::MidiBuffer midi;
    graph.processBlock (block, midi);
    return buffersEqual (block, input);
}

inline bool rendersSilence (QRVAudioGraphManager& graph, int numSamples = 64)
{
    auto block = makeRamp (2, numSamples);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
    graph.processBlock (block, midi);
    return isSilent (block) && midi.isEmpty();
}
/** Renders one stereo ramp block; true when the self-releasing node processed it (it halves it). */
inline bool rendersHalved (QRVAudioGraphManager& graph, const char*& whatWasHeard)
{
    auto block = makeRamp (2, 64);
    auto expected = block;
    expected.applyGain (0.5f);
    juce::MidiBuffer midi;
    graph.processBlock (block, midi);
    whatWasHeard = isSilent (block) ? "silence" : buffersEqual (block, expected) ? "the block halved" : "the input";
    return buffersEqual (block, expected);
}

/** A bypass parameter that runs a hook before each value it takes is stored. */
struct HookedBypassParameter : public FixedBypassParameter
{
    using FixedBypassParameter::FixedBypassParameter;

    void setValue (float v) override
    {
        if (beforeSet != nullptr)
            beforeSet (v);

        value = v;
    }

    std::function<void (float)> beforeSet;
};

/** Gives a node the graph manager, as the plug-in's processor does. */
struct GraphManagerInterface : public FakeProcessorInterface
{
    QRVAudioGraphManagerInterface* getAudioGraphManager() override { return graph; }
    QRVAudioGraphManagerInterface* graph = nullptr;
};

/** A stereo node that halves its input, bypassed by its bypass parameter, and that releases
    itself through the graph manager in a bypassed block, as the product's nodes do. */
class SelfReleasingNode : public PassiveProcessingNode
{
public:
    explicit SelfReleasingNode (QRVProcessorInterface* processorInterface)
        : PassiveProcessingNode (BusesProperties()
                                     .withInput ("In", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Out", juce::AudioChannelSet::stereo(), true),
                                 processorInterface,
                                 "SelfReleasingNode",
                                 3)
    {
    }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override
    {
        QRVProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);
        prepared = true;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        if (onProcess != nullptr)
            onProcess();

        buffer.applyGain (0.5f);
    }

    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        QRVProcessorNodeBase::processBlockBypassed (buffer, midi);

        if (onBypassedBlock != nullptr)
            onBypassedBlock();
    }

    using QRVProcessorNodeBase::processBlock;
    using QRVProcessorNodeBase::processBlockBypassed;

    juce::AudioProcessorParameter* getBypassParameter() const override { return &bypass; }

    mutable HookedBypassParameter bypass { 0.0f };
    std::function<void()> onProcess, onBypassedBlock;
};

/** A prepared graph whose processing node is a SelfReleasingNode with id 3. */
struct SelfReleasingGraph
{
    SelfReleasingGraph()
    {
        processorInterface.graph = graph.get();
        auto owned = std::make_unique<SelfReleasingNode> (&processorInterface);
        node = owned.get();
        buildProcessingGraph (*graph, std::move (owned));
        graph->prepareToPlay (44100.0, 64);
    }

    /** Renders one block on its own thread, holds it in `hook` while `whileHeld` runs, then
        lets it finish. */
    void holdABlock (std::function<void()>& hook, const std::function<void()>& whileHeld)
    {
        juce::WaitableEvent entered, mayFinish;
        std::atomic<bool> hold { true };
        hook = [&] {
            if (hold.exchange (false))
            {
                entered.signal();
                mayFinish.wait (-1);
            }
        };

        std::thread audio ([this] { rendersInput (*graph); });
        entered.wait (-1);
        whileHeld();
        mayFinish.signal();
        audio.join();
        hook = nullptr;
    }

    GraphManagerInterface processorInterface;
    std::unique_ptr<QRVAudioGraphManager> graph = makeGraph();
    SelfReleasingNode* node = nullptr;
};
