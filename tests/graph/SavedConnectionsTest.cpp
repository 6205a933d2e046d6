/*
 * Checks how a graph's connections are saved to a ValueTree and restored from one. Most tests
 * build a section from text properties, hand it to restoreConnectionsState and compare the sorted
 * connections with those expected. Damaged, repeated or rejected entries are mixed in, as are
 * sections that would cut the compressor off from the audio. Some tests also render a block to see
 * that the signal still passes, or read the log to see what was reported.
 */
#include <gtest/gtest.h>

#include "tests/graph/GraphTestNodes.h"
#include "constants/NodePropertyIds.h"
#include "constants/ProgramKeys.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "foundation/logging/QRVLogger.h"
#include "tests/support/FakeProcessorInterface.h"
#include "tests/support/LogFileLines.h"

using namespace CorvaneAudio;

namespace
{
    // The four ends are stored as text, so a test can put in unreadable names or channels. The
    // type can be replaced as well, to make a child that does not count as a connection.
    juce::ValueTree connectionChild (const juce::String& sourceNode,
                                     const juce::String& sourceChannel,
                                     const juce::String& destinationNode,
                                     const juce::String& destinationChannel,
                                     const juce::Identifier& type = GraphConnectionIds::Connection)
    {
        juce::ValueTree child { type };
        child.setProperty (GraphConnectionIds::SourceNode, sourceNode, nullptr);
        child.setProperty (GraphConnectionIds::SourceChannel, sourceChannel, nullptr);
        child.setProperty (GraphConnectionIds::DestinationNode, destinationNode, nullptr);
        child.setProperty (GraphConnectionIds::DestinationChannel, destinationChannel, nullptr);
        return child;
    }

    juce::ValueTree section (std::initializer_list<juce::ValueTree> children)
    {
        juce::ValueTree root { "Connections" };

        for (const auto& c : children)
            root.appendChild (c, nullptr);

        return root;
    }

    // The children stand in the order in which the graph saves them, because isEquivalentTo
    // compares children in order. Channels of the compressor are written by name, those of the IO
    // nodes as plain numbers.
    juce::ValueTree defaultSection()
    {
        return section ({ connectionChild ("AudioInputNode", "0", "QRVTarvexCompressorNode_Main", "AudioIn0"),
                          connectionChild ("AudioInputNode", "1", "QRVTarvexCompressorNode_Main", "AudioIn1"),
                          connectionChild ("QRVTarvexCompressorNode_Main", "AudioOut0", "AudioOutputNode", "0"),
                          connectionChild ("QRVTarvexCompressorNode_Main", "AudioOut1", "AudioOutputNode", "1") });
    }

    // Source node and channel, then destination node and channel, sorted as getSortedConnections
    // returns them. Node 1 is the audio input, 3 the compressor and 4 the audio output.
    const std::vector<GraphConnection> defaultConnections {
        { 1, 0, 3, 0 },
        { 1, 1, 3, 1 },
        { 3, 0, 4, 0 },
        { 3, 1, 4, 1 },
    };

    /** The five default nodes, connected by default or not at all. */
    struct Fixture
    {
        explicit Fixture (bool connected)
        {
            node = buildDefaultGraph (*graph);

            if (! connected)
            {
                // With true as the last argument, a call removes the connections of both channels,
                // so these two calls take away all four defaults.
                graph->removeConnection (1, 0, 3, 0, true);
                graph->removeConnection (3, 0, 4, 0, true);
            }
        }

        std::unique_ptr<QRVAudioGraphManager> graph = makeGraph();
        TestNode* node = nullptr;
    };
}

TEST (SavedConnections, DefaultGraphSavesItsFourConnectionsByName)
{
    Fixture f (true);
    const auto saved = f.graph->getConnectionsState ("Connections");

    EXPECT_TRUE (saved.isEquivalentTo (defaultSection())) << saved.toXmlString();

    // A graph without nodes still saves a section of the requested type, just without children.
    auto empty = makeGraph();
    const auto none = empty->getConnectionsState ("Connections");
    EXPECT_EQ (none.getType().toString(), "Connections");
    EXPECT_EQ (none.getNumChildren(), 0);
}

TEST (SavedConnections, RestoreRecreatesTheConnectionsWhateverTheOrderOfChildren)
{
    Fixture f (false);
    f.graph->restoreConnectionsState (defaultSection());
    EXPECT_EQ (f.graph->getSortedConnections(), defaultConnections);
    EXPECT_TRUE (f.graph->getConnectionsState ("Connections").isEquivalentTo (defaultSection()));

    Fixture reversed (false);
    auto tree = defaultSection();
    // With the children named a, b, c, d, the first move gives d, a, b, c and the second d, c, a,
    // b. The connections to the output are therefore read before those to the compressor.
    tree.moveChild (3, 0, nullptr);
    tree.moveChild (3, 1, nullptr);
    reversed.graph->restoreConnectionsState (tree);
    EXPECT_EQ (reversed.graph->getSortedConnections(), defaultConnections);
}

TEST (SavedConnections, RestoreReplacesConnectionsNotInTheSection)
{
    Fixture f (true);
    // This connection is missing from the section, so it has to be gone afterwards. A restore that
    // merely added connections would leave it in place.
    f.graph->addConnection (2, midiChannelIndex, 3, midiChannelIndex, false);

    f.graph->restoreConnectionsState (defaultSection());
    EXPECT_EQ (f.graph->getSortedConnections(), defaultConnections);
}

TEST (SavedConnections, DamagedChildrenAreSkippedAndTheRestIsRestored)
{
    struct Case
    {
        const char* name;
        juce::ValueTree child;
    };
    const Case cases[] {
        { "source named ERROR", connectionChild ("ERROR", "0", "QRVTarvexCompressorNode_Main", "AudioIn0") },
        { "empty source name", connectionChild ("", "0", "QRVTarvexCompressorNode_Main", "AudioIn0") },
        { "node name in other case",
          connectionChild ("audioInputNode", "0", "QRVTarvexCompressorNode_Main", "AudioIn0") },
        { "unknown destination node", connectionChild ("AudioInputNode", "0", "Compressor", "AudioIn0") },
        { "type in other case",
          connectionChild ("AudioInputNode", "0", "QRVTarvexCompressorNode_Main", "AudioIn0", "connection") },
        { "unknown compressor input",
          connectionChild ("AudioInputNode", "0", "QRVTarvexCompressorNode_Main", "AudioIn7") },
        { "compressor input in case",
          connectionChild ("AudioInputNode", "0", "QRVTarvexCompressorNode_Main", "audioin0") },
        { "compressor output as number",
          connectionChild ("QRVTarvexCompressorNode_Main", "0", "AudioOutputNode", "0") },
        { "no properties at all", juce::ValueTree { GraphConnectionIds::Connection } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Starting fully connected makes the check stricter: the connection 1.0 -> 3.0 exists
        // beforehand and must disappear, because its child in the section is unusable.
        Fixture f (true);

        // The damaged child stands in for the first default connection (1.0 -> 3.0).
        auto tree = defaultSection();
        tree.removeChild (0, nullptr);
        // A child can belong to one tree only, so a copy is inserted and the table keeps its own.
        tree.addChild (c.child.createCopy(), 0, nullptr);

        EXPECT_NO_THROW (f.graph->restoreConnectionsState (tree));
        EXPECT_EQ (f.graph->getSortedConnections(),
                   (std::vector<GraphConnection> { { 1, 1, 3, 1 }, { 3, 0, 4, 0 }, { 3, 1, 4, 1 } }));
    }
}

TEST (SavedConnections, DecimalChannelTextReadsLikeTheCLibrary)
{
    struct Case
    {
        const char* text;
        int channel;
    };
    // Leading spaces and a plus sign are accepted, and reading stops at the first character that
    // is not a digit, so "1abc" gives 1. Text without digits gives channel 0 and is not rejected.
    const Case cases[] { { " 1", 1 }, { "1abc", 1 }, { "+1", 1 }, { "", 0 }, { "a", 0 }, { "-", 0 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        Fixture f (false);

        // With the output connection, so that the section leaves the compressor on the audio path.
        f.graph->restoreConnectionsState (
            section ({ connectionChild ("AudioInputNode", c.text, "QRVTarvexCompressorNode_Main", "AudioIn0"),
                       connectionChild ("QRVTarvexCompressorNode_Main", "AudioOut0", "AudioOutputNode", "0") }));

        EXPECT_EQ (f.graph->getSortedConnections(),
                   (std::vector<GraphConnection> { { 1, (juce::int32) c.channel, 3, 0 }, { 3, 0, 4, 0 } }));
    }
}

TEST (SavedConnections, RejectedConnectionIsStillRecordedOnTheCompressorInput)
{
    Fixture f (false);
    f.graph->restoreConnectionsState (
        section ({ connectionChild ("AudioInputNode", "5", "QRVTarvexCompressorNode_Main", "AudioIn0") }));

    EXPECT_TRUE (f.graph->getSortedConnections().empty());
    ASSERT_EQ (f.node->inputChannelRecords[0].peers.size(), 1u);
    EXPECT_EQ (f.node->inputChannelRecords[0].peers[0], (QRVProcessorNodeBase::ChannelPeer { 1, 5 }));
}

TEST (SavedConnections, SectionWithoutAUsableConnectionKeepsTheGraphAudible)
{
    const juce::ValueTree sections[] {
        juce::ValueTree(), // no section at all
        section ({}),      // an empty one
        section ({ connectionChild ("MidiOutputNode", "x", "Nowhere", "AudioIn0") }),
        section ({ connectionChild ("AudioInputNode", "5", "AudioOutputNode", "0") }), // only rejected ones
    };

    for (const auto& state : sections)
    {
        SCOPED_TRACE (state.toXmlString());
        Fixture f (true);
        // Prepared before the restore, so the block rendered below also shows that the graph stays
        // ready to play without another prepareToPlay.
        f.graph->prepareToPlay (44100.0, 64);

        EXPECT_NO_THROW (f.graph->restoreConnectionsState (state));
        EXPECT_EQ (f.graph->getSortedConnections(), defaultConnections);

        auto block = makeRamp (2, 64);
        const auto input = block;
        juce::MidiBuffer midi;
        f.graph->processBlock (block, midi);
        EXPECT_TRUE (buffersEqual (block, input));
    }
}

TEST (SavedConnections, RestoreReappliesTheStoredBypass)
{
    // The void value covers a state that lacks the property. It converts to false, so a missing
    // entry restores the node as not bypassed.
    for (const auto& stored : { juce::var (true), juce::var (false), juce::var() })
    {
        SCOPED_TRACE (stored.toString());
        Fixture f (true);
        f.graph->prepareToPlay (44100.0, 64);
        // Starting from the opposite makes the restore do the work: if it left the bypass alone,
        // the check below would fail for all three values.
        f.graph->setNodeBypassed (3, ! (bool) stored); // the opposite of what the state says

        if (stored.isVoid())
            f.node->stateTree.removeProperty (NodePropertyIds[0], nullptr);
        else
            f.node->stateTree.setProperty (NodePropertyIds[0], stored, nullptr);

        f.graph->restoreConnectionsState (defaultSection());

        const bool bypassed = (bool) stored;
        EXPECT_EQ ((bool) f.graph->findNode (3)->bypassed, bypassed);
        // Preparation follows the bypass: a node restored as bypassed ends up unprepared, and one
        // restored as live is prepared.
        EXPECT_EQ ((bool) f.node->prepared, ! bypassed);
    }
}

TEST (SavedConnections, RestoreRebuildsOnceAtItsEndOrAtTheCallersResume)
{
    Fixture f (true);
    f.graph->prepareToPlay (44100.0, 64);
    // A rebuild sets this flag, which the test uses to see when one happens. It is reset here so
    // that preparing the graph cannot be mistaken for it.
    f.graph->latencyChanged = false;

    f.graph->setRebuildEnabled (false);
    f.graph->restoreConnectionsState (defaultSection());
    // While rebuilding is disabled, the restore changes the connections but leaves the rebuild to
    // the caller. Enabling it again is what triggers the rebuild.
    EXPECT_FALSE (f.graph->latencyChanged);
    f.graph->setRebuildEnabled (true);
    // The exchange reads the flag and resets it in one step, so the next restore starts from
    // false.
    EXPECT_TRUE (f.graph->latencyChanged.exchange (false));

    f.graph->restoreConnectionsState (defaultSection());
    EXPECT_TRUE (f.graph->latencyChanged);
}

TEST (SavedConnections, SkippedChildrenAreNamedInTheLog)
{
    // The folder is reset before the logger is created, so the lines read later come from this
    // test.
    LogFileLines::resetProductFolder();
    FakeProcessorInterface fake;
    QRVGlobalInfo globalInfo (&fake);
    fake.globalInfo = &globalInfo;
    QRVLogger logger (&fake);
    fake.logger = &logger;

    auto graph = makeGraph (2, 2, &fake);
    buildDefaultGraph (*graph);

    auto tree = defaultSection();
    // One child names a channel the compressor lacks, the other a node that does not exist. Both
    // are skipped and logged while the four valid children before them are restored.
    tree.appendChild (connectionChild ("AudioInputNode", "0", "QRVTarvexCompressorNode_Main", "AudioIn7"), nullptr);
    tree.appendChild (connectionChild ("Sidechain", "0", "AudioOutputNode", "0"), nullptr);
    graph->restoreConnectionsState (tree);

    const auto log = LogFileLines::read().joinIntoString ("\n");
    EXPECT_TRUE (log.contains ("WARN") && log.contains ("AudioIn7")) << log;
    EXPECT_TRUE (log.contains ("Sidechain")) << log;
    EXPECT_EQ (graph->getSortedConnections(), defaultConnections);
}

namespace
{
    /** A graph with the default nodes and connections that logs to the product's log file. */
    struct LoggingFixture
    {
        // The order matters: the logger is built after the global info has been set on the fake
        // interface, and the graph comes last, when the interface can already offer the logger.
        LoggingFixture()
        {
            LogFileLines::resetProductFolder();
            globalInfo = std::make_unique<QRVGlobalInfo> (&fake);
            fake.globalInfo = globalInfo.get();
            logger = std::make_unique<QRVLogger> (&fake);
            fake.logger = logger.get();
            graph = makeGraph (2, 2, &fake);
            node = buildDefaultGraph (*graph);
        }

        // The graph goes first, while the logger is still alive to take its messages. The pointer
        // in the fake is then cleared, because the logger is destroyed before the fake.
        ~LoggingFixture()
        {
            graph.reset();
            fake.logger = nullptr;
        }

        /** The log lines that name the audio graph. */
        juce::StringArray graphLines() const
        {
            juce::StringArray lines;

            for (const auto& line : LogFileLines::read())
                if (line.contains ("Audio graph: "))
                    lines.add (line.fromFirstOccurrenceOf ("Audio graph: ", false, false));

            return lines;
        }

        FakeProcessorInterface fake;
        std::unique_ptr<QRVGlobalInfo> globalInfo;
        std::unique_ptr<QRVLogger> logger;
        std::unique_ptr<QRVAudioGraphManager> graph;
        TestNode* node = nullptr;
    };

    // Needs a graph that has been prepared. The comparison is exact, so it holds for a node that
    // passes its input on unchanged and without delay.
    bool passesTheSignal (QRVAudioGraphManager& graph)
    {
        auto block = makeRamp (2, 64);
        const auto input = block;
        juce::MidiBuffer midi;
        graph.processBlock (block, midi);
        return buffersEqual (block, input);
    }
}

TEST (SavedConnections, RepeatsCollapseAsTheyAreReadIntoOneConnectionAndOnePeerEach)
{
    LoggingFixture f;
    f.graph->prepareToPlay (44100.0, 64);

    // Every connection many times over, the repeats interleaved as a damaged list may hold them.
    constexpr int copies = 20000;
    juce::ValueTree tree { "Connections" };
    const auto defaults = defaultSection();

    for (int copy = 0; copy < copies; ++copy)
        for (const auto& child : defaults)
            tree.appendChild (child.createCopy(), nullptr);

    f.graph->restoreConnectionsState (tree);

    EXPECT_EQ (f.graph->getSortedConnections(), defaultConnections);

    // The compressor's own records must not grow with the repeats either: each channel keeps one
    // peer.
    for (const auto* records : { &f.node->inputChannelRecords, &f.node->outputChannelRecords })
        for (const auto& record : *records)
            EXPECT_EQ (record.peers.size(), 1u);

    EXPECT_TRUE (passesTheSignal (*f.graph));
    EXPECT_EQ (f.graphLines(),
               juce::StringArray ("skipped " + juce::String (4 * (copies - 1)) + " repeats of saved connections"));

    // What it saves is the list without the repeats.
    EXPECT_TRUE (f.graph->getConnectionsState ("Connections").isEquivalentTo (defaults));
}

TEST (SavedConnections, ASectionThatLeavesTheCompressorOffTheAudioPathKeepsThePresentConnections)
{
    struct Case
    {
        const char* name;
        juce::ValueTree section;
    };

    // A tree has one parent: each section gets children of its own.
    const auto in0 = [] { return connectionChild ("AudioInputNode", "0", "QRVTarvexCompressorNode_Main", "AudioIn0"); };
    const auto out0 = [] {
        return connectionChild ("QRVTarvexCompressorNode_Main", "AudioOut0", "AudioOutputNode", "0");
    };
    // Each section lacks a usable link on one side of the compressor at least. In the third, audio
    // runs straight from input to output and nothing feeds the compressor; in the last, the
    // feeding connection names channel 5, which the input does not have.
    const Case cases[] {
        { "input only",
          section ({ in0(), connectionChild ("AudioInputNode", "1", "QRVTarvexCompressorNode_Main", "AudioIn1") }) },
        { "output only", section ({ out0() }) },
        { "around the compressor",
          section ({ connectionChild ("AudioInputNode", "0", "AudioOutputNode", "0"), out0() }) },
        { "MIDI only",
          section ({ connectionChild ("MidiInputNode", "4096", "QRVTarvexCompressorNode_Main", "MidiChannelIndex") }) },
        { "input through a rejected channel",
          section ({ connectionChild ("AudioInputNode", "5", "QRVTarvexCompressorNode_Main", "AudioIn0"), out0() }) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        LoggingFixture f;
        f.graph->prepareToPlay (44100.0, 64);

        EXPECT_NO_THROW (f.graph->restoreConnectionsState (c.section));
        EXPECT_EQ (f.graph->getSortedConnections(), defaultConnections);
        EXPECT_TRUE (passesTheSignal (*f.graph));

        const auto lines = f.graphLines();
        // Exactly one line is expected, also for the section whose connection is rejected. The
        // assertion also guards the access to lines[0].
        ASSERT_EQ (lines.size(), 1) << lines.joinIntoString ("\n");
        EXPECT_EQ (lines[0],
                   "the saved connections leave node 3 unconnected from the audio input or output; the present "
                   "connections stay");
    }

    // A section that keeps the compressor on the path in one channel only is taken as it is.
    LoggingFixture f;
    // One channel in and one out are enough for the section to be accepted, so the connections of
    // the second channel are dropped and nothing is logged.
    f.graph->restoreConnectionsState (section ({ in0(), out0() }));
    EXPECT_EQ (f.graph->getSortedConnections(), (std::vector<GraphConnection> { { 1, 0, 3, 0 }, { 3, 0, 4, 0 } }));
    EXPECT_TRUE (f.graphLines().isEmpty());
}
