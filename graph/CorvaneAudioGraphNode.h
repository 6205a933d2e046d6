#pragma once

#include "graph/CorvaneAudioProcessorGraph.h"

namespace CorvaneAudio
{
    /**
        One node of the graph: a processor it owns under a fixed ID, the links of the connections
        arriving and leaving, and the lock that serialises preparing, releasing and processing of
        the processor. Render sequences hold references, so a node outlives the last sequence that
        renders it.
    */
    class AudioProcessorGraph::Node : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Node>;

        ~Node() override;

        /** The processor, owned by the node for its whole life. */
        juce::AudioProcessor* getProcessor() const noexcept   { return processor.get(); }

        /** Prepares the processor once with single precision and the given settings; nothing while
            it is already prepared. Takes nodeLock. */
        void prepareProcessor (double sampleRate, int blockSize, AudioProcessorGraph* graph);

        /** Hands the graph to an IO processor, which takes its channel layout from it; other
            processors are left alone. Takes nodeLock. */
        void attachToGraph (AudioProcessorGraph* graph);

        /** Releases the processor when it is prepared. Takes nodeLock. */
        void releaseProcessor();

        /** Whether the node renders bypassed: its processor's bypass parameter is not exactly 0
            (NaN counts as bypassed), or, without such a parameter, the bypassed flag. */
        bool isBypassedForRendering() const noexcept;

        const juce::uint32 nodeID;

        /** True between a completed prepareProcessor and the next releaseProcessor; read without
            the lock by other threads. */
        std::atomic<bool> processorPrepared { false };

        /** The graph-side bypass flag, written by the graph manager and read while rendering. */
        std::atomic<bool> bypassed { false };

        /** Links of the connections arriving at this node, in the order they were added. */
        juce::Array<NodeLink> inputs;

        /** Links of the connections leaving this node, in the order they were added. */
        juce::Array<NodeLink> outputs;

        /** Serialises preparing, releasing and processing of the processor (re-entrant). */
        juce::CriticalSection nodeLock;

    private:
        friend class AudioProcessorGraph;

        Node (juce::uint32 id, std::unique_ptr<juce::AudioProcessor> ownedProcessor);

        const std::unique_ptr<juce::AudioProcessor> processor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Node)
    };
}
