#pragma once

#include "graph/CorvaneAudioProcessorGraph.h"

namespace CorvaneAudio
{
    /**
        One node of the graph: a processor it owns under a fixed ID and the links of the
        connections arriving and leaving. Preparing, releasing and processing of the processor are
        serialised by the processor's own callback lock (getLock), so a processor that takes that
        lock in its processBlock only re-enters it. Render sequences hold references, so a node
        outlives the last sequence that renders it.
    */
    class AudioProcessorGraph::Node : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Node>;

        ~Node() override;

        /** The processor, owned by the node for its whole life. */
        juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

        /** Prepares the processor once with single precision and the given settings; nothing while
            it is already prepared. Takes the node's lock. */
        void prepareProcessor (double sampleRate, int blockSize, AudioProcessorGraph* graph);

        /** Hands the graph to an IO processor, which takes its channel layout from it; other
            processors are left alone. Takes the node's lock. */
        void attachToGraph (AudioProcessorGraph* graph);

        /** Releases the processor when it is prepared. Takes the node's lock. */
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

        /** Serialises preparing, releasing and processing of the processor (re-entrant): the
            processor's own callback lock, which suspendProcessing also takes. */
        const juce::CriticalSection& getLock() const noexcept { return processor->getCallbackLock(); }

    private:
        friend class AudioProcessorGraph;

        Node (juce::uint32 id, std::unique_ptr<juce::AudioProcessor> ownedProcessor);

        const std::unique_ptr<juce::AudioProcessor> processor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Node)
    };
}
