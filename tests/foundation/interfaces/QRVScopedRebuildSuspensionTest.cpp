#include <gtest/gtest.h>

#include "foundation/interfaces/QRVScopedRebuildSuspension.h"
#include "tests/graph/GraphTestNodes.h"

#include <stdexcept>

// Rebuilds held by nested guards come back once the outer one has gone, also when a scope is left
// by an exception, and the edits made meanwhile are rebuilt then.
TEST (ScopedRebuildSuspension, HoldsRebuildsUntilTheLastGuardGoesHoweverItsScopeIsLeft)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 128);

    {
        const QRVScopedRebuildSuspension outer { *graph };
        EXPECT_TRUE (graph->areRebuildsSuspended());

        EXPECT_THROW (([&] {
                          const QRVScopedRebuildSuspension inner { *graph };
                          graph->removeConnectionsTo (4, 0);
                          graph->removeConnectionsTo (4, 1);
                          throw std::runtime_error ("left in the middle");
                      }()),
                      std::runtime_error);

        // The inner guard's end is its own: the outer one still holds, the old sequence renders.
        EXPECT_TRUE (graph->areRebuildsSuspended());
        auto block = makeRamp (2, 128);
        juce::MidiBuffer midi;
        graph->processBlock (block, midi);
        EXPECT_FALSE (isSilent (block));
    }

    EXPECT_FALSE (graph->areRebuildsSuspended());

    // Rebuilt on this (the message) thread as the last guard went: the output is disconnected.
    auto block = makeRamp (2, 128);
    juce::MidiBuffer midi;
    graph->processBlock (block, midi);
    EXPECT_TRUE (isSilent (block));
    EXPECT_GT (node->processCount.load(), 0);
}
