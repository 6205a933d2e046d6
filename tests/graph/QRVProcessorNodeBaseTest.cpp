/*
 * Checks the protocol a node follows around its audio blocks: which hooks run, in which order and
 * how often. The counting node records its hook calls, and takeCalls() returns and clears that
 * record, so each expectation covers only what happened since the previous one. Flags raised
 * between blocks are collected and turned into hook calls by the next prepared block. The
 * remaining tests cover the initial state tree, the smoothing length and the meter values, the
 * last two on the base class or the real compressor node.
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include "tests/graph/CountingNode.h"
#include "tests/graph/NodeTestHost.h"

#include "constants/MeterIds.h"
#include "constants/NodePropertyIds.h"
#include "graph/QRVNodeHandler_Parameters.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace
{
    struct CountingHost : public ::testing::Test
    {
        NodeTestHost host { [] (QRVProcessorInterface* p) { return std::make_unique<CountingNode> (p); } };
        // Taken from host, so it has to be declared after it. The cast is valid because the
        // factory above makes a CountingNode.
        CountingNode& node = static_cast<CountingNode&> (*host.node);
        juce::AudioBuffer<float> buffer { 2, 64 };
        juce::MidiBuffer midi;

        void runBlock() { node.processBlock (buffer, midi); }

        /** Prepared, first block done, calls so far forgotten. */
        void startRunning()
        {
            host.prepare (48000.0, 64);
            runBlock();
            node.takeCalls();
        }
    };
}

// A block never prepares its node (that allocates): a block of a node nobody prepared runs none of
// the protocol and asks nothing of the graph, and the flags it finds wait for the first block
// after the node has been prepared.
TEST_F (CountingHost, ABlockOfAnUnpreparedNodePreparesNothingAndLeavesItsFlagsToThePreparedBlocks)
{
    runBlock();

    EXPECT_EQ (host.prepareNodeCalls, 0);
    EXPECT_FALSE (node.prepared.load());
    EXPECT_THAT (node.takeCalls(), IsEmpty());

    host.prepare (44100.0, 64);
    EXPECT_EQ (node.getSampleRate(), 44100.0);
    EXPECT_THAT (node.takeCalls(), ElementsAre ("firstPrepare"));

    runBlock();
    // The snap and push that the unprepared block left waiting happen here, ahead of the first
    // advance; the block after this one only advances.
    EXPECT_THAT (node.takeCalls(), ElementsAre ("snap", "push", "advance 64"));

    runBlock();
    EXPECT_EQ (host.prepareNodeCalls, 1);
    EXPECT_THAT (node.takeCalls(), ElementsAre ("advance 64"));
}

TEST_F (CountingHost, FlagsRaisedBetweenBlocksBecomeHookCallsInProtocolOrder)
{
    startRunning();

    // States 0 and 1 raise separate flags and the second does not cancel the first, so the next
    // block answers both. The stop hook comes last, after the block has been advanced.
    node.playStateChanged (0);
    node.playStateChanged (1);
    node.reset();
    node.reset();
    node.unbypassed = true;
    host.playheadJumped = true;
    runBlock();

    // Two resets and an un-bypass make one handleReset, with the host's answer about the jump.
    EXPECT_THAT (node.takeCalls(), ElementsAre ("snap", "push", "reset(jumped)", "advance 64", "stopped"));

    // The host still reports a jump, yet no reset follows: the jump is only passed along with a
    // reset that something else asked for.
    runBlock();
    EXPECT_THAT (node.takeCalls(), ElementsAre ("advance 64"));
}

TEST_F (CountingHost, PlayStatesOtherThanStartAndStopAreIgnored)
{
    startRunning();

    node.playStateChanged (2);
    node.playStateChanged (-1);

    EXPECT_FALSE (node.transportStarted.load());
    EXPECT_FALSE (node.transportStopped.load());
    runBlock();
    EXPECT_THAT (node.takeCalls(), ElementsAre ("advance 64"));
}

TEST_F (CountingHost, FirstPrepareRunsOnceUntilItsFlagIsCleared)
{
    host.prepare (48000.0, 64);
    // The node is released and prepared again at another rate, but the hook stays silent because
    // its flag outlives the release.
    host.prepare (96000.0, 64);
    EXPECT_THAT (node.takeCalls(), ElementsAre ("firstPrepare"));

    node.firstPrepareDone = false;
    host.prepare (48000.0, 64);
    EXPECT_THAT (node.takeCalls(), ElementsAre ("firstPrepare"));
}

TEST_F (CountingHost, BypassedBlockReleasesAPreparedNodeOnceAndPassesTheBlock)
{
    host.prepare (48000.0, 64);

    // The channels carry different values at nearly every sample, so a cleared, scaled or swapped
    // channel would show up.
    for (int i = 0; i < 64; ++i)
        buffer.setSample (0, i, (float) i), buffer.setSample (1, i, (float) -i);

    juce::AudioBuffer<float> before (buffer);

    node.processBlockBypassed (buffer, midi);
    // The first call finds the node prepared and releases it. By the second the flag is already
    // clear, so the count stays at 1.
    node.processBlockBypassed (buffer, midi);

    EXPECT_EQ (host.releaseNodeCalls, 1);
    EXPECT_FALSE (node.prepared.load());
    EXPECT_THAT (node.takeCalls(), ElementsAre ("firstPrepare"));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), before.getSample (ch, i));
}

TEST_F (CountingHost, StateTreeStartsWithTheDefaultSubPresetOnly)
{
    EXPECT_EQ (node.stateTree.getType().toString(), "CountingNode_Main");
    EXPECT_EQ (node.stateTree.getNumProperties(), 1);
    EXPECT_EQ (node.stateTree.getProperty (NodePropertyIds[1]).toString(), "DEFAULT");
    EXPECT_FALSE (node.stateTree.hasProperty (NodePropertyIds[0]));
    EXPECT_EQ (node.inputChannelRecords.size(), 2u);
    EXPECT_EQ (node.outputChannelRecords.size(), 2u);
}

//==================================================================================================
TEST (QRVProcessorNodeBase, SmoothingLengthIsOneHostBlockAtTheNodeRate)
{
    // The length is hostBlock * nodeRate / hostRate - 1: 512 samples at 44100 are 1024 at 88200,
    // which gives 1023 steps. A host rate or block size of zero gives 0, with no division by zero
    // and no negative length.
    struct Row
    {
        int hostBlock;
        double hostRate, nodeRate;
        int expected;
    };
    // clang-format off
    const Row rows[] {
        { 512, 44100.0, 44100.0, 511 },
        { 512, 44100.0, 88200.0, 1023 },
        { 512, 44100.0, 176400.0, 2047 },
        { 256, 48000.0, 48000.0, 255 },
        { 480, 48000.0, 96000.0, 959 },
        { 512, 0.0, 48000.0, 0 },
        { 0, 48000.0, 48000.0, 0 },
    };
    // clang-format on

    for (const auto& row : rows)
        EXPECT_EQ (QRVProcessorNodeBase::smoothingLengthFor (row.hostBlock, row.hostRate, row.nodeRate), row.expected)
            << row.hostBlock << " at " << row.hostRate << " -> " << row.nodeRate;
}

TEST (QRVProcessorNodeBase, PrepareRetimesEveryParameterAndSnapsIt)
{
    NodeTestHost host;
    auto& handler = *host.node->parameterHandler;

    host.setParameter (0, 0.25f);
    // The node's own block size of 256 plays no part in the ramp length; only the host's 512
    // samples and the two rates do.
    host.prepare (44100.0, 512, 88200.0, 256);

    // Snapped: the value is there at once, without a ramp.
    EXPECT_EQ (handler.readValue (0), 0.25f);

    // One host block at the node's rate: 1023 steps.
    host.setParameter (0, 1.0f);
    // 1022 of the 1023 steps leave the value just short of its target, and the single step after
    // that must land on it exactly.
    EXPECT_LT (handler.advanceValue (0, 1022), 1.0f);
    EXPECT_EQ (handler.advanceValue (0, 1), 1.0f);
}

TEST (QRVProcessorNodeBase, OutputValuesReadWithoutInsertingAndStartAtZero)
{
    NodeTestHost host;

    // The node has been neither prepared nor run, so a meter has to read as 0 before the first
    // block.
    EXPECT_EQ (host.node->getOutputValue (MeterIds::OUTPUT_AMP_LEFT), 0.0f);
    EXPECT_EQ (host.node->getOutputValue (MeterIds::OUTPUT_AMP_RIGHT), 0.0f);
    EXPECT_EQ (host.node->getOutputValue (MeterIds::INPUT_AMP_LEFT), 0.0f);
}
