/*
 * Compiles small graphs into a render sequence and checks the result as readable text, slot counts
 * and latency. Most tests build a graph, hand it to compile(), and compare the op strings that
 * describe() makes, so an extra, missing or reordered op fails them. processOrder() cuts those
 * strings down to node IDs where the order alone matters. One test renders audio to see the delays
 * take effect, and the last one asks the sequence itself whether it is a plain chain.
 */
#include <gtest/gtest.h>

#include "tests/graph/GraphTestNodes.h"
#include "graph/CorvaneGraphSequenceBuilder.h"

using namespace CorvaneAudio;

namespace
{
    // Turns one op into a short string. The expected lists in the tests are written in exactly
    // this format, so a change here means changing them too.
    juce::String describe (const GraphRenderSequence::RenderingOp& op)
    {
        using Kind = GraphRenderSequence::SlotOpKind;

        // A cast to the wrong type gives null, so each op falls through to the branch that fits
        // it, or to "?" at the end.
        if (auto* p = dynamic_cast<const GraphRenderSequence::ProcessOp*> (&op))
        {
            juce::StringArray slots;

            for (auto s : p->channelMap)
                slots.add (juce::String (s));

            // Node 1 on slots 1 and 2 with MIDI slot 1 reads "process 1 [1,2] midi 1".
            return "process " + juce::String (p->node->nodeID) + " [" + slots.joinIntoString (",") + "] midi "
                   + juce::String (p->midiSlot);
        }

        // The ring is one longer than the delay it makes: a delay of 100 samples has a ringSize of
        // 101 and prints "by 100".
        if (auto* d = dynamic_cast<const GraphRenderSequence::DelayChannelOp*> (&op))
            return "delay " + juce::String (d->channel) + " by " + juce::String (d->ringSize - 1);

        if (auto* l = dynamic_cast<const GraphRenderSequence::LambdaOp*> (&op))
        {
            const auto pair = juce::String (l->sourceSlot) + ">" + juce::String (l->destinationSlot);

            // There is no default, so a kind not listed here leaves the switch and shows up as "?"
            // in the op list, which then fails the comparison.
            switch (l->kind)
            {
                case Kind::clearChannel: return "clear " + juce::String (l->destinationSlot);
                case Kind::copyChannel: return "copy " + pair;
                case Kind::addChannel: return "add " + pair;
                case Kind::clearMidi: return "clearMidi " + juce::String (l->destinationSlot);
                case Kind::copyMidi: return "copyMidi " + pair;
                case Kind::addMidi: return "addMidi " + pair;
            }
        }

        return "?";
    }

    // Holds only strings and numbers copied out of the sequence, so it stays valid after compile()
    // has destroyed that sequence.
    struct Compiled
    {
        juce::StringArray ops;
        int audioSlots = 0, midiSlots = 0, latency = 0;
    };

    Compiled compile (QRVAudioGraphManager& graph)
    {
        GraphRenderSequence sequence;
        {
            // The inner scope ends the builder's life before the sequence is read.
            const GraphSequenceBuilder builder (graph, sequence);
        }

        Compiled result;

        for (auto* op : sequence.getOps())
            result.ops.add (describe (*op));

        result.audioSlots = sequence.audioBufferCount;
        result.midiSlots = sequence.midiBufferCount;
        // The latency comes from the graph, not the sequence, and is read after the build.
        result.latency = graph.getLatencySamples();
        return result;
    }

    /** The IDs of the process ops, in the order the sequence runs them. */
    juce::String processOrder (const Compiled& compiled)
    {
        // Works on the text: "process 3 [1] midi 1" loses its first word, then everything from the
        // next space on, and leaves "3". Clear, copy, delay and MIDI ops are skipped.
        juce::StringArray order;

        for (const auto& op : compiled.ops)
            if (op.startsWith ("process "))
                order.add (
                    op.fromFirstOccurrenceOf ("process ", false, false).upToFirstOccurrenceOf (" ", false, false));

        return order.joinIntoString (",");
    }

    /** Adds TestNodes with the given (inputs, outputs, latency) as IDs 1, 2, 3, ... */
    void addNodes (QRVAudioGraphManager& graph, std::initializer_list<std::array<int, 3>> shapes)
    {
        juce::uint32 id = 1;

        for (const auto& s : shapes)
        {
            // The node is given its ID as well as the graph, and the ID sits between outputs and
            // latency in the constructor, unlike in the shape.
            graph.addNode (std::make_unique<TestNode> (s[0], s[1], (int) id, s[2]), id);
            ++id;
        }
    }
}

// The stereo signal stays in slots 1 and 2 through nodes 1, 3 and 4, so no copy op appears. Nodes
// 2 and 5 have no audio channels and are given slot 0, which makes three audio slots: 0, 1 and 2.
TEST (SequenceBuilder, DefaultGraphCompilesToTheKnownOpListWithThreeAudioSlots)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph, 17);

    const auto compiled = compile (*graph);

    EXPECT_EQ (compiled.ops.joinIntoString ("; "),
               "process 1 [1,2] midi 1; clearMidi 1; process 2 [0] midi 1; clearMidi 1; process 3 [1,2] midi 1; "
               "process 4 [1,2] midi 1; clearMidi 1; process 5 [0] midi 1");
    EXPECT_EQ (compiled.audioSlots, 3);
    EXPECT_EQ (compiled.midiSlots, 2);
    EXPECT_EQ (compiled.latency, 17);
}

// Compares only the order of the process ops, for three mono nodes whose connections agree or
// clash with the order they were added in.
TEST (SequenceBuilder, NodesRunAfterEverythingTheyDependOn)
{
    struct Case
    {
        const char* name;
        std::vector<GraphConnection> connections;
        const char* order;
    };

    // A connection lists source node, source channel, destination node, destination channel: { 3,
    // 0, 1, 0 } makes node 1 wait for node 3. In the feedback loop no order can satisfy both
    // connections, so that case pins the one chosen and shows that compiling still ends.
    const Case cases[] {
        { "list order without connections", {}, "1,2,3" },
        { "chain against list order", { { 3, 0, 1, 0 }, { 1, 0, 2, 0 } }, "3,1,2" },
        { "fan-in from the last node", { { 3, 0, 1, 0 }, { 3, 0, 2, 0 } }, "3,1,2" },
        { "reversed chain", { { 3, 0, 2, 0 }, { 2, 0, 1, 0 } }, "3,2,1" },
        { "feedback loop", { { 1, 0, 2, 0 }, { 2, 0, 1, 0 } }, "2,1,3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto graph = makeGraph();
        addNodes (*graph, { { 1, 1, 0 }, { 1, 1, 0 }, { 1, 1, 0 } });

        for (const auto& conn : c.connections)
            graph->addConnection (conn.sourceNodeID,
                                  conn.sourceChannel,
                                  conn.destinationNodeID,
                                  conn.destinationChannel,
                                  false);

        // A connection the graph refused would otherwise go unnoticed, as the remaining ones might
        // still give the expected order.
        ASSERT_EQ (graph->getSortedConnections().size(), c.connections.size());
        EXPECT_EQ (processOrder (compile (*graph)), juce::String (c.order));
    }
}

// Node 1 writes slot 1 and node 2 writes slot 2. Node 2's signal is 100 samples early, so slot 2
// is delayed by 100 and only then added into slot 1, where node 3 works in place. Adding first
// would mix samples that don't belong together.
TEST (SequenceBuilder, LaterSourceIsDelayedToTheLatestOneBeforeTheSum)
{
    // A (latency 100) and B (latency 0) both feed X.0; neither output is read again.
    auto graph = makeGraph();
    addNodes (*graph, { { 0, 1, 100 }, { 0, 1, 0 }, { 1, 1, 0 } });
    graph->addConnection (1, 0, 3, 0, false);
    graph->addConnection (2, 0, 3, 0, false);

    const auto compiled = compile (*graph);

    EXPECT_EQ (compiled.ops.joinIntoString ("; "),
               "clearMidi 1; process 1 [1] midi 1; clearMidi 1; process 2 [2] midi 1; delay 2 by 100; add 2>1; "
               "clearMidi 1; process 3 [1] midi 1");
    EXPECT_EQ (compiled.latency, 0); // no node without outputs
}

// Checks which slots a node is given. A node gets as many channels as the larger of its input and
// output counts, and a copy is made only where working in place would overwrite a signal that is
// still needed.
TEST (SequenceBuilder, InputsAreProcessedInPlaceUnlessALaterNodeReadsTheSource)
{
    struct Case
    {
        const char* name;
        std::vector<std::array<int, 3>> shapes;
        std::vector<GraphConnection> connections;
        const char* ops;
    };

    // In the second case the node has two channels: the first is also an output, so it gets
    // cleared slot 1, while the second is only read and can share slot 0. In the third, slots 3
    // and 4 carry outputs only and get no clear op.
    const Case cases[] {
        // S.0 feeds X.0 and Y.0: X, running first, works on a copy; Y works in S's slot.
        { "fan-out copies for the earlier reader",
          { { 0, 1, 0 }, { 1, 1, 0 }, { 1, 1, 0 } },
          { { 1, 0, 2, 0 }, { 1, 0, 3, 0 } },
          "clearMidi 1; process 1 [1] midi 1; copy 1>2; clearMidi 1; process 2 [2] midi 1; clearMidi 1; process 3 [1] "
          "midi 1" },
        // An input without a source: cleared fresh slot when it is also an output channel,
        // otherwise the shared silence slot.
        { "unconnected inputs", { { 2, 1, 0 } }, {}, "clear 1; clearMidi 1; process 1 [1,0] midi 1" },
        // A node with 2 inputs and 4 outputs gets four channels, the extra outputs in fresh slots.
        { "more outputs than inputs",
          { { 2, 4, 0 } },
          {},
          "clear 1; clear 2; clearMidi 1; process 1 [1,2,3,4] midi 1" },
        { "no channels at all reads the silence slot", { { 0, 0, 0 } }, {}, "clearMidi 1; process 1 [0] midi 1" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto graph = makeGraph();
        juce::uint32 id = 1;

        // Does the same as addNodes(), which takes an initializer_list and so can't be given the
        // vector from the table.
        for (const auto& s : c.shapes)
        {
            graph->addNode (std::make_unique<TestNode> (s[0], s[1], (int) id, s[2]), id);
            ++id;
        }

        for (const auto& conn : c.connections)
            graph->addConnection (conn.sourceNodeID,
                                  conn.sourceChannel,
                                  conn.destinationNodeID,
                                  conn.destinationChannel,
                                  false);

        EXPECT_EQ (compile (*graph).ops.joinIntoString ("; "), juce::String (c.ops));
    }
}

// Slot 0 is counted even when nothing uses it, so an empty graph still has one audio and one MIDI
// slot.
TEST (SequenceBuilder, EmptyGraphCompilesToNothing)
{
    auto graph = makeGraph();
    const auto compiled = compile (*graph);

    EXPECT_TRUE (compiled.ops.isEmpty());
    EXPECT_EQ (compiled.audioSlots, 1);
    EXPECT_EQ (compiled.midiSlots, 1);
    EXPECT_EQ (compiled.latency, 0);
}

TEST (SequenceBuilder, ParallelPathsOfDifferentLatencyArriveAligned)
{
    // Input -> A (delays 10 samples) -> output, and input -> B (no delay) -> output: the builder
    // delays B's path by 10, so the output is the input, doubled, 10 samples late.
    auto graph = makeGraph (1, 1);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::audioInput), 1);
    graph->addNode (std::make_unique<TestNode> (1, 1, 2, 10), 2);
    graph->addNode (std::make_unique<TestNode> (1, 1, 3, 0), 3);
    graph->addNode (std::make_unique<IOProcessor> (IOProcessor::audioOutput), 4);

    // Both paths end in channel 0 of the output node, where they are summed.
    for (auto path : { 2u, 3u })
    {
        graph->addConnection (1, 0, path, 0, false);
        graph->addConnection (path, 0, 4, 0, false);
    }

    graph->prepareToPlay (44100.0, 64);
    // The paths run side by side, so the total is that of the longer one, 10, and not a sum along
    // both.
    EXPECT_EQ (graph->getLatencySamples(), 10);

    auto block = makeRamp (1, 64);
    // processBlock() overwrites the block, so the input is kept for the comparison.
    const auto input = block;
    juce::MidiBuffer midi;
    graph->processBlock (block, midi);

    // The first 10 samples are silent; after that sample 10 is twice input sample 0, and sample 63
    // twice input sample 53.
    for (int i = 0; i < 64; ++i)
        ASSERT_FLOAT_EQ (block.getSample (0, i), i < 10 ? 0.0f : 2.0f * input.getSample (0, i - 10)) << "sample " << i;
}

// Each case starts from the default graph, changes one thing about it and compares isPlainChain()
// with the expected answer.
TEST (SequenceBuilder, OnlyAnInputNodeOutputChainChannelForChannelIsAPlainChain)
{
    // The product's graph (MIDI routed through the node or not) is a plain chain; a second node,
    // a second audio input, a sum, a copy, a channel left unconnected or crossed is not.
    struct Case
    {
        const char* name;
        bool midiThroughNode;
        std::vector<GraphConnection> extraConnections;
        std::vector<GraphConnection> removedConnections;
        // A function that makes the node, not the node itself: the cases are const, so a
        // unique_ptr held here could not be moved into the graph.
        std::unique_ptr<juce::AudioProcessor> (*extraNode)();
        bool plainChain;
    };

    const auto none = static_cast<std::unique_ptr<juce::AudioProcessor> (*)()> (nullptr);
    // The plus turns the lambda into a plain function pointer. The return type has to be the base
    // class pointer to match the field, hence the explicit conversion.
    const auto secondNode = +[] { return std::unique_ptr<juce::AudioProcessor> (new TestNode (0, 0, 6)); };
    const auto secondInput =
        +[] { return std::unique_ptr<juce::AudioProcessor> (new IOProcessor (IOProcessor::audioInput)); };
    const auto thirdMidiInput =
        +[] { return std::unique_ptr<juce::AudioProcessor> (new IOProcessor (IOProcessor::midiInput)); };

    // Added connections come before removed ones in each row. The crossed case swaps both input
    // channels, so every channel is still connected, just not to its own number.
    const Case cases[] {
        { "the product's graph", false, {}, {}, none, true },
        { "MIDI through the node", true, {}, {}, none, true },
        { "a second MIDI input, unconnected", true, {}, {}, thirdMidiInput, true },
        { "a second processing node", false, {}, {}, secondNode, false },
        { "a second audio input after the output", false, {}, {}, secondInput, false },
        { "the input also straight to the output", false, { { 1, 0, 4, 0 } }, {}, none, false },
        { "one channel unconnected", false, {}, { { 1, 1, 3, 1 } }, none, false },
        { "crossed channels",
          false,
          { { 1, 0, 3, 1 }, { 1, 1, 3, 0 } },
          { { 1, 0, 3, 0 }, { 1, 1, 3, 1 } },
          none,
          false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto graph = makeGraph();
        buildDefaultGraph (*graph);

        if (c.midiThroughNode)
        {
            graph->addConnection (2, midiChannelIndex, 3, midiChannelIndex, false);
            graph->addConnection (3, midiChannelIndex, 5, midiChannelIndex, false);
        }

        // The default graph uses IDs 1 to 5, so 6 is free.
        if (c.extraNode != nullptr)
            graph->addNode (c.extraNode(), 6);

        for (const auto& conn : c.removedConnections)
            graph->removeConnection (conn.sourceNodeID,
                                     conn.sourceChannel,
                                     conn.destinationNodeID,
                                     conn.destinationChannel,
                                     false);

        for (const auto& conn : c.extraConnections)
            graph->addConnection (conn.sourceNodeID,
                                  conn.sourceChannel,
                                  conn.destinationNodeID,
                                  conn.destinationChannel,
                                  false);

        // Built here and not through compile(), because the sequence itself is needed below.
        GraphRenderSequence sequence;
        {
            const GraphSequenceBuilder builder (*graph, sequence);
        }

        EXPECT_EQ (sequence.isPlainChain(), c.plainChain);

        // An operation appended after the builder is done leaves no chain behind.
        if (sequence.isPlainChain())
        {
            sequence.addClearChannelOp (1);
            EXPECT_FALSE (sequence.isPlainChain());
        }
    }
}
