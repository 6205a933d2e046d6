#pragma once

#include "graph/CorvaneAudioProcessorGraph.h"

namespace CorvaneAudio
{
    /**
        One node of the graph: a processor it owns under a fixed ID and the links of the
        connections arriving and leaving. A block rendered by the graph holds the node's lock (the
        processor's own callback lock, tried, never waited for) and renders only a prepared
        processor; so preparing needs no lock, and releasing holds it only to clear the prepared
        flag, which waits for a block in progress. Preparing and releasing by other threads than
        the audio thread are serialised by the graph's topology lock. Render sequences hold
        references, so a node outlives the last sequence that renders it.
    */
    class AudioProcessorGraph::Node : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Node>;

        ~Node() override;

        /** The processor, owned by the node for its whole life. */
        juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

        /** Prepares the processor once with single precision and the given settings; nothing while
            it is already prepared. The render leaves an unprepared processor alone, so this holds
            no lock while the processor prepares (allocating as it needs); it only raises the
            prepared flag at the end. With a rate and block size to size for that differ from the
            settings, the processor is prepared with those first: a processor keeps the storage a
            preparation gave it, so a later preparation with them allocates nothing. */
        void prepareProcessor (double sampleRate,
                               int blockSize,
                               AudioProcessorGraph* graph,
                               double sizeForSampleRate = 0.0,
                               int sizeForBlockSize = 0);

        /** Hands the graph to an IO processor, which takes its channel layout from it; other
            processors are left alone. Takes the node's lock. */
        void attachToGraph (AudioProcessorGraph* graph);

        /** Releases the processor when it is prepared: clears the prepared flag under the node's
            lock (waiting for a block in progress), then releases it outside the lock. */
        void releaseProcessor();

        /** releaseProcessor for a caller that must not wait for a block: when another thread
            renders the node now, leaves it prepared and returns false (a prepared node renders as
            before, and is released by a later call). True when the node is released. */
        bool tryReleaseProcessor();

        /** Whether the node renders bypassed: its processor's bypass parameter is not exactly 0
            (NaN counts as bypassed), or, without such a parameter, the bypassed flag. */
        bool isBypassedForRendering() const noexcept;

        /** The same, given the processor's bypass parameter (or null for none), for a caller that
            reaches it without a virtual call. */
        bool isBypassedForRendering (const juce::AudioProcessorParameter* bypassParameter) const noexcept;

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

        /** Serialises a rendered block with the prepared flag's clearing and with suspension
            (re-entrant): the processor's own callback lock, which suspendProcessing also takes. */
        const juce::CriticalSection& getLock() const noexcept { return processor->getCallbackLock(); }

    private:
        friend class AudioProcessorGraph;

        Node (juce::uint32 id, std::unique_ptr<juce::AudioProcessor> ownedProcessor);

        const std::unique_ptr<juce::AudioProcessor> processor;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Node)
    };
}
