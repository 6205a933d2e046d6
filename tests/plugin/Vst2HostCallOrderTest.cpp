// Host call orders made through our own small VST2 host, with nothing between it and the built
// module: process calls while the effect is suspended, or before the host has ever resumed it; a
// host thread suspending and resuming the effect, or switching its bypass, while its audio thread
// keeps processing; and a host whose callbacks take a lock of its own that the host holds while
// it suspends and resumes, or while it closes the effect it never resumed.

#include "tests/support/BuildPaths.h"
#include "tests/support/Vst2ModuleHost.h"

#if TARVEX_COUNTS_ALLOCATIONS
#include "tests/realtime/MallocCounter.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
    constexpr float sampleRate = 44100.0f;
    constexpr int announcedBlock = 512;
    constexpr int longestBlock = 65536;

    /** A host's stereo input and output buffers, apart from each other, as long as the longest
        block; the input holds a tone. */
    struct HostBuffers
    {
        HostBuffers()
        {
            for (int i = 0; i < longestBlock; ++i)
                input[0][(size_t) i] = input[1][(size_t) i] = 0.4f * std::sin (0.05f * (float) i);
        }

        void fillOutputs (float value)
        {
            output[0].assign (output[0].size(), value);
            output[1].assign (output[1].size(), value);
        }

        /** Whether the first n samples of every output channel pass the test. */
        bool outputsAre (int n, bool (*test) (float)) const
        {
            for (const auto& channel : output)
                for (int i = 0; i < n; ++i)
                    if (! test (channel[(size_t) i]))
                        return false;

            return true;
        }

        std::vector<float> input[2] { std::vector<float> (longestBlock), std::vector<float> (longestBlock) };
        std::vector<float> output[2] { std::vector<float> (longestBlock), std::vector<float> (longestBlock) };
        float* inputs[2] { input[0].data(), input[1].data() };
        float* outputs[2] { output[0].data(), output[1].data() };
    };

    bool isZero (float sample) { return sample == 0.0f; }
    bool isOne (float sample) { return sample == 1.0f; }
    bool isFinite (float sample) { return std::isfinite (sample); }

    /** Whether any of up to 10 blocks of the announced size, processed one after another, makes
        sound (the effect may start a block or so late after it is prepared). */
    bool soundsWithin10Blocks (Vst2ModuleHost& host, HostBuffers& buffers)
    {
        for (int block = 0; block < 10; ++block)
        {
            buffers.fillOutputs (0.0f);
            host.process (buffers.inputs, buffers.outputs, announcedBlock);

            if (! buffers.outputsAre (announcedBlock, isZero))
                return true;
        }

        return false;
    }

    /** A host's audio thread, processing blocks of the announced size without a pause from its
        construction until stop(), and noting whether every output stayed finite. Threading: made,
        stopped and read on the host's thread. */
    class ProcessingWithoutAPause
    {
    public:
        ProcessingWithoutAPause (Vst2ModuleHost& host, HostBuffers& buffers)
            : thread ([this, &host, &buffers] {
                  while (! stopping.load())
                  {
                      host.process (buffers.inputs, buffers.outputs, announcedBlock);

                      if (! buffers.outputsAre (announcedBlock, isFinite))
                          finite = false;

                      if (++processed == 1)
                      {
                          {
                              const std::lock_guard<std::mutex> lock (firstBlockMutex);
                              firstBlockDone = true;
                          }

                          firstBlock.notify_all();
                      }
                  }
              })
        {
        }

        /** Waits until the audio thread has processed its first block: a new thread may not have
            run at all yet on a busy machine, and a race it takes no part in tests nothing. Answers
            false after a minute, which only a thread that never runs takes. */
        bool waitForTheFirstBlock()
        {
            std::unique_lock<std::mutex> lock (firstBlockMutex);
            return firstBlock.wait_for (lock, std::chrono::minutes (1), [this] { return firstBlockDone; });
        }

        ~ProcessingWithoutAPause() { stop(); }

        void stop()
        {
            stopping = true;

            if (thread.joinable())
                thread.join();
        }

        bool allFinite() const { return finite.load(); }
        long blocksProcessed() const { return processed.load(); }

    private:
        std::atomic<bool> stopping { false };
        std::atomic<bool> finite { true };
        std::atomic<long> processed { 0 };
        std::mutex firstBlockMutex;
        std::condition_variable firstBlock;
        bool firstBlockDone = false;
        std::thread thread; // last: it starts once everything it uses is made
    };

    std::unique_ptr<Vst2ModuleHost> openBuiltEffect()
    {
        auto host = std::make_unique<Vst2ModuleHost>();

        if (const auto* failure = host->open (BuildPaths::builtVst2()))
        {
            ADD_FAILURE() << "cannot open " << BuildPaths::builtVst2() << ": " << failure;
            return nullptr;
        }

        return host;
    }

    /** Runs the calls on a thread of their own and waits for them; if they have not returned after
        a minute, they wait for each other for good: the test program stops there, as it could not
        go on with threads stuck inside the effect. The bound is only a way out of a hang. */
    void runOrStopOnHang (const char* what, const std::function<void()>& calls)
    {
        std::packaged_task<void()> task (calls);
        auto finished = task.get_future();
        std::thread caller (std::move (task));

        if (finished.wait_for (std::chrono::minutes (1)) != std::future_status::ready)
        {
            std::fprintf (stderr, "%s: still waiting after a minute, so the threads wait for each other\n", what);
            std::fflush (stderr);
            std::abort();
        }

        caller.join();
    }

    //==============================================================================================
    struct SuspendedCase
    {
        const char* name;
        bool processedBeforeSuspend; // resumed and processed first; otherwise suspended before any resume
    };

    class Vst2ProcessWhileSuspended : public testing::TestWithParam<SuspendedCase>
    {};

    // 8 blocks of the announced size, then 2 far longer: silence, written into every output sample
    // of every block, with nothing allocated; once resumed, the same blocks are processed.
    TEST_P (Vst2ProcessWhileSuspended, OutputsSilenceWithoutAllocatingAndProcessesOnceResumed)
    {
        auto host = openBuiltEffect();
        ASSERT_NE (host, nullptr);
        HostBuffers buffers;

        if (GetParam().processedBeforeSuspend)
        {
            host->start (sampleRate, announcedBlock);

            for (int block = 0; block < 4; ++block)
                host->process (buffers.inputs, buffers.outputs, announcedBlock);
        }
        else
        {
            host->dispatch (Vst2::effSetSampleRate, 0, sampleRate);
            host->dispatch (Vst2::effSetBlockSize, announcedBlock);
        }

        host->dispatch (Vst2::effMainsChanged, 0);

        const std::vector<int> blocks { 512, 512, 512, 512, 512, 512, 512, 512, longestBlock, longestBlock };
        bool allSilent = true;

        const auto processBlocks = [&] {
            for (const auto length : blocks)
            {
                buffers.fillOutputs (1.0f);
                host->process (buffers.inputs, buffers.outputs, length);
                allSilent = allSilent && buffers.outputsAre (length, isZero);
            }
        };

#if TARVEX_COUNTS_ALLOCATIONS
        const auto counts = MallocCounter::countOnAudioThread (processBlocks);
        EXPECT_EQ (counts.allocations, 0) << counts.bytes << " bytes allocated by process calls while suspended";
#else
        processBlocks();
#endif
        EXPECT_TRUE (allSilent) << "a process call while suspended must output silence";

        host->dispatch (Vst2::effMainsChanged, 1);
        bool allFinite = true;
        bool anySound = false;

        for (const auto length : blocks)
        {
            buffers.fillOutputs (0.0f);
            host->process (buffers.inputs, buffers.outputs, length);
            allFinite = allFinite && buffers.outputsAre (length, isFinite);
            anySound = anySound || ! buffers.outputsAre (length, isZero);
        }

        EXPECT_TRUE (allFinite);
        EXPECT_TRUE (anySound) << "once resumed, the effect must process again";
    }

    INSTANTIATE_TEST_SUITE_P (HostCallOrders,
                              Vst2ProcessWhileSuspended,
                              testing::Values (SuspendedCase { "AfterProcessing", true }),
                              [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================================
    struct NeverResumedCase
    {
        const char* name;
        bool suspendedFirst; // the host suspends the effect it never resumed before processing
    };

    class Vst2ProcessWithoutResume : public testing::TestWithParam<NeverResumedCase>
    {};

    // Some hosts process without ever resuming the effect. Paced as a host's audio thread, each
    // block's time passing before the next, the input comes out processed after a few blocks, as
    // with JUCE's own wrapper; until then every block is silence, written without allocating on
    // the audio thread. Once the host suspends the effect, every block is silence again until the
    // host resumes it.
    TEST_P (Vst2ProcessWithoutResume, SoundsAfterAFewBlocksAndKeepsToTheHostsSuspend)
    {
        auto host = openBuiltEffect();
        ASSERT_NE (host, nullptr);
        HostBuffers buffers;

        host->dispatch (Vst2::effSetSampleRate, 0, sampleRate);
        host->dispatch (Vst2::effSetBlockSize, announcedBlock);

        if (GetParam().suspendedFirst)
            host->dispatch (Vst2::effMainsChanged, 0);

        const auto blockTime = std::chrono::microseconds ((long) (1.0e6 * announcedBlock / sampleRate));
        int blocksBeforeSound = 0;
        bool sound = false, allFinite = true, silentUntilSound = true;

        const auto processUntilSound = [&] {
            // Only a bound against a hang: the blocks count is what the test reports.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);

            while (! sound && std::chrono::steady_clock::now() < giveUp)
            {
                buffers.fillOutputs (1.0f);
                host->process (buffers.inputs, buffers.outputs, announcedBlock);
                allFinite = allFinite && buffers.outputsAre (announcedBlock, isFinite);

                // A block is either silence, written into every sample, or the processed input.
                if (buffers.outputsAre (announcedBlock, isOne))
                    silentUntilSound = false;
                else
                    sound = ! buffers.outputsAre (announcedBlock, isZero);

                if (! sound)
                    ++blocksBeforeSound;

                std::this_thread::sleep_for (blockTime);
            }
        };

#if TARVEX_COUNTS_ALLOCATIONS
        const auto counts = MallocCounter::countOnAudioThread (processUntilSound);
        EXPECT_EQ (counts.allocations, 0) << counts.bytes << " bytes allocated by process calls before the resume";
#else
        processUntilSound();
#endif
        EXPECT_TRUE (sound) << "a host that processes without resuming must hear its signal";
        EXPECT_TRUE (allFinite);
        EXPECT_TRUE (silentUntilSound) << "every block before the sound must be silence";
        std::printf ("blocks of silence before the sound: %d\n", blocksBeforeSound);

        host->dispatch (Vst2::effMainsChanged, 0);
        bool allSilent = true;

        for (int block = 0; block < 40; ++block)
        {
            buffers.fillOutputs (1.0f);
            host->process (buffers.inputs, buffers.outputs, announcedBlock);
            allSilent = allSilent && buffers.outputsAre (announcedBlock, isZero);
            std::this_thread::sleep_for (blockTime);
        }

        EXPECT_TRUE (allSilent) << "after the host's suspend, silence until it resumes";

        host->dispatch (Vst2::effMainsChanged, 1);
        EXPECT_TRUE (soundsWithin10Blocks (*host, buffers)) << "the host's resume must bring the sound back";
    }

    INSTANTIATE_TEST_SUITE_P (HostCallOrders,
                              Vst2ProcessWithoutResume,
                              testing::Values (NeverResumedCase { "NoMainsCall", false },
                                               NeverResumedCase { "SuspendedFirst", true }),
                              [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================================
    struct HostLockCase
    {
        const char* name;
        Vst2::VstInt32 opcode; // the request in whose answer the host takes its lock
    };

    class Vst2HostCallbackTakesAHostLock : public testing::TestWithParam<HostLockCase>
    {};

    // The host answers a request the effect makes in a process call (the time, asked in every one;
    // the process level, asked in the first after a resume) under a lock of its own. Another host
    // thread holds that lock while the audio thread waits for it in that answer, and suspends and
    // resumes the effect: the suspend and the resume must return, and the process call once the
    // lock is let go. Five rounds, each deterministic: the host thread calls only once the audio
    // thread is inside the answer.
    TEST_P (Vst2HostCallbackTakesAHostLock, SuspendAndResumeUnderThatLockReturn)
    {
        auto host = openBuiltEffect();
        ASSERT_NE (host, nullptr);
        HostBuffers buffers;

        std::recursive_mutex hostLock;
        std::atomic<bool> audioThreadInAnswer { false };
        std::atomic<std::thread::id> audioThread {};
        const auto opcode = GetParam().opcode;

        host->answer = [&] (Vst2::VstInt32 request) -> Vst2::VstIntPtr {
            if (request == opcode && std::this_thread::get_id() == audioThread.load())
            {
                audioThreadInAnswer = true;
                const std::lock_guard<std::recursive_mutex> held (hostLock);
            }

            return 0;
        };

        host->start (sampleRate, announcedBlock);

        runOrStopOnHang ("suspend and resume under the host's lock", [&] {
            for (int round = 0; round < 5; ++round)
            {
                // A resume makes the next process call its first, which asks for the process level.
                host->dispatch (Vst2::effMainsChanged, 1);
                std::unique_lock<std::recursive_mutex> held (hostLock);
                audioThreadInAnswer = false;

                std::thread processing ([&] {
                    audioThread = std::this_thread::get_id();
                    host->process (buffers.inputs, buffers.outputs, announcedBlock);
                });

                while (! audioThreadInAnswer.load())
                    std::this_thread::yield();

                host->dispatch (Vst2::effMainsChanged, 0);
                host->dispatch (Vst2::effMainsChanged, 1);
                held.unlock();
                processing.join();
                EXPECT_TRUE (buffers.outputsAre (announcedBlock, isFinite)) << "round " << round;
            }
        });
    }

    INSTANTIATE_TEST_SUITE_P (HostCallOrders,
                              Vst2HostCallbackTakesAHostLock,
                              testing::Values (HostLockCase { "Time", Vst2::audioMasterGetTime },
                                               HostLockCase { "ProcessLevel",
                                                              Vst2::audioMasterGetCurrentProcessLevel }),
                              [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================================
    struct HostLockWhileWaitingCase
    {
        const char* name;
        Vst2::VstInt32 opcode; // what the host calls under its lock: it waits for the message thread
    };

    class Vst2MessageThreadCallsNoHostCallback : public testing::TestWithParam<HostLockWhileWaitingCase>
    {};

    // A host that never resumed the effect processes, paced as its audio thread, while holding a
    // lock of its own that its answer to the process level takes on any other thread; still holding it, it closes the
    // effect or calls its editor's idle call, which wait for the message thread on Linux. The
    // effect resumes itself on the message thread without asking the host anything there, so the
    // input comes out processed and the call returns.
    TEST_P (Vst2MessageThreadCallsNoHostCallback, HostHoldingItsLockHearsTheResumeAndCallsIn)
    {
        auto host = openBuiltEffect();
        ASSERT_NE (host, nullptr);
        HostBuffers buffers;

        std::recursive_mutex hostLock;
        const auto hostThread = std::this_thread::get_id();
        std::atomic<int> askedOffTheHostsThread { 0 };

        // The process level, which a resume needs, is what the host answers under its lock.
        host->answer = [&] (Vst2::VstInt32 request) -> Vst2::VstIntPtr {
            if (request == Vst2::audioMasterGetCurrentProcessLevel && std::this_thread::get_id() != hostThread)
            {
                ++askedOffTheHostsThread;
                const std::lock_guard<std::recursive_mutex> held (hostLock);
            }

            return 0;
        };

        host->dispatch (Vst2::effSetSampleRate, 0, sampleRate);
        host->dispatch (Vst2::effSetBlockSize, announcedBlock);

        std::unique_lock<std::recursive_mutex> held (hostLock);
        const auto blockTime = std::chrono::microseconds ((long) (1.0e6 * announcedBlock / sampleRate));
        // Only a bound against a hang: whether the input comes out is what the test checks.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds (20);
        bool sound = false;

        while (! sound && std::chrono::steady_clock::now() < giveUp)
        {
            buffers.fillOutputs (0.0f);
            host->process (buffers.inputs, buffers.outputs, announcedBlock);
            sound = ! buffers.outputsAre (announcedBlock, isZero);
            std::this_thread::sleep_for (blockTime);
        }

        EXPECT_TRUE (sound) << "resumed on the message thread while the host holds its lock";
        EXPECT_EQ (askedOffTheHostsThread.load(), 0) << "the process level was asked off the host's thread";

        if (! sound)
            return; // the message thread waits for the host's lock: the call below would hang

        runOrStopOnHang ("a call waiting for the message thread under the host's lock", [&] {
            if (GetParam().opcode == Vst2::effClose)
                host->close();
            else
                host->dispatch (GetParam().opcode);
        });
    }

    INSTANTIATE_TEST_SUITE_P (HostCallOrders,
                              Vst2MessageThreadCallsNoHostCallback,
                              testing::Values (HostLockWhileWaitingCase { "Close", Vst2::effClose },
                                               HostLockWhileWaitingCase { "EditorIdle", Vst2::effEditIdle }),
                              [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================================
    // A host thread suspends and resumes the effect 100 times, 0.5 ms apart, while the audio thread
    // processes without a pause; three instances in turn. The cycles begin once the audio thread
    // has processed its first block, so that it takes part in them however busy the machine. Every
    // block's output stays finite.
    TEST (Vst2SuspendResumeRace, ProcessCallsSurviveSuspendsAndResumesFromAnotherThread)
    {
        for (int run = 0; run < 3; ++run)
        {
            auto host = openBuiltEffect();
            ASSERT_NE (host, nullptr);
            host->start (sampleRate, announcedBlock);

            HostBuffers buffers;
            ProcessingWithoutAPause audioThread (*host, buffers);
            ASSERT_TRUE (audioThread.waitForTheFirstBlock()) << "run " << run;

            for (int cycle = 0; cycle < 100; ++cycle)
            {
                host->dispatch (Vst2::effMainsChanged, 0);
                std::this_thread::sleep_for (std::chrono::microseconds (500));
                host->dispatch (Vst2::effMainsChanged, 1);
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }

            audioThread.stop();

            EXPECT_TRUE (audioThread.allFinite()) << "run " << run;
            EXPECT_GT (audioThread.blocksProcessed(), 0) << "run " << run;
            host->close();
        }
    }

    // The audio thread leaves out the output table, then both tables, while the host thread
    // suspends and resumes the effect 1000 times without a pause: a missing table is silence or
    // nothing to write, and never reaches what a suspend frees and a resume makes anew.
    TEST (Vst2SuspendResumeRace, ProcessCallsWithoutTablesSurviveSuspendsAndResumes)
    {
        auto host = openBuiltEffect();
        ASSERT_NE (host, nullptr);
        host->start (sampleRate, announcedBlock);

        HostBuffers buffers;
        std::atomic<bool> stopping { false };
        std::atomic<long> processed { 0 };

        std::thread audioThread ([&] {
            while (! stopping.load())
            {
                host->process (buffers.inputs, nullptr, announcedBlock);
                host->process (nullptr, nullptr, announcedBlock);
                processed += 2;
            }
        });

        for (int cycle = 0; cycle < 1000; ++cycle)
        {
            host->dispatch (Vst2::effMainsChanged, 0);
            host->dispatch (Vst2::effMainsChanged, 1);
        }

        stopping = true;
        audioThread.join();

        EXPECT_GT (processed.load(), 0);
        EXPECT_TRUE (buffers.outputsAre (announcedBlock, isZero)) << "no output table was given";
    }

    //==============================================================================================
    // The host's thread switches the bypass on and off 200 times, 0.5 ms apart, while the audio
    // thread processes without a pause (the ThreadSanitizer build of this test reports a bypass
    // flag that the two threads share unguarded). Every block's output stays finite.
    TEST (Vst2BypassFromAnotherThread, ProcessCallsSurviveBypassSwitches)
    {
        auto host = openBuiltEffect();
        ASSERT_NE (host, nullptr);
        host->start (sampleRate, announcedBlock);

        HostBuffers buffers;
        ProcessingWithoutAPause audioThread (*host, buffers);
        ASSERT_TRUE (audioThread.waitForTheFirstBlock());

        for (int cycle = 0; cycle < 200; ++cycle)
        {
            host->dispatch (Vst2::effSetBypass, cycle % 2 == 0 ? 1 : 0);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }

        audioThread.stop();

        EXPECT_TRUE (audioThread.allFinite());
        EXPECT_GT (audioThread.blocksProcessed(), 0);
    }

    // A host that never resumed the effect processes while its own thread, after a wait that
    // differs from run to run (0 to 40 ms, about the time the effect takes to resume itself),
    // suspends and resumes it 20 times: the resume the process calls ask for races the host's own
    // (the ThreadSanitizer build reports what the two share unguarded). Every block stays finite,
    // and after the host's last resume the input comes out processed.
    TEST (Vst2SuspendResumeRace, TheResumeAskedForByProcessCallsRacesTheHosts)
    {
        for (int run = 0; run < 6; ++run)
        {
            auto host = openBuiltEffect();
            ASSERT_NE (host, nullptr);
            host->dispatch (Vst2::effSetSampleRate, 0, sampleRate);
            host->dispatch (Vst2::effSetBlockSize, announcedBlock);

            HostBuffers buffers;
            ProcessingWithoutAPause audioThread (*host, buffers);
            std::this_thread::sleep_for (std::chrono::milliseconds (8 * run));

            for (int cycle = 0; cycle < 20; ++cycle)
            {
                host->dispatch (Vst2::effMainsChanged, cycle % 2);
                std::this_thread::sleep_for (std::chrono::microseconds (200 * (cycle % 5)));
            }

            host->dispatch (Vst2::effMainsChanged, 1);
            audioThread.stop();

            EXPECT_TRUE (audioThread.allFinite()) << "run " << run;
            EXPECT_TRUE (soundsWithin10Blocks (*host, buffers)) << "run " << run << ": resumed by the host last";
            host->close();
        }
    }
}
