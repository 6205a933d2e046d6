#pragma once

#include "graph/CorvaneAudioProcessorGraph.h"

namespace CorvaneAudio
{
    /**
        The processor of the graph's boundary nodes. While its node's process op runs inside the
        graph's render it moves audio or MIDI between the block being rendered and the graph's work
        buffers: audio input copies the block in, audio output adds into the graph's output, MIDI
        input and MIDI output do the same for events. No state of its own beyond its kind and graph.
        Final: the render calls moveBoundaryData directly, so processBlock must not be overridden.
    */
    class AudioProcessorGraph::AudioGraphIOProcessor final : public NeutralProcessor<juce::AudioPluginInstance>
    {
    public:
        /** Which end of the graph the node is. The fixed underlying type makes any other number a
            well-defined kind with no name and no channels, instead of an out-of-range enum value. */
        enum IOKind : int
        {
            audioInput = 0,
            audioOutput = 1,
            midiInput = 2,
            midiOutput = 3
        };

        explicit AudioGraphIOProcessor (IOKind kind);
        ~AudioGraphIOProcessor() override;

        /** The kind fixed at construction. */
        IOKind getKind() const noexcept { return kind; }

        /** The graph the node was attached to, or null before that. */
        AudioProcessorGraph* getParentGraph() const noexcept { return parentGraph; }

        /** Stores the graph and, when not null, takes the channel layout of this kind from the
            graph's channel totals (keeping this processor's rate and block size). */
        void setOwningGraph (AudioProcessorGraph* graph);

        //==============================================================================
        const juce::String getName() const override;
        void fillInPluginDescription (juce::PluginDescription& description) const override;

        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void reset() override {}
        void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

        /** The work of processBlock on the node's channel pointers, without a buffer around them:
            the graph's render calls it directly for a node that is neither suspended nor bypassed.
            Audio thread, inside the render of the graph's active sequence. */
        void moveBoundaryData (float* const* channels,
                               int numChannels,
                               juce::MidiBuffer& midi,
                               int numSamples) noexcept;
        void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override {}
        bool supportsDoublePrecisionProcessing() const override { return false; }

        bool acceptsMidi() const override { return kind == midiOutput; }
        bool producesMidi() const override { return kind == midiInput; }

    private:
        const IOKind kind;
        AudioProcessorGraph* parentGraph = nullptr;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioGraphIOProcessor)
    };
}
