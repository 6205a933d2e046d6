#include <gtest/gtest.h>

#include "tests/graph/GraphTestNodes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/graph/SelfReleasingGraph.h"

using namespace CorvaneAudio;

TEST (GraphRebuild, BypassParameterOverridesTheGraphFlag)
{
    for (const float value : { 0.5f, std::numeric_limits<float>::quiet_NaN(), 0.0f })
    {
        SCOPED_TRACE (value);
        auto graph = makeGraph();
        auto* node = buildDefaultGraph (*graph);
        FixedBypassParameter parameter (value);
        node->bypassParameter = &parameter;

        // The graph flag says the opposite of what the parameter says; the parameter decides.
        graph->findNode (3)->bypassed = (value == 0.0f);
        graph->prepareToPlay (44100.0, 64);

        const bool bypassed = ! (value == 0.0f);
        EXPECT_EQ (node->prepareCount, bypassed ? 0 : 1);

        rendersInput (*graph);
        EXPECT_EQ (node->bypassedCount, bypassed ? 1 : 0);
        EXPECT_EQ (node->processCount, bypassed ? 0 : 1);

        graph->releaseResources();
        node->bypassParameter = nullptr;
    }
}

TEST (GraphRebuild, NodesAreReleasedOnlyWhenTheSettingsChange)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);

    graph->prepareToPlay (44100.0, 64);
    graph->prepareToPlay (44100.0, 64);
    EXPECT_EQ (node->prepareCount, 1);
    EXPECT_EQ (node->releaseCount, 0);

    graph->prepareToPlay (44100.0, 128);
    EXPECT_EQ (node->releaseCount, 1);
    EXPECT_EQ (node->prepareCount, 2);
    EXPECT_EQ (node->preparedBlockSize, 128);
    EXPECT_TRUE (rendersInput (*graph, 128));
}

// A prepare while a load suspends the rebuilds leaves the graph without a sequence for its
// settings, whether they changed or not: its blocks are cleared, as an unprepared graph's are, and
// never passed on untouched, until the resume rebuilds for the settings that arrived meanwhile.
TEST (GraphRebuild, SuspendedPrepareLeavesTheGraphSilentUntilTheResume)
{
    for (const double rate : { 44100.0, 48000.0 })
    {
        SCOPED_TRACE (rate);
        auto graph = makeGraph();
        auto* node = buildDefaultGraph (*graph);
        graph->prepareToPlay (44100.0, 64);
        ASSERT_TRUE (graph->isGraphPrepared());

        graph->setRebuildEnabled (false);
        graph->prepareToPlay (rate, 64);
        EXPECT_FALSE (graph->isGraphPrepared());
        EXPECT_EQ (graph->getLifeState(), GraphLife::State::unbuilt);
        EXPECT_TRUE (rendersSilence (*graph));

        // Only new settings release the node.
        EXPECT_EQ (node->releaseCount, rate == 44100.0 ? 0 : 1);

        graph->setRebuildEnabled (true);
        EXPECT_TRUE (graph->isGraphPrepared());
        EXPECT_TRUE (rendersInput (*graph));
    }
}

TEST (GraphRebuild, FirstPrepareWhileSuspendedRebuildsOnResume)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);

    graph->setRebuildEnabled (false);
    graph->prepareToPlay (44100.0, 64);
    EXPECT_TRUE (rendersSilence (*graph));

    graph->setRebuildEnabled (true);
    EXPECT_EQ (node->prepareCount, 1);
    EXPECT_TRUE (rendersInput (*graph));
}

TEST (GraphRebuild, SuspensionCounterNestsAndAnUnpairedResumeAlsoBlocks)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);
    graph->latencyChanged = false;

    graph->setRebuildEnabled (false);
    graph->setRebuildEnabled (false);
    graph->setRebuildEnabled (true);
    EXPECT_FALSE (graph->latencyChanged);
    graph->setRebuildEnabled (true);
    EXPECT_TRUE (graph->latencyChanged.exchange (false));

    graph->setRebuildEnabled (true); // counter +1: blocks rebuilds too
    graph->triggerRebuild();
    EXPECT_FALSE (graph->latencyChanged);
    graph->setRebuildEnabled (false);
    EXPECT_TRUE (graph->latencyChanged);
}

namespace
{
    /** A graph prepared at 44.1 kHz and 64 samples while a load suspended the rebuilds, which a
        host's thread then resumed: the rebuild for the settings waits for the message thread. */
    std::unique_ptr<QRVAudioGraphManager> makeUnbuiltGraph (TestNode*& node)
    {
        auto graph = makeGraph();
        node = buildDefaultGraph (*graph);
        graph->setRebuildEnabled (false);
        graph->prepareToPlay (44100.0, 64);
        std::thread host ([&] { graph->setRebuildEnabled (true); });
        host.join();
        return graph;
    }
}

TEST (GraphRebuild, MessageThreadBlockOnAnUnbuiltGraphRebuildsAndRenders)
{
    TestNode* node = nullptr;
    auto graph = makeUnbuiltGraph (node);
    ASSERT_EQ (graph->getLifeState(), GraphLife::State::unbuilt);
    ASSERT_TRUE (graph->isRebuildPending());

    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    EXPECT_TRUE (rendersInput (*graph, 64));
    EXPECT_TRUE (graph->isGraphPrepared());
    EXPECT_EQ (node->prepareCount, 1);
}

TEST (GraphRebuild, RealtimeBlockOffTheMessageThreadOnAnUnpreparedGraphIsSilent)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);

    bool silent = false;
    std::thread audio ([&] { silent = rendersSilence (*graph); });
    audio.join();

    EXPECT_TRUE (silent);
    EXPECT_FALSE (graph->isGraphPrepared());
}

TEST (GraphRebuild, ClearOnAPreparedGraphRebuildsIntoAnEmptySequence)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph, 12);
    graph->prepareToPlay (44100.0, 64);
    EXPECT_EQ (graph->getLatencySamples(), 12);
    graph->latencyChanged = false;

    graph->clear();
    EXPECT_TRUE (graph->latencyChanged);
    EXPECT_EQ (graph->getLatencySamples(), 0);
    ASSERT_NE (graph->getActiveSequence(), nullptr);
    EXPECT_TRUE (graph->getActiveSequence()->getOps().isEmpty());

    // Clearing an empty graph triggers nothing.
    graph->latencyChanged = false;
    graph->clear();
    EXPECT_FALSE (graph->latencyChanged);
}

TEST (GraphRebuild, EditsOffTheMessageThreadRebuildThereLater)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);
    graph->latencyChanged = false;

    std::thread host ([&] { graph->removeConnection (3, 0, 4, 0, true); });
    host.join();

    EXPECT_FALSE (graph->latencyChanged); // posted, not run on the editing thread
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return graph->latencyChanged.load(); }));
    EXPECT_TRUE (rendersSilence (*graph)); // the compressor no longer reaches the output
}

// An edit on the message thread rebuilds there at once, while the audio thread may be inside a
// block for as long as the machine keeps it there: the rebuild must come back without waiting
// for that block, which ends on the sequence it began with, and the next block renders the new
// one. The block is held inside the node until the edit has returned (or for 60 s, so that a
// rebuild that waits fails here rather than hanging).
TEST (GraphRebuild, AnEditOnTheMessageThreadNeverWaitsForABlockUnderWay)
{
    ASSERT_TRUE (juce::MessageManager::existsAndIsCurrentThread());

    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);

    juce::WaitableEvent blockEntered, blockMayFinish, editReturned;
    std::atomic<bool> holdBlock { true };
    node->onProcess = [&] {
        if (holdBlock.exchange (false))
        {
            blockEntered.signal();
            blockMayFinish.wait (-1);
        }
    };

    bool heldBlockRenderedInput = false;
    std::thread audio ([&] { heldBlockRenderedInput = rendersInput (*graph); });
    blockEntered.wait (-1);

    bool returnedWhileHeld = false;
    std::thread watchdog ([&] {
        returnedWhileHeld = editReturned.wait (60000);
        blockMayFinish.signal();
    });

    graph->removeConnection (3, 0, 4, 0, true);
    editReturned.signal();
    watchdog.join();
    audio.join();

    EXPECT_TRUE (returnedWhileHeld) << "the rebuild waited for the block under way";
    EXPECT_TRUE (heldBlockRenderedInput) << "the block under way lost the sequence it began with";
    EXPECT_TRUE (rendersSilence (*graph)) << "the next block did not render the rebuilt sequence";
    EXPECT_TRUE (graph->isGraphPrepared());

    // A second edit, with the first rebuild's replaced sequence still to be freed, is installed
    // at once and frees it.
    graph->addConnection (3, 0, 4, 0, true);
    EXPECT_TRUE (rendersInput (*graph));
}

TEST (GraphRebuild, OfflineBlockWaitsABoundedTimeForASuspendedRebuild)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);
    graph->setNonRealtime (true);

    graph->setRebuildEnabled (false);
    graph->prepareToPlay (44100.0, 64);

    // Nothing resumes the rebuilds: the offline block gives up and comes back cleared, and so
    // does the next, which remembers the give-up rather than waiting for the same suspension again.
    bool silent = false, stillSilent = false;
    std::thread offline ([&] {
        silent = rendersSilence (*graph);
        stillSilent = rendersSilence (*graph);
    });
    offline.join();
    EXPECT_TRUE (silent);
    EXPECT_TRUE (stillSilent);

    // On a graph whose blocks have not given up yet, the suspension ends while an offline block
    // waits: that block renders.
    graph = makeGraph();
    buildDefaultGraph (*graph);
    graph->setNonRealtime (true);
    graph->setRebuildEnabled (false);
    graph->prepareToPlay (44100.0, 64);

    std::atomic<bool> started { false };
    bool rendered = false;
    std::thread waiting ([&] {
        started = true;
        rendered = rendersInput (*graph);
    });

    while (! started)
        std::this_thread::yield();

    graph->setRebuildEnabled (true);
    waiting.join();
    EXPECT_TRUE (rendered);
}

// An offline block runs a rebuild still to come on its own thread, and looks again at once only
// when one ran. While rebuilds are suspended (a preset load under way) none can run: the rebuild
// asked for before the suspension stays to come, and the block is told that nothing ran.
TEST (GraphRebuild, RebuildPendingHereRunsNoneAndSaysSoWhileRebuildsAreSuspended)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);

    std::thread host ([&] { graph->removeConnection (3, 0, 4, 0, true); });
    host.join();
    ASSERT_TRUE (graph->isRebuildPending());

    graph->setRebuildEnabled (false);
    graph->latencyChanged = false;

    bool ran = true;
    std::thread offline ([&] { ran = graph->rebuildPendingHere(); });
    offline.join();

    EXPECT_FALSE (graph->latencyChanged) << "a rebuild ran while rebuilds were suspended";
    EXPECT_FALSE (ran) << "reported a rebuild that did not run";

    // The rebuild comes once the suspension ends.
    graph->setRebuildEnabled (true);
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return graph->latencyChanged.load(); }));
    EXPECT_TRUE (rendersSilence (*graph));
}

TEST (GraphRebuild, OfflineBlockOnAnUnbuiltGraphRebuildsOnTheRenderingThread)
{
    TestNode* node = nullptr;
    auto graph = makeUnbuiltGraph (node);
    graph->setNonRealtime (true);

    bool rendered = false;
    std::thread offline ([&] { rendered = rendersInput (*graph, 64); });
    offline.join();
    EXPECT_TRUE (rendered);
    EXPECT_TRUE (graph->isGraphPrepared());
}

TEST (GraphRebuild, ReleaseResourcesSilencesUntilTheNextPrepare)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);
    graph->releaseResources();

    EXPECT_EQ (node->releaseCount, 1);
    EXPECT_FALSE (graph->isGraphPrepared());

    bool silent = false;
    std::thread audio ([&] { silent = rendersSilence (*graph); });
    audio.join();
    EXPECT_TRUE (silent);

    graph->prepareToPlay (44100.0, 64);
    EXPECT_TRUE (rendersInput (*graph));
}

// A rebuild asked for off the message thread and delivered there after the host released the
// graph would prepare every node again and install a sequence that the next block renders: the
// graph stays released, and its blocks silent, until the next prepareToPlay, which rebuilds with
// the edit.
TEST (GraphRebuild, ARebuildDeliveredAfterReleaseResourcesLeavesTheGraphReleased)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);

    std::thread host ([&] { graph->removeConnection (3, 0, 4, 0, true); });
    host.join();
    ASSERT_TRUE (graph->isRebuildPending());

    graph->releaseResources();
    const auto prepares = node->prepareCount.load();
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return ! graph->isRebuildPending(); }));

    EXPECT_FALSE (graph->isGraphPrepared()) << "the delivered rebuild installed a sequence";
    EXPECT_EQ (node->prepareCount.load(), prepares) << "the delivered rebuild prepared the node again";

    bool silent = false;
    std::thread audio ([&] { silent = rendersSilence (*graph); });
    audio.join();
    EXPECT_TRUE (silent);

    graph->prepareToPlay (44100.0, 64);
    EXPECT_TRUE (rendersSilence (*graph)); // the edit made before the release holds
}

// The bypass switched off while the audio thread renders the node bypassed: a block that comes
// between the switch's look at the node and the new bypass value reaching the node asks, in its
// bypassed block, for the node's release. The node, left prepared by a release tried while a
// block rendered it, or prepared again by the switch, must still process once the switch has
// returned, also after the release asked for has been delivered.
TEST (GraphRebuild, ABypassSwitchedOffBesideABypassedBlockLeavesTheNodeProcessing)
{
    for (const bool releaseTriedDuringABlock : { true, false })
    {
        SCOPED_TRACE (releaseTriedDuringABlock);

        SelfReleasingGraph rig;
        auto& graph = rig.graph;
        auto* node = rig.node;

        if (releaseTriedDuringABlock)
            rig.holdABlock (node->onProcess, [&] { graph->setNodeBypassed (3, true); });
        else
            graph->setNodeBypassed (3, true);

        node->bypass.beforeSet = [&] (float v) {
            if (v == 0.0f)
            {
                std::thread audio ([&] { rendersInput (*graph); });
                audio.join();
            }
        };
        graph->setNodeBypassed (3, false);
        node->bypass.beforeSet = nullptr;
        TestEnvironment::pumpMessagesFor (3 * QRVAsyncNotifier::pollIntervalMs);

        const char* heard = nullptr;
        EXPECT_TRUE (rendersHalved (*graph, heard))
            << "the node did not process after its bypass was switched off: " << heard;
    }
}

// A release tried while a block renders the node fails. The node must still be released once no
// block renders it, also when no later block comes to ask again: the host stopped calling, or an
// offline render ended. The try that meets the block is the bypass switch's own, or the one a
// bypassed block asked for, delivered while that block is still under way.
TEST (GraphRebuild, ABypassedNodeWhoseReleaseMetABlockIsReleasedWithoutAnotherBlock)
{
    for (const bool theAskedForReleaseMeetsABlock : { false, true })
    {
        SCOPED_TRACE (theAskedForReleaseMeetsABlock);

        SelfReleasingGraph rig;
        auto& graph = rig.graph;
        auto* node = rig.node;

        rig.holdABlock (node->onProcess, [&] { graph->setNodeBypassed (3, true); });

        // The block that asks may find a delivery already due; on a busy machine the delivery
        // may also come only after the block: the row then checks no more than the first.
        if (theAskedForReleaseMeetsABlock)
            rig.holdABlock (node->onBypassedBlock,
                            [&] { TestEnvironment::pumpMessagesFor (3 * QRVAsyncNotifier::pollIntervalMs); });

        EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return ! node->prepared.load(); }, 5000))
            << "the bypassed node stayed prepared with no block rendering it";
        EXPECT_FALSE (graph->findNode (3)->processorPrepared.load());
        EXPECT_TRUE (rendersInput (*graph)) << "a released bypassed node passes its input on";
    }
}
