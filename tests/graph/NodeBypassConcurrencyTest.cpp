#include <gtest/gtest.h>

#include "foundation/services/QRVAsyncNotifier.h"
#include "tests/graph/SelfReleasingGraph.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEnvironment.h"

#include <atomic>
#include <functional>
#include <string>
#include <thread>

/*
    A processing node's bypass, switched by each route a plug-in built on the framework meets: the
    host writing the node's bypass parameter (on the audio thread, between blocks, as a VST3 host's
    parameter changes arrive), an editor writing it in a gesture on the message thread, and the
    graph manager's setNodeBypassed. Whatever the route, the node is released while bypassed and
    heard again once switched back, and the audio thread never prepares, allocates or waits for it.

    The bound a row states is counted in blocks and in the message thread's polls, never in time:
    between two blocks the test lets the message thread deliver what the graph asked of it (one
    poll), and a block that asked for nothing leaves nothing to deliver.
*/

namespace NodeBypassRoutes
{
    constexpr int bypassGuardMs = 60000;

    /** A SelfReleasingNode whose bypass is a real parameter of the processor's, as a node of a
        plug-in exposes it to the host and the editor. */
    class ParameterBypassedNode : public SelfReleasingNode
    {
    public:
        explicit ParameterBypassedNode (QRVProcessorInterface* processorInterface)
            : SelfReleasingNode (processorInterface)
        {
            addParameter (bypassParameter = new juce::AudioParameterBool ({ "bypass", 1 }, "Bypass", false));
        }

        juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

        void prepareToPlay (double sampleRate, int maximumBlockSize) override
        {
            if (onPrepare != nullptr)
                onPrepare();

            SelfReleasingNode::prepareToPlay (sampleRate, maximumBlockSize);
        }

        juce::AudioParameterBool* bypassParameter = nullptr;
        /** Runs at the start of every prepareToPlay when set. */
        std::function<void()> onPrepare;
    };

    struct BypassRig
    {
        BypassRig()
        {
            processorInterface.graph = graph.get();
            auto owned = std::make_unique<ParameterBypassedNode> (&processorInterface);
            node = owned.get();
            buildProcessingGraph (*graph, std::move (owned));
            graph->prepareToPlay (44100.0, 64);
        }

        bool isPrepared() const { return graph->findNode (3)->processorPrepared.load(); }

        /** Renders one block on a thread of its own, as the host's audio thread, after `before`
            (a host's parameter write) on that thread; returns what was heard, and counts what the
            block allocated. */
        const char* renderBlock (const std::function<void()>& before = {})
        {
            const char* heard = nullptr;
            std::thread audio ([&] {
                if (before != nullptr)
                    before();

                AllocationCounter::ScopedCount count;
                rendersHalved (*graph, heard);
                blockAllocations += count.getCount();
            });
            audio.join();
            return heard;
        }

        /** Lets the message thread run until it has delivered what the graph asked of it (its
            next poll), or at once when nothing was asked. */
        void letThePollRun()
        {
            EXPECT_TRUE (
                TestEnvironment::pumpMessagesUntil ([&] { return ! graph->isNodeBypassMatchPending(); }, bypassGuardMs))
                << "the message thread's poll did not come";
        }

        GraphManagerInterface processorInterface;
        std::unique_ptr<QRVAudioGraphManager> graph = makeGraph();
        ParameterBypassedNode* node = nullptr;
        std::size_t blockAllocations = 0;
    };

    /** One route by which the bypass is written: on the audio thread before a block (the host's
        parameter), or on this, the message thread (an editor, the graph manager). */
    struct Route
    {
        std::function<void (BypassRig&, bool)> onAudioThread, onMessageThread;
    };

    // A host writes it through the processor's parameter list, as a plain AudioProcessorParameter.
    const Route hostParameter { [] (BypassRig& rig, bool on) {
                                   juce::AudioProcessorParameter& parameter = *rig.node->bypassParameter;
                                   parameter.setValue (on ? 1.0f : 0.0f);
                               },
                                nullptr };

    const Route editorWrite { nullptr, [] (BypassRig& rig, bool on) {
                                 auto& parameter = *rig.node->bypassParameter;
                                 parameter.beginChangeGesture();
                                 parameter.setValueNotifyingHost (on ? 1.0f : 0.0f);
                                 parameter.endChangeGesture();
                             } };

    const Route graphManager { nullptr, [] (BypassRig& rig, bool on) { rig.graph->setNodeBypassed (3, on); } };

    struct BypassRoundTrip
    {
        const char* name;
        Route on, off;
        /** Then, before the next block, this route switches it off once more (or nothing). */
        std::function<void (BypassRig&)> offAgain;
        /** The most blocks that may stay silent after the switch back, each followed by a poll. */
        int mostSilentBlocks;
    };

    void PrintTo (const BypassRoundTrip& row, std::ostream* os) { *os << row.name; }

    class NodeBypass : public ::testing::TestWithParam<BypassRoundTrip>
    {};

    /** Renders the block that follows a write: the write itself on the audio thread first, for
        the host's parameter, or on this thread before the block. */
    const char* writeThenRender (BypassRig& rig, const Route& route, bool on)
    {
        if (route.onMessageThread != nullptr)
            route.onMessageThread (rig, on);

        return rig.renderBlock ([&] {
            if (route.onAudioThread != nullptr)
                route.onAudioThread (rig, on);
        });
    }
}

using namespace NodeBypassRoutes;

// Switched on, the node passes its input and is released by the first poll after the block that
// found it bypassed (setNodeBypassed releases it itself). Switched back by any route, it is heard
// again: by the parameter's routes from the first block after the message thread's next poll, the
// one block before it left silent; by setNodeBypassed, which prepares it before it returns, from
// the next block. No block allocates.
TEST_P (NodeBypass, ANodeSwitchedBackOnIsHeardAgainWithinTheRowsBound)
{
    const auto& row = GetParam();
    BypassRig rig;

    ASSERT_STREQ (rig.renderBlock(), "the block halved");

    EXPECT_STREQ (writeThenRender (rig, row.on, true), "the input") << "the bypassed node did not pass its input on";
    rig.letThePollRun();
    EXPECT_FALSE (rig.isPrepared()) << "the bypassed node was not released by the first poll after its block";
    EXPECT_STREQ (rig.renderBlock(), "the input");

    const char* heard = writeThenRender (rig, row.off, false);

    // No poll comes between: only the second switch can have prepared the node.
    if (row.offAgain != nullptr)
    {
        row.offAgain (rig);
        heard = rig.renderBlock();
    }

    int silentBlocks = 0;

    while (std::string (heard) != "the block halved" && silentBlocks <= row.mostSilentBlocks)
    {
        EXPECT_STREQ (heard, "silence") << "after " << silentBlocks << " blocks";
        ++silentBlocks;
        rig.letThePollRun();
        heard = rig.renderBlock();
    }

    EXPECT_STREQ (heard, "the block halved")
        << "the node switched back on was not heard within " << row.mostSilentBlocks << " silent blocks and polls";
    EXPECT_LE (silentBlocks, row.mostSilentBlocks);
    EXPECT_TRUE (rig.isPrepared());
    EXPECT_EQ (rig.blockAllocations, 0u) << "a block allocated";
}

INSTANTIATE_TEST_SUITE_P (
    EveryRoute,
    NodeBypass,
    ::testing::Values (
        BypassRoundTrip { "the host's parameter", hostParameter, hostParameter, nullptr, 1 },
        BypassRoundTrip { "an editor's write", editorWrite, editorWrite, nullptr, 1 },
        BypassRoundTrip { "setNodeBypassed", graphManager, graphManager, nullptr, 0 },
        BypassRoundTrip { "the host's parameter on, setNodeBypassed off", hostParameter, graphManager, nullptr, 0 },
        // Switched back by the parameter, then once more by the graph manager before any block
        // came: the node reads as not bypassed already, and is prepared all the same.
        BypassRoundTrip { "the host's parameter on and off, then setNodeBypassed off before a block",
                          hostParameter,
                          hostParameter,
                          [] (BypassRig& rig) { rig.graph->setNodeBypassed (3, false); },
                          0 }),
    [] (const ::testing::TestParamInfo<BypassRoundTrip>& row) {
        juce::String name (row.param.name);
        return name.retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789").toStdString();
    });

// An offline render runs far ahead of the message thread's poll, which need not come at all while
// a host bounces (one that renders on its message thread lets none come): a node switched back on
// by its bypass parameter in the middle of a bounce is prepared by the offline block after the one
// that found it unprepared, as a rebuild still to come is run by the block itself, so the bounce
// has no longer hole than a take. No message is dispatched here after the release.
TEST (NodeBypassOffline, ANodeSwitchedBackOnByItsParameterIsHeardFromTheNextOfflineBlockWithoutAPoll)
{
    BypassRig rig;
    rig.graph->setNonRealtime (true);
    ASSERT_TRUE (rig.graph->isNonRealtime());

    ASSERT_STREQ (rig.renderBlock(), "the block halved");
    EXPECT_STREQ (writeThenRender (rig, hostParameter, true), "the input");
    rig.letThePollRun();
    ASSERT_FALSE (rig.isPrepared()) << "the bypassed node was not released by the first poll after its block";

    EXPECT_STREQ (writeThenRender (rig, hostParameter, false), "silence")
        << "the block that found the node switched back on is left silent: it never prepares";

    for (int block = 1; block <= 3; ++block)
        EXPECT_STREQ (rig.renderBlock(), "the block halved") << "offline block " << block << " after the switch";

    EXPECT_TRUE (rig.isPrepared());
}

// A host may write the bypass parameter while the message thread prepares the node it had switched
// back on, and then send no block: the poll that prepared it finds it bypassed once the prepare is
// over, and releases it at the next poll, as it does a node that a block held, since no block may
// come to ask.
TEST (NodeBypassPoll, ANodeSwitchedOffDuringThePollsPrepareIsReleasedWithoutAnotherBlock)
{
    BypassRig rig;

    EXPECT_STREQ (writeThenRender (rig, hostParameter, true), "the input");
    rig.letThePollRun();
    ASSERT_FALSE (rig.isPrepared());
    EXPECT_STREQ (writeThenRender (rig, hostParameter, false), "silence");
    ASSERT_TRUE (rig.graph->isNodeBypassMatchPending());

    int preparesSeen = 0;
    rig.node->onPrepare = [&] {
        ++preparesSeen;
        juce::AudioProcessorParameter& parameter = *rig.node->bypassParameter;
        parameter.setValue (1.0f);
    };

    rig.letThePollRun();
    rig.node->onPrepare = nullptr;

    EXPECT_EQ (preparesSeen, 1) << "the poll did not prepare the node switched back on";
    EXPECT_FALSE (rig.isPrepared()) << "a node switched off during its prepare stayed prepared with no block to ask";
}
