#pragma once

#include "graph/CorvaneGraphRenderSequence.h"
#include <map>
#include <set>
#include <unordered_map>

namespace CorvaneAudio
{
    /**
        Compiles the graph's nodes and connections into a render sequence, in one run at
        construction: orders the nodes after the nodes they depend on, assigns work slots
        (processing an input in its source's slot when no later node reads that output), sums
        several sources, delays early sources to line up with the latest one, and sets the graph's
        latency and the sequence's slot counts.

        Runs on the rebuilding thread while the graph's topology lock is held; it allocates freely.
    */
    class GraphSequenceBuilder
    {
    public:
        GraphSequenceBuilder (AudioProcessorGraph& graphToCompile, GraphRenderSequence& sequenceToFill);

        /** Owner IDs that mark a slot rather than naming a node output. */
        static constexpr juce::int32 silenceOwner = 2147483646;
        static constexpr juce::int32 freeOwner = 2147483647;
        static constexpr juce::int32 mixOwner = 2147483645;

    private:
        using Node = AudioProcessorGraph::Node;

        struct BufferSlot
        {
            juce::int32 ownerID = freeOwner;
            juce::int32 ownerChannel = 0;

            bool isAssigned() const noexcept { return ownerID <= mixOwner; }
        };

        /** A node output that feeds an input: {node ID, channel}. */
        struct Source
        {
            juce::uint32 nodeID = 0;
            juce::int32 channel = 0;
        };

        void orderNodes();
        void collectAncestors (Node* child, std::set<Node*>& found);
        void compileNode (Node& node, int step);
        int assignAudioInput (Node& node, int channel, int step, int maxLatency);
        int assignMidiInput (Node& node, int step);
        std::vector<Source> getSources (const Node& node, int channel) const;
        /** The index of the first source whose slot is found and read by nothing later (its slot
            goes to slot), or -1. */
        int findReusableSource (const std::vector<Source>& sources, int step, int channel, int& slot) const;
        int getNodeLatency (juce::uint32 nodeID) const;
        /** Appends a delay on the slot by how far the source's latency lies below maxLatency. */
        void delayIfBehind (int slot, const Source& source, int maxLatency);

        static int takeFreeSlot (juce::Array<BufferSlot>& slots);
        int findSlotHolding (const Source& source) const;
        bool isNeededLater (int step, int ignoredChannel, const Source& source) const;
        void freeUnneededSlots (juce::Array<BufferSlot>& slots, int step);

        AudioProcessorGraph& graph;
        GraphRenderSequence& sequence;
        const std::vector<GraphConnection> sortedConnections;

        juce::Array<Node*> renderOrder;
        juce::Array<BufferSlot> audioSlots, midiSlots;
        std::map<Node*, std::set<Node*>> ancestors;
        std::unordered_map<juce::uint32, int> nodeLatency;
        int graphLatency = 0;

        JUCE_DECLARE_NON_COPYABLE (GraphSequenceBuilder)
    };
}
