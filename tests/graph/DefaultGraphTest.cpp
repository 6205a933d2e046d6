/*
 * Checks the default graph: its five nodes and their ids, the stereo connections through node 3,
 * and what building and preparing do to it. Most tests use buildDefaultGraph with a test node in
 * the middle, and the last one uses the product's own createProcessingGraph. The graph is built
 * first and prepared later, and the first test pins down the state in between.
 */
#include <gtest/gtest.h>

#include "tests/graph/GraphTestNodes.h"
#include "product/graph/TarvexProcessingGraph.h"
#include "constants/NodePropertyIds.h"

using namespace CorvaneAudio;

TEST (DefaultGraph, FiveFixedNodesJoinedOneToThreeToFourInStereo)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);

    ASSERT_EQ (graph->getNumNodes(), 5);

    // Indexed by id - 1. The third entry is only a placeholder, because the loop skips id 3, the
    // processing node.
    const IOProcessor::IOKind kinds[] { IOProcessor::audioInput,
                                        IOProcessor::midiInput,
                                        IOProcessor::audioInput,
                                        IOProcessor::audioOutput,
                                        IOProcessor::midiOutput };

    for (juce::uint32 id = 1; id <= 5; ++id)
    {
        auto* processor = graph->findNode (id)->getProcessor();

        if (id == 3)
        {
            EXPECT_EQ (processor, node);
            continue;
        }

        auto* io = dynamic_cast<IOProcessor*> (processor);
        ASSERT_NE (io, nullptr) << id;
        EXPECT_EQ (io->getKind(), kinds[id - 1]) << id;
    }

    // An entry reads source node, source channel, target node, target channel. The MIDI nodes 2
    // and 5 have no connections.
    EXPECT_EQ (graph->getSortedConnections(),
               (std::vector<GraphConnection> { { 1, 0, 3, 0 }, { 1, 1, 3, 1 }, { 3, 0, 4, 0 }, { 3, 1, 4, 1 } }));

    // Built before the first prepare: nothing is prepared and no sequence exists yet.
    EXPECT_EQ (node->prepareCount, 0);
    EXPECT_EQ (graph->getActiveSequence(), nullptr);
    EXPECT_FALSE (graph->areRebuildsSuspended());
}

TEST (DefaultGraph, BuildingAgainReplacesEveryNode)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);
    auto* second = buildDefaultGraph (*graph);

    EXPECT_EQ (graph->getNumNodes(), 5);
    // Node 3 must be the processor from the second build, and the counts must not double.
    EXPECT_EQ (graph->getProcessorNode (3), second);
    EXPECT_EQ (graph->getSortedConnections().size(), 4u);
}

TEST (DefaultGraph, ProductGraphPassesStereoAndReportsTheNodesLatency)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph, 24);
    graph->prepareToPlay (88200.0, 256);

    EXPECT_EQ (graph->getLatencySamples(), 24);
    EXPECT_TRUE (graph->latencyChanged);

    // Twice the 256 samples the graph was prepared for, so the block has to reach the node in
    // pieces, as largestBlock confirms below.
    auto block = makeRamp (2, 512);
    const auto input = block;
    juce::MidiBuffer midi;
    graph->processBlock (block, midi);

    EXPECT_EQ (node->largestBlock, 256);

    // The output is the input delayed by the node's 24 samples, with no gap where the pieces meet:
    // samples 0 to 23 are silent, and sample 24 equals input sample 0.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (block.getSample (c, i), i < 24 ? 0.0f : input.getSample (c, i - 24));
}

TEST (DefaultGraph, CreatedGraphHoldsTheCompressorNodeUnderItsName)
{
    auto graph = makeGraph();
    createProcessingGraph (graph.get());

    auto* node = graph->getProcessorNode (3);
    ASSERT_NE (node, nullptr);
    EXPECT_EQ (node->nodeId, 3);
    EXPECT_EQ (node->stateTree.getType().toString(), "QRVTarvexCompressorNode_Main");
    // A new node's state holds this one property only, so adding another default property changes
    // this count.
    EXPECT_EQ (node->stateTree.getNumProperties(), 1);
    EXPECT_EQ (node->stateTree[NodePropertyIds[1]].toString(), "DEFAULT");
    EXPECT_EQ (node->getTotalNumInputChannels(), 2);
    EXPECT_EQ (node->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (graph->getSortedConnections().size(), 4u);

    graph->prepareToPlay (44100.0, 512);
    EXPECT_TRUE (node->prepared);
}
