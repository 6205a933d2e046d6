/*
 * Checks the graph manager through two accounts of its wiring: the graph's connection list, which
 * takes only valid, distinct connections, and the peer records on the processing node's inputs,
 * which also take peers the graph refuses. The default graph runs in stereo from node 1 through
 * node 3 to node 4, and node 3 is the processing node. A last argument of true makes an add or
 * remove act on the given channels and on the next pair up, while false acts on one connection.
 * The bypass tests follow node 3 through prepare, bypass and render by the flags and counters its
 * TestNode keeps.
 */
#include <gtest/gtest.h>

#include "tests/graph/GraphTestNodes.h"
#include "constants/NodePropertyIds.h"

using namespace CorvaneAudio;

namespace
{
    /** The five default nodes without any connection. */
    struct UnconnectedGraph
    {
        // The member initialisers have run by now, so the graph exists when the default nodes are
        // added. The two removals take both channels each, which empties the default graph's four
        // connections and clears node 3's input records.
        UnconnectedGraph()
        {
            node = buildDefaultGraph (*graph);
            graph->removeConnection (1, 0, 3, 0, true);
            graph->removeConnection (3, 0, 4, 0, true);
        }

        std::unique_ptr<QRVAudioGraphManager> graph = makeGraph();
        // Borrowed from the graph, so valid only as long as the graph lives.
        TestNode* node = nullptr;
    };

    // Counts entries rather than distinct peers, so a connection added twice counts twice. The
    // channel must have a record: the index is not checked, and a negative one would wrap to a
    // huge size_t.
    size_t peersOn (const TestNode& node, int inputChannel)
    {
        return node.inputChannelRecords[(size_t) inputChannel].peers.size();
    }
}

TEST (GraphNodes, NodeIDsAreListPositionsAndDuplicatesAreRejected)
{
    auto graph = makeGraph();

    // IDs start at 1 and list positions at 0, so ID 2 is found at position 1. An ID of 0, or one
    // past the last node, finds nothing.
    for (juce::uint32 id = 1; id <= 3; ++id)
        ASSERT_NE (graph->addNode (std::make_unique<TestNode> (1, 1, (int) id), id), nullptr);

    EXPECT_EQ (graph->findNode (2), graph->getNode (1));
    EXPECT_EQ (graph->findNode (0), nullptr);
    EXPECT_EQ (graph->findNode (4), nullptr);
    EXPECT_EQ (graph->findNode (noNodeID), nullptr);

    EXPECT_EQ (graph->addNode (std::make_unique<TestNode> (1, 1, 3), 3), nullptr);
    EXPECT_EQ (graph->addNode (nullptr, 4), nullptr);

    // The same processor again: rejected, and it stays owned by its node.
    auto* existing = graph->findNode (1)->getProcessor();
    // This temporary is a second owner of a live processor. The rejection has to let go of it
    // without deleting, or the node would be left with a dangling pointer and delete it again
    // later.
    EXPECT_EQ (graph->addNode (std::unique_ptr<juce::AudioProcessor> (existing), 4), nullptr);
    EXPECT_EQ (graph->findNode (1)->getProcessor(), existing);
    EXPECT_EQ (graph->getNumNodes(), 3);
}

TEST (GraphNodes, AddedNodeTakesTheGraphsPlayHeadAndProcessingMode)
{
    // The processor passes the mode on only when it changes, so a node added afterwards must take
    // it from the graph.
    struct StillPlayHead : public juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override { return {}; }
    } playHead;

    // Declared after the play head, so destroyed before it: the nodes hold a bare pointer to it.
    auto graph = makeGraph();
    graph->setPlayHead (&playHead);
    graph->setNonRealtime (true);

    auto* first = graph->addNode (std::make_unique<TestNode> (1, 1, 1), 1)->getProcessor();
    EXPECT_TRUE (first->isNonRealtime());
    EXPECT_EQ (first->getPlayHead(), &playHead);

    // The switch has to reach both the node already in the graph and the mode that later nodes
    // take.
    graph->setNonRealtime (false);
    EXPECT_FALSE (graph->addNode (std::make_unique<TestNode> (1, 1, 2), 2)->getProcessor()->isNonRealtime());
    EXPECT_FALSE (first->isNonRealtime());
}

TEST (GraphNodes, SortedConnectionsOrderBySourceThenDestinationThenChannels)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);
    graph->removeConnection (1, 0, 3, 0, true);
    graph->removeConnection (3, 0, 4, 0, true);

    // Added out of order and one at a time, so the expected order can only come from the sort.
    graph->addConnection (3, 1, 4, 1, false);
    graph->addConnection (1, 0, 3, 0, false);
    graph->addConnection (3, 0, 4, 0, false);
    graph->addConnection (1, 1, 3, 1, false);

    const std::vector<GraphConnection> expected { { 1, 0, 3, 0 }, { 1, 1, 3, 1 }, { 3, 0, 4, 0 }, { 3, 1, 4, 1 } };
    EXPECT_EQ (graph->getSortedConnections(), expected);
}

TEST (GraphManager, ProcessingNodeLookupFindsOnlyTheProcessingNode)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);

    EXPECT_EQ (graph->getProcessorNode (3), node);

    // The other default nodes (1, 2, 4 and 5), then IDs that belong to no node.
    for (juce::uint32 id : { 1u, 2u, 4u, 5u, 0u, 6u, noNodeID })
        EXPECT_EQ (graph->getProcessorNode (id), nullptr) << id;

    const auto all = graph->getProcessorNodes();
    ASSERT_EQ (all.size(), 1);
    EXPECT_EQ (all[0], node);

    EXPECT_EQ (graph->getProcessorGroup (0), nullptr);
    EXPECT_EQ (graph->getProcessorGroup (-1), nullptr);
    EXPECT_EQ (graph->getProcessorGroupBank (0), nullptr);
}

TEST (GraphManager, RepeatedConnectionAddsNothingButRecordsThePeerAgain)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    ASSERT_EQ (graph->getSortedConnections().size(), 4u);

    graph->addConnection (1, 0, 3, 0, true);

    EXPECT_EQ (graph->getSortedConnections().size(), 4u);
    // One entry from building the default graph and one from the repeat. The pair flag repeats
    // channel 1 as well, so both inputs hold two while the graph still has four connections.
    EXPECT_EQ (peersOn (*node, 0), 2u);
    EXPECT_EQ (peersOn (*node, 1), 2u);
}

TEST (GraphManager, RejectedConnectionsChangeNothingButTheProcessingNodesRecords)
{
    struct Case
    {
        const char* name;
        GraphConnection c;
        // The input of node 3 that gets a record although the graph refuses the connection, or -1
        // for none. It is set where the destination is a real input of node 3, whatever is wrong
        // with the source: { 1, 2, 3, 0 } names an output node 1 lacks, yet input 0 is recorded.
        int recordedInput;
    };
    const Case cases[] {
        { "same node", { 1, 0, 1, 1 }, -1 },
        { "MIDI to audio", { 2, midiChannelIndex, 4, 0 }, -1 },
        { "missing output channel", { 1, 2, 3, 0 }, 0 },
        { "source that is no node", { noNodeID, 0, 3, 1 }, 1 },
        { "negative channel", { 1, -1, 3, 0 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // A new graph for each case, so a record left by one cannot satisfy the next.
        UnconnectedGraph g;

        EXPECT_NO_THROW (g.graph->addConnection (c.c.sourceNodeID,
                                                 c.c.sourceChannel,
                                                 c.c.destinationNodeID,
                                                 c.c.destinationChannel,
                                                 false));
        EXPECT_TRUE (g.graph->getSortedConnections().empty());
        EXPECT_FALSE (
            g.graph->isConnected (c.c.sourceNodeID, c.c.sourceChannel, c.c.destinationNodeID, c.c.destinationChannel));

        // With -1 neither input matches, so both flags must be clear; otherwise exactly the named
        // one is set.
        for (int input = 0; input < 2; ++input)
            EXPECT_EQ (g.graph->isInputFlagSet (3, input), input == c.recordedInput) << "input " << input;
    }
}

TEST (GraphManager, ChannelsWithoutARecordAreNotRecordedAndNeverThrow)
{
    UnconnectedGraph g;

    EXPECT_NO_THROW (g.graph->addConnection (3, midiChannelIndex, 4, 0, false));
    EXPECT_NO_THROW (g.graph->addConnection (1, 0, 3, 7, false));
    EXPECT_NO_THROW (g.graph->addConnection (1, 0, 3, 1, true)); // the next pair, 1 -> 3.2, has no record
    EXPECT_FALSE (g.graph->isInputFlagSet (3, 7));
    EXPECT_FALSE (g.graph->isInputFlagSet (3, -1));
    EXPECT_FALSE (g.graph->isInputFlagSet (1, 0));
    // The first half of the pair stands although its second half has no record.
    EXPECT_TRUE (g.graph->isConnected (1, 0, 3, 1));
}

TEST (GraphManager, ModulationPeersLiveOnlyInTheNodesRecords)
{
    UnconnectedGraph g;

    // A source of noNodeID gives the graph nothing to connect, so the node's record is the only
    // trace of this peer.
    g.graph->addConnection (noNodeID, 0, 3, 1, false);
    EXPECT_TRUE (g.graph->isInputFlagSet (3, 1));

    // Nothing in the graph matches, so the removal leaves the record alone.
    g.graph->removeConnection (noNodeID, 0, 3, 1, false);
    EXPECT_TRUE (g.graph->isInputFlagSet (3, 1));
}

TEST (GraphManager, RemovingAStereoPairClearsBothRecords)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);

    graph->removeConnection (1, 0, 3, 0, true);

    EXPECT_FALSE (graph->isConnected (1, 0, 3, 0));
    EXPECT_FALSE (graph->isConnected (1, 1, 3, 1));
    EXPECT_FALSE (graph->isInputFlagSet (3, 0));
    EXPECT_FALSE (graph->isInputFlagSet (3, 1));
    EXPECT_EQ (graph->getSortedConnections().size(), 2u);
}

TEST (GraphManager, ConnectionQueriesOnTheDefaultGraph)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);

    EXPECT_EQ (graph->getSourceNodeOf (3, 0), 1u);
    EXPECT_EQ (graph->getSourceNodeOf (3, midiChannelIndex), noNodeID);
    EXPECT_TRUE (graph->hasConnectionBetween (1, 3));
    EXPECT_FALSE (graph->hasConnectionBetween (3, 1));
    // Only direct connections count: node 1 reaches node 4 through node 3, which is not enough.
    EXPECT_FALSE (graph->hasConnectionBetween (1, 4));
    EXPECT_FALSE (graph->hasConnectionBetween (noNodeID, 3));

    // Takes a single input channel, so the connection into channel 0 of node 4 stays.
    graph->removeConnectionsTo (4, 1);
    EXPECT_TRUE (graph->isConnected (3, 0, 4, 0));
    EXPECT_FALSE (graph->isConnected (3, 1, 4, 1));
}

//==============================================================================
TEST (GraphManagerBypass, BypassReleasesAndUnbypassPreparesOnAPreparedGraph)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);
    ASSERT_TRUE (node->prepared);
    ASSERT_FALSE (graph->isNodeBypassed (3)); // no "Bypassed" property yet

    graph->setNodeBypassed (3, true);
    EXPECT_TRUE (graph->isNodeBypassed (3));
    EXPECT_FALSE (node->prepared);
    EXPECT_TRUE (graph->findNode (3)->bypassed);
    EXPECT_TRUE (node->isBypassed);
    EXPECT_EQ (node->releaseCount, 1);

    // Bypassing a node that is already bypassed must not release it a second time.
    graph->setNodeBypassed (3, true);
    EXPECT_EQ (node->releaseCount, 1);

    graph->setNodeBypassed (3, false);
    EXPECT_TRUE (node->prepared);
    // One prepare from prepareToPlay and one from switching the bypass off, which reuses the
    // graph's block size of 64.
    EXPECT_EQ (node->prepareCount, 2);
    EXPECT_EQ (node->preparedBlockSize, 64);
    EXPECT_TRUE (node->unbypassed);
    EXPECT_FALSE (graph->findNode (3)->bypassed);
}

TEST (GraphManagerBypass, BypassBeforeTheFirstPrepareOnlySetsTheFlags)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);

    graph->setNodeBypassed (3, true);
    graph->setNodeBypassed (3, false);

    // With no settings to prepare with, switching back must not prepare the node, and there was
    // nothing to release.
    EXPECT_EQ (node->prepareCount, 0);
    EXPECT_EQ (node->releaseCount, 0);
    EXPECT_FALSE (graph->isNodeBypassed (3));
    EXPECT_TRUE (node->unbypassed);
    EXPECT_FALSE (graph->findNode (3)->bypassed);
    EXPECT_FALSE (graph->hasBeenPrepared());

    // An unknown ID is ignored, and the query afterwards still answers false.
    EXPECT_NO_THROW (graph->setNodeBypassed (9, true));
    EXPECT_FALSE (graph->isNodeBypassed (9));
}

TEST (GraphManagerBypass, BypassedNodeIsSkippedByTheRenderAndTheRebuild)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    // At half gain a processed block would differ from its input, so an equal block shows the node
    // was skipped.
    node->gain = 0.5f;
    graph->prepareToPlay (44100.0, 64);
    graph->setNodeBypassed (3, true);

    auto block = makeRamp (2, 64);
    // Copied first, because processBlock writes its output into the same buffer.
    const auto input = block;
    juce::MidiBuffer midi;
    graph->processBlock (block, midi);

    EXPECT_TRUE (buffersEqual (block, input)); // passes unprocessed
    EXPECT_EQ (node->processCount, 0);

    graph->prepareToPlay (48000.0, 64); // the rebuild leaves a bypassed node released
    EXPECT_FALSE (node->prepared);
}
