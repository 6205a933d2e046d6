#include <gtest/gtest.h>

#include "graph/QRVScopedNodeSuspension.h"
#include "tests/graph/GraphTestNodes.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <thread>

using namespace CorvaneAudio;

namespace
{
    /** Renders one 128-sample stereo ramp through the graph and returns the block. */
    juce::AudioBuffer<float> renderRamp (QRVAudioGraphManager& graph)
    {
        auto block = makeRamp (2, 128);
        juce::MidiBuffer midi;
        graph.processBlock (block, midi);
        return block;
    }
}

/*
    Edits from the message thread and state restores and re-prepares from a host thread while the
    audio thread renders without pause. Under ThreadSanitizer (tools/tsan.sh) this checks that
    connection edits, rebuilds and rendering never race; in the ordinary build it checks that
    nothing crashes, deadlocks or stays silent.
*/
TEST (ConcurrentGraphEdits, EditsRestoresAndPreparesWhileRendering)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 128);
    const auto savedConnections = graph->getConnectionsState ("Connections");

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, 128);
        juce::MidiBuffer midi;

        while (! stop)
        {
            // What the processor does before every block.
            if (graph->rebuildRequested.exchange (false))
                graph->triggerRebuild();

            graph->latencyChanged.exchange (false);

            block.clear();
            block.setSample (0, 0, 1.0f);
            graph->processBlock (block, midi);
            ++blocks;
        }
    });

    std::thread host ([&] {
        for (int i = 0; ! stop; ++i)
        {
            if (i % 3 == 0)
            {
                graph->setRebuildEnabled (false);
                graph->restoreConnectionsState (savedConnections);
                graph->setRebuildEnabled (true);
            }
            else
            {
                graph->prepareToPlay (44100.0, i % 2 == 0 ? 128 : 64);
            }

            graph->getConnectionsState ("Connections");
            juce::Thread::sleep (1);
        }
    });

    // The edits go on until the audio thread has rendered beside them, however loaded the machine
    // is: no block in the end means one that never returned, not a thread that was not run yet.
    const auto start = juce::Time::getMillisecondCounter();
    const auto editing = [&] {
        const auto elapsed = juce::Time::getMillisecondCounter() - start;
        return elapsed < 60000 && (elapsed < 400 || blocks.load() < 16);
    };

    for (int i = 0; editing(); ++i)
    {
        switch (i % 5)
        {
            case 0: graph->removeConnection (3, 0, 4, 0, true); break;
            case 1: graph->addConnection (3, 0, 4, 0, true); break;
            case 2: graph->setNodeBypassed (3, (i / 5) % 2 == 0); break;
            case 3: graph->restoreConnectionsState (savedConnections); break;
            default: graph->requestRebuild(); break;
        }

        TestEnvironment::pumpMessagesFor (1);
    }

    stop = true;
    audio.join();
    host.join();

    EXPECT_GT (blocks.load(), 0);

    // Whatever order the edits ended in, the default graph renders audibly again.
    graph->setNodeBypassed (3, false);
    graph->restoreConnectionsState (savedConnections);
    graph->prepareToPlay (44100.0, 128);

    auto block = makeRamp (2, 128);
    const auto input = block;
    juce::MidiBuffer midi;
    graph->processBlock (block, midi);
    EXPECT_TRUE (buffersEqual (block, input));
}

// The node's processBlock here takes no lock of its own: the render alone must make a suspending
// call wait for the block in progress, and no block may start once that call has returned.
TEST (ConcurrentGraphEdits, SuspendingANodeWaitsForItsBlockInProgress)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 128);
    juce::WaitableEvent blockEntered, blockMayFinish;
    std::atomic<bool> holdBlock { true };

    node->onProcess = [&] {
        if (holdBlock.exchange (false))
        {
            blockEntered.signal();
            blockMayFinish.wait (10000);
        }
    };

    std::thread audio ([&] {
        auto block = makeRamp (2, 128);
        juce::MidiBuffer midi;
        graph->processBlock (block, midi);
    });

    EXPECT_TRUE (blockEntered.wait (10000));

    std::atomic<bool> suspendReturned { false };
    std::thread suspender ([&] {
        node->suspendProcessing (true);
        suspendReturned = true;
    });

    juce::Thread::sleep (50);
    EXPECT_FALSE (suspendReturned.load());

    blockMayFinish.signal();
    audio.join();
    suspender.join();
    EXPECT_TRUE (suspendReturned.load());

    const int calls = node->processCount;
    EXPECT_TRUE (isSilent (renderRamp (*graph)));
    EXPECT_EQ (node->processCount, calls);
}

// A render hold is what a state load takes instead of suspendProcessing: it must come back while
// the node's block is still held in progress (a starved audio thread), and the blocks after that
// one must leave the node silent and uncalled until the hold is released.
TEST (ConcurrentGraphEdits, HoldingANodeNeverWaitsForItsBlockInProgress)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 128);
    juce::WaitableEvent blockEntered, blockMayFinish, holdTaken, holdMayEnd;
    std::atomic<bool> holdBlock { true }, blockFinished { false };

    node->onProcess = [&] {
        if (holdBlock.exchange (false))
        {
            blockEntered.signal();
            blockMayFinish.wait (-1);
        }
    };

    std::thread audio ([&] {
        auto block = makeRamp (2, 128);
        juce::MidiBuffer midi;
        graph->processBlock (block, midi);
        blockFinished = true;
    });

    ASSERT_TRUE (blockEntered.wait (-1));

    std::thread holder ([&] {
        const QRVScopedNodeSuspension hold { *node };
        holdTaken.signal();
        holdMayEnd.wait (-1);
    });

    // Only a hold that waits for the block would keep this from returning; the block is let go
    // after, either way, so that a fault fails here rather than hanging.
    const auto tookHold = holdTaken.wait (60000);
    EXPECT_TRUE (tookHold) << "the hold waited for the block in progress";
    EXPECT_FALSE (blockFinished.load());

    blockMayFinish.signal();
    audio.join();

    const int calls = node->processCount;
    EXPECT_TRUE (isSilent (renderRamp (*graph)));
    EXPECT_EQ (node->processCount, calls);

    holdMayEnd.signal();
    holder.join();

    EXPECT_FALSE (isSilent (renderRamp (*graph)));
    EXPECT_EQ (node->processCount, calls + 1);
}
