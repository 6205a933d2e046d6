#include <gtest/gtest.h>

#include "foundation/services/QRVAsyncNotifier.h"
#include "tests/graph/SelfReleasingGraph.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ThreadBacktraces.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include <sys/syscall.h>
#include <unistd.h>

using namespace CorvaneAudio;

/*
    The graph's life (released, unbuilt, built) as every thread that touches it sees it. The
    threads here are judged by whether a call returned while another thread held what it might
    wait for, never by a clock: a holder lets go once the call has returned, or after a guard of
    60 s that turns a wait into a failure rather than a hang. Under ThreadSanitizer (tools/tsan.sh)
    these also check that none of the paths race.
*/

namespace
{
    constexpr int guardMs = 60000;

    /** Runs `call` on its own thread while this thread holds `lock`; true when the call returned
        while the lock was still held. */
    bool returnsWhileHeld (const juce::CriticalSection& lock, const std::function<void()>& call)
    {
        juce::WaitableEvent returned;
        std::thread caller;
        bool returnedWhileHeld = false;

        {
            const juce::ScopedLock held (lock);
            caller = std::thread ([&] {
                call();
                returned.signal();
            });
            returnedWhileHeld = returned.wait (guardMs);
        }

        caller.join();
        return returnedWhileHeld;
    }

    /** The graph's topology lock, which every edit, rebuild and prepare holds: a test holds it
        as a host's thread restoring many connections does. */
    struct TopologyLockOf : QRVAudioGraphManager
    {
        static const juce::CriticalSection& get (const QRVAudioGraphManager& graph)
        {
            return (graph.*&TopologyLockOf::getTopologyLock)();
        }
    };

    const juce::CriticalSection& topologyLockOf (const QRVAudioGraphManager& graph)
    {
        return TopologyLockOf::get (graph);
    }

    /** Runs `call` on this thread (the message thread) while a host's thread holds the graph's
        topology lock; true when the call returned while the lock was still held. The host lets
        go once the call has returned, or after the guard. */
    bool returnsWhileAHostHoldsTheTopology (const QRVAudioGraphManager& graph, const std::function<void()>& call)
    {
        juce::WaitableEvent held, letGo;
        std::atomic<bool> holding { false };
        std::thread host ([&] {
            const juce::ScopedLock topology (topologyLockOf (graph));
            holding = true;
            held.signal();
            letGo.wait (guardMs);
            holding = false;
        });

        held.wait (-1);
        call();
        const auto stillHeld = holding.load();
        letGo.signal();
        host.join();
        return stillHeld;
    }

    /** True while the thread (a kernel thread ID of this process) is blocked in the kernel on a
        futex, as a thread is that waits for a lock another thread holds: its entry in /proc names
        the system call it is in. */
    bool waitsInTheKernelForALock (long thread)
    {
        std::ifstream entry ("/proc/self/task/" + std::to_string (thread) + "/syscall");
        long number = -1;
        return (entry >> number) && number == SYS_futex;
    }

    void onOtherThread (const std::function<void()>& call)
    {
        std::thread thread (call);
        thread.join();
    }

    /** Removes the compressor's connections to the output and adds them again: an edit that
        asks for a rebuild, and leaves the graph as it was. */
    void editConnections (QRVAudioGraphManager& graph)
    {
        graph.removeConnection (3, 0, 4, 0, true);
        graph.addConnection (3, 0, 4, 0, true);
    }

    /** A graph whose life a row takes through a path, and what it did to the node. */
    struct LifeRig
    {
        std::unique_ptr<QRVAudioGraphManager> graph = makeGraph();
        TestNode* node = buildDefaultGraph (*graph);
    };

    /** One way the graph might be prepared again: `before` runs while the graph is still
        prepared (or has never been), `after` once it has no settings. */
    struct PreparingPath
    {
        const char* name;
        std::function<void (LifeRig&)> before, after;
    };
}

// A graph without the host's settings, never prepared or released since, must not be prepared
// again by anything but the next prepareToPlay: not by a block on any thread, nor by a rebuild
// asked for before the release (delivered or run by an offline block), a bypass switch, an edit,
// a resume of the rebuilds, a move to new settings or a node that asks for it.
TEST (GraphLife, NoPathPreparesAGraphWithoutTheHostsSettings)
{
    const auto none = [] (LifeRig&) {};
    const auto editOffTheMessageThread = [] (LifeRig& rig) { onOtherThread ([&] { editConnections (*rig.graph); }); };

    const PreparingPath paths[] {
        { "a real-time block on the message thread", none, [] (LifeRig& rig) { rendersSilence (*rig.graph); } },
        { "a real-time block on another thread",
          none,
          [] (LifeRig& rig) { onOtherThread ([&] { rendersSilence (*rig.graph); }); } },
        { "an offline block",
          none,
          [] (LifeRig& rig) {
              rig.graph->setNonRealtime (true);
              onOtherThread ([&] { rendersSilence (*rig.graph); });
          } },
        { "a rebuild asked for before, delivered on the message thread",
          editOffTheMessageThread,
          [] (LifeRig& rig) { TestEnvironment::pumpMessagesUntil ([&] { return ! rig.graph->isRebuildPending(); }); } },
        { "a rebuild asked for before, run by an offline block",
          editOffTheMessageThread,
          [] (LifeRig& rig) {
              rig.graph->setNonRealtime (true);
              onOtherThread ([&] { rig.graph->rebuildPendingHere(); });
              onOtherThread ([&] { rendersSilence (*rig.graph); });
          } },
        { "a bypass switched on and off",
          none,
          [] (LifeRig& rig) {
              rig.graph->setNodeBypassed (3, true);
              rig.graph->setNodeBypassed (3, false);
          } },
        { "an edit on the message thread", none, [] (LifeRig& rig) { editConnections (*rig.graph); } },
        { "a resume of the rebuilds",
          [] (LifeRig& rig) { rig.graph->setRebuildEnabled (false); },
          [] (LifeRig& rig) { rig.graph->setRebuildEnabled (true); } },
        { "a move to new settings on the audio thread",
          none,
          [] (LifeRig& rig) { onOtherThread ([&] { rig.graph->prepareInPlace (48000.0, 64); }); } },
        { "a node that asks to be prepared, and the message thread's poll",
          none,
          [] (LifeRig& rig) {
              rig.graph->prepareNode (3);
              TestEnvironment::pumpMessagesUntil ([&] { return ! rig.graph->isNodeBypassMatchPending(); });
          } },
    };

    for (const auto released : { false, true })
    {
        for (const auto& path : paths)
        {
            SCOPED_TRACE (testing::Message() << (released ? "released: " : "never prepared: ") << path.name);
            LifeRig rig;

            if (released)
                rig.graph->prepareToPlay (44100.0, 64);

            path.before (rig);

            if (released)
                rig.graph->releaseResources();

            const auto prepares = rig.node->prepareCount.load();
            path.after (rig);

            EXPECT_EQ (rig.node->prepareCount.load(), prepares) << "the node was prepared again";
            EXPECT_EQ (rig.graph->getLifeState(), GraphLife::State::released);
            EXPECT_FALSE (rig.graph->isGraphPrepared());

            bool silent = false;
            onOtherThread ([&] { silent = rendersSilence (*rig.graph); });
            EXPECT_TRUE (silent) << "a block of a graph without settings was not cleared";

            // The next prepareToPlay brings the graph back, with whatever the path changed.
            rig.graph->setNonRealtime (false);
            rig.graph->prepareToPlay (44100.0, 64);
            EXPECT_TRUE (rendersInput (*rig.graph));
        }
    }
}

// A release tried while a block renders the bypassed node fails. One mechanism releases the node
// later, whatever the host does next: it sends no more blocks, it rebuilds (whose own try may meet
// a block too), or it switches the bypass off, and then the node stays prepared and processes.
TEST (GraphLife, ABypassedNodeWhoseReleaseMetABlockIsReleasedLaterByOneMechanism)
{
    enum class Next
    {
        nothing,
        rebuildBesideABlock,
        unbypass
    };

    for (const auto next : { Next::nothing, Next::rebuildBesideABlock, Next::unbypass })
    {
        SCOPED_TRACE ((int) next);
        SelfReleasingGraph rig;
        auto& graph = rig.graph;
        auto* node = rig.node;

        rig.holdABlock (node->onProcess, [&] { graph->setNodeBypassed (3, true); });
        ASSERT_TRUE (graph->findNode (3)->processorPrepared.load()) << "the release did not meet the block";

        if (next == Next::rebuildBesideABlock)
            rig.holdABlock (node->onBypassedBlock, [&] { graph->triggerRebuild(); });

        if (next == Next::unbypass)
        {
            graph->setNodeBypassed (3, false);
            TestEnvironment::pumpMessagesFor (5 * QRVAsyncNotifier::pollIntervalMs);

            const char* heard = nullptr;
            EXPECT_TRUE (rendersHalved (*graph, heard)) << "the node switched back did not process: " << heard;
            EXPECT_TRUE (graph->findNode (3)->processorPrepared.load());
            continue;
        }

        EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return ! graph->findNode (3)->processorPrepared.load(); },
                                                         guardMs))
            << "the bypassed node stayed prepared with no block rendering it";
        EXPECT_FALSE (node->prepared.load());
        EXPECT_TRUE (rendersInput (*graph)) << "a released bypassed node passes its input on";
    }
}

// The message thread's poll that matches the nodes to their bypass never waits for a host's thread
// that holds the topology lock (a restore of many connections, a prepare): it tries again at its
// next poll, and releases a bypassed node, or prepares one switched back by its bypass parameter,
// once the lock is free.
TEST (GraphLife, TheBypassMatchPollReturnsWhileAHostThreadHoldsTheTopology)
{
    for (const auto release : { true, false })
    {
        SCOPED_TRACE (release ? "a release" : "a prepare");
        SelfReleasingGraph rig;
        auto& graph = rig.graph;

        rig.holdABlock (rig.node->onProcess, [&] { graph->setNodeBypassed (3, true); });
        ASSERT_TRUE (graph->findNode (3)->processorPrepared.load());

        if (! release)
        {
            ASSERT_TRUE (
                TestEnvironment::pumpMessagesUntil ([&] { return ! graph->findNode (3)->processorPrepared.load(); },
                                                    guardMs));
            rig.node->bypass.value = 0.0f;
        }

        EXPECT_TRUE (returnsWhileAHostHoldsTheTopology (*graph, [&] {
            graph->requestNodeBypassMatch();
            TestEnvironment::pumpMessagesFor (10 * QRVAsyncNotifier::pollIntervalMs);
        })) << "the message thread waited for the topology lock";
        EXPECT_TRUE (TestEnvironment::pumpMessagesUntil (
            [&] { return graph->findNode (3)->processorPrepared.load() != release; },
            guardMs))
            << "the poll was not tried again once the lock was free";

        const char* heard = nullptr;
        rendersHalved (*graph, heard);
        EXPECT_STREQ (heard, release ? "the input" : "the block halved");
    }
}

// A rebuild asked for on the message thread outside an edit (a block rendered there, for a node
// that asked for one) never waits for a host's thread that holds the topology lock either: the
// rebuild is left to the message thread's next poll, which runs it once the lock is free.
TEST (GraphLife, ARebuildAskedForOnTheMessageThreadReturnsWhileAHostThreadHoldsTheTopology)
{
    auto graph = makeGraph();
    buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);
    graph->latencyChanged = false;

    EXPECT_TRUE (returnsWhileAHostHoldsTheTopology (*graph, [&] { graph->triggerRebuild(); }))
        << "the message thread waited for the topology lock";
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return graph->latencyChanged.load(); }, guardMs))
        << "the rebuild was not run once the lock was free";
    EXPECT_TRUE (rendersInput (*graph));
}

// A host that prepares while a load on another thread suspends the rebuilds leaves the graph
// without a sequence for its settings. The audio thread's next block, also one that moves the
// graph to new settings (a new oversampling factor), is cleared, as an unprepared graph's is: it
// never builds, allocates or waits for a lock another thread holds. The message thread builds
// the graph, and the block after that renders.
TEST (GraphLife, APrepareWhileRebuildsAreSuspendedIsBuiltByTheMessageThreadNotTheAudioThread)
{
    enum class Held
    {
        nothing,
        topology,
        callback,
        node
    };

    for (const auto held : { Held::nothing, Held::topology, Held::callback, Held::node })
    {
        SCOPED_TRACE ((int) held);
        auto graph = makeGraph();
        auto* node = buildDefaultGraph (*graph);

        graph->setRebuildEnabled (false);
        graph->prepareToPlay (44100.0, 64);
        onOtherThread ([&] { graph->setRebuildEnabled (true); }); // the load ends on the host's thread
        ASSERT_EQ (graph->getLifeState(), GraphLife::State::unbuilt);
        const auto prepares = node->prepareCount.load();

        std::size_t allocations = 0;
        bool silent = false;
        const auto block = [&] {
            AllocationCounter::ScopedCount count;
            graph->prepareInPlace (48000.0, 64);
            silent = rendersSilence (*graph);
            allocations = count.getCount();
        };

        switch (held)
        {
            case Held::nothing: onOtherThread (block); break;
            case Held::topology: EXPECT_TRUE (returnsWhileHeld (topologyLockOf (*graph), block)); break;
            case Held::callback: EXPECT_TRUE (returnsWhileHeld (graph->getCallbackLock(), block)); break;
            case Held::node: EXPECT_TRUE (returnsWhileHeld (graph->findNode (3)->getLock(), block)); break;
        }

        EXPECT_EQ (allocations, 0u) << "the audio thread allocated";
        EXPECT_TRUE (silent) << "a block without a sequence for its settings was not cleared";
        EXPECT_EQ (node->prepareCount.load(), prepares) << "the audio thread prepared the node";

        EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return graph->isGraphPrepared(); }, guardMs))
            << "the message thread did not build the graph";

        bool rendered = false;
        onOtherThread ([&] { rendered = rendersInput (*graph); });
        EXPECT_TRUE (rendered) << "the block after the message thread's build did not render";
    }
}

// A host that prepares again with the settings it had, while a load holds the rebuilds back,
// leaves the nodes prepared and the graph without a sequence. The audio thread's next move to new
// settings (a new oversampling factor) prepares none of them there, which may allocate: it lets
// them go, and the message thread's build prepares them with the new settings.
TEST (GraphLife, AMoveOfAnUnbuiltGraphToNewSettingsPreparesNoNodeOnTheAudioThread)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);
    graph->prepareToPlay (44100.0, 64);

    graph->setRebuildEnabled (false);
    graph->prepareToPlay (44100.0, 64);
    onOtherThread ([&] { graph->setRebuildEnabled (true); });
    ASSERT_EQ (graph->getLifeState(), GraphLife::State::unbuilt);
    ASSERT_TRUE (graph->findNode (3)->processorPrepared.load());
    const auto prepares = node->prepareCount.load();

    std::size_t allocations = 0;
    bool moved = false;
    onOtherThread ([&] {
        AllocationCounter::ScopedCount count;
        moved = graph->prepareInPlace (48000.0, 64);
        allocations = count.getCount();
    });

    EXPECT_TRUE (moved);
    EXPECT_EQ (allocations, 0u) << "the audio thread allocated";
    EXPECT_EQ (node->prepareCount.load(), prepares) << "the audio thread prepared the node";

    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return graph->isGraphPrepared(); }, guardMs))
        << "the message thread did not build the graph";
    EXPECT_EQ (node->getSampleRate(), 48000.0) << "the node kept the settings it had";

    bool rendered = false;
    onOtherThread ([&] { rendered = rendersInput (*graph); });
    EXPECT_TRUE (rendered);
}

// A host's release that comes while the message thread prepares a node (switched back by its
// bypass parameter, asked for by a node) waits for that prepare, then lets every node go: the
// graph never ends released with a prepared node. The prepare is held in the node's prepareToPlay
// until the release has either returned (it did not wait for the prepare) or waits for a lock.
TEST (GraphLife, AReleaseDuringANodesPrepareWaitsForItAndLeavesNoNodePrepared)
{
    auto graph = makeGraph();
    auto* node = buildDefaultGraph (*graph);

    // Bypassed while the host prepares, the node stays unprepared; then it is switched back.
    FixedBypassParameter bypass { 1.0f };
    node->bypassParameter = &bypass;
    graph->prepareToPlay (44100.0, 64);
    ASSERT_FALSE (graph->findNode (3)->processorPrepared.load());
    bypass.value = 0.0f;

    juce::WaitableEvent preparing, mayFinish;
    node->onPrepare = [&] {
        preparing.signal();
        mayFinish.wait (-1);
    };

    // The prepare runs on this, the message thread, at its poll; the host's release and the
    // watch over it run on threads of their own.
    std::atomic<long> releasingThread { 0 };
    std::atomic<bool> releaseReturned { false }, returnedDuringThePrepare { false };
    std::thread host, referee ([&] {
        preparing.wait (-1);
        host = std::thread ([&] {
            releasingThread = (long) ::syscall (SYS_gettid);
            graph->releaseResources();
            releaseReturned = true;
        });

        const auto guardEnd = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;

        while (! releaseReturned.load() && ! (releasingThread.load() != 0 && waitsInTheKernelForALock (releasingThread))
               && juce::Time::getMillisecondCounter() < guardEnd)
            std::this_thread::yield();

        returnedDuringThePrepare = releaseReturned.load();
        mayFinish.signal();
    });

    graph->prepareNode (3);
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return ! graph->isNodeBypassMatchPending(); }, guardMs));
    referee.join();
    host.join();
    node->onPrepare = nullptr;

    EXPECT_FALSE (returnedDuringThePrepare.load()) << "the release returned while the node was being prepared";
    EXPECT_EQ (graph->getLifeState(), GraphLife::State::released);
    EXPECT_FALSE (graph->findNode (3)->processorPrepared.load()) << "the released graph kept a prepared node";
    EXPECT_FALSE (node->prepared.load());

    graph->prepareToPlay (44100.0, 64);
    EXPECT_TRUE (rendersInput (*graph));
}

// No call the graph manager offers the audio thread waits for the topology lock: a node's block
// that asks for its prepare while a host's release holds that lock, and waits for the callback
// lock the block holds, returns, and the release then lets the graph go. Were the call to wait,
// the two threads would wait for each other for ever: the guard then prints every thread's
// backtrace and ends the program.
TEST (GraphLife, APrepareAskedForByABlockBesideAHostsReleaseReturns)
{
    SelfReleasingGraph rig;
    auto& graph = rig.graph;

    juce::WaitableEvent blockEntered, hostWaits;
    std::atomic<bool> askReturned { false };
    rig.node->onProcess = [&] {
        blockEntered.signal();
        hostWaits.wait (-1);
        rig.processorInterface.graph->prepareNode (3); // as a node's block asks, through its processor
        askReturned = true;
    };

    std::thread audio ([&] { rendersInput (*graph); });
    blockEntered.wait (-1);

    std::atomic<long> releasingThread { 0 };
    std::atomic<bool> releaseReturned { false };
    std::thread host ([&] {
        releasingThread = (long) ::syscall (SYS_gettid);
        graph->releaseResources();
        releaseReturned = true;
    });

    while (! releaseReturned.load() && ! (releasingThread.load() != 0 && waitsInTheKernelForALock (releasingThread)))
        std::this_thread::yield();

    EXPECT_FALSE (releaseReturned.load()) << "the host's release did not wait for the block";
    hostWaits.signal();

    const auto guardEnd = juce::Time::getMillisecondCounter() + (juce::uint32) guardMs;

    while (! askReturned.load() && juce::Time::getMillisecondCounter() < guardEnd)
        std::this_thread::yield();

    if (! askReturned.load())
    {
        std::fprintf (stderr, "the block's prepareNode waits for the host's release, which waits for the block\n");
        ThreadBacktraces::printOfThisProcess();
        std::abort();
    }

    audio.join();
    host.join();
    rig.node->onProcess = nullptr;

    EXPECT_EQ (graph->getLifeState(), GraphLife::State::released);
    EXPECT_FALSE (graph->findNode (3)->processorPrepared.load()) << "the released graph kept a prepared node";
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return ! graph->isNodeBypassMatchPending(); }, guardMs));
    EXPECT_FALSE (graph->findNode (3)->processorPrepared.load()) << "the asked-for prepare ran on a released graph";
}
