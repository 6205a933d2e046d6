// A host's stop sent while an offline block waits for a restore under way, through our own small
// VST2 host and the built module: the block holds the wrapper's callback lock while it waits, and
// a suspend or resume must take that lock. Whatever point of the block the stop lands at, the host's
// call returns without waiting for the block's wait to run out.
//
// The host renders offline (its answer to the process level request) a tone in blocks of 512
// samples at 48 kHz. A restore of the instance's own state from another host thread is held where
// it waits for its fade-out, so that once the blocks have faded the output out, every offline block
// waits for the restore. The monotonic clock of the audio thread and of the restoring thread stands
// still meanwhile: a block's wait cannot run out, and ends only by the host's stop (or the
// restore's end, which the test holds off until the stop has been judged). The first block that
// waits is let go by an effStopProcess; the next one is the block the stop is stepped through:
// - before the block takes the callback lock (the audio thread held in its answer to the time
//   request, which comes before the lock);
// - the block comes to the lock after the stop told the processor the blocks stop and before the
//   stop goes for the lock (the host thread held there, the audio thread let go from its answer);
// - the same with the block past every check before its try of the lock;
// - after the block took the lock, before it starts the wait;
// - while the block waits.
// The stops: a suspend and a resume of the resumed instance (effMainsChanged 0 and 1, which take
// the callback lock), and effStopProcess (which takes no lock). Judged by whether the host's call
// returned while the restore was held and the block's clock stood still; a guard of 20 s only
// turns a hang into a failure.
//
// And a block that comes while a suspend waits for the callback lock passes silence without
// trying the lock, which a host that processes without a pause would otherwise keep from it.
//
// The points inside the module are reached through the C library's lock, sleep and clock calls,
// which this program defines (InterposedThreadPoints); the test is for Linux.

#include "InterposedThreadPoints.h"

#include "tests/support/ThreadBacktraces.h"
#include "tests/support/Vst2ModuleHost.h"
#include "tests/support/BuildPaths.h"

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
#include <string>
#include <thread>
#include <vector>

namespace Vst2StopBesideAWaitingBlock
{
    namespace Points = InterposedThreadPoints;
    using Points::Point;
    using Points::Role;

    constexpr float sampleRate = 48000.0f;
    constexpr int blockSize = 512;

    /** Only a way out of a hang: every wait below ends by an event long before. */
    constexpr auto guard = std::chrono::seconds (20);

    /** Blocks before the restore: the first fade-in after the activation is long over. */
    constexpr int warmUpBlocks = 200;

    /** More blocks than the fade-out before the restore's hold takes. */
    constexpr int mostBlocksToTheWait = 50;

    /** Waits until the condition holds; false when it still does not after the guard. */
    bool waitFor (const std::function<bool()>& condition)
    {
        const auto giveUp = std::chrono::steady_clock::now() + guard;

        while (! condition())
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return false;

            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }

        return true;
    }

    /** Joins the thread; if it has not ended after a minute, prints every thread's backtrace and
        stops the program, which could not go on with a thread stuck inside the module. */
    void joinOrStopOnHang (std::thread& thread, const char* what)
    {
        if (! thread.joinable())
            return;

        std::promise<void> joined;
        auto done = joined.get_future();
        std::thread joiner ([&] {
            thread.join();
            joined.set_value();
        });

        if (done.wait_for (std::chrono::minutes (1)) != std::future_status::ready)
        {
            std::fprintf (stderr, "%s: still running after a minute\n", what);
            ThreadBacktraces::printOfThisProcess();
            std::abort();
        }

        joiner.join();
    }

    //==============================================================================================
    /**
        The host's audio thread: plays the blocks asked for, one after another, each a tone into
        the module's process call; in its answer to the time request (which a process call makes
        before it takes the callback lock) it may be held.
        Threading: asked, held and read from the test's thread; plays on its own.
    */
    class AudioThread
    {
    public:
        explicit AudioThread (Vst2ModuleHost& hostToPlay) : host (hostToPlay)
        {
            for (int i = 0; i < blockSize; ++i)
                input[0][(size_t) i] = input[1][(size_t) i] = 0.4f * std::sin (0.13f * (float) i);

            thread = std::thread ([this] { run(); });
        }

        ~AudioThread() { stop(); }

        /** Asks for more blocks; returns at once. */
        void play (int blocks)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                asked += blocks;
                askedInAll += blocks;
            }

            changed.notify_all();
        }

        /** Whether every block asked for has been played. */
        bool hasPlayedAll() const { return played.load() == askedInAll.load(); }

        /** Whether the last block played was silence, every sample of it: once all are played. */
        bool lastBlockWasSilent() const
        {
            for (const auto& channel : output)
                for (const auto sample : channel)
                    if (sample != 0.0f)
                        return false;

            return true;
        }

        /** From the next time request on, its answer holds the audio thread until released. */
        void holdInTheTimeAnswer()
        {
            timeAnswerReached.store (false);
            timeAnswerReleased.store (false);
            timeAnswerHolds.store (true);
        }

        bool isHeldInTheTimeAnswer() const { return timeAnswerReached.load(); }

        void releaseTheTimeAnswer()
        {
            timeAnswerHolds.store (false);
            timeAnswerReleased.store (true);
        }

        /** The host's answer to a time request: holds the audio thread when asked to. */
        void answerTheTimeRequest()
        {
            if (std::this_thread::get_id() != playingThread.load() || ! timeAnswerHolds.exchange (false))
                return;

            timeAnswerReached.store (true);

            while (! timeAnswerReleased.load())
                std::this_thread::yield();
        }

        /** Ends once the block under way, if any, has been played. */
        void stop()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                stopping = true;
            }

            changed.notify_all();
            releaseTheTimeAnswer();
            joinOrStopOnHang (thread, "the audio thread");
        }

    private:
        void run()
        {
            Points::setRole (Role::audio);
            playingThread.store (std::this_thread::get_id());
            float* inputs[2] { input[0].data(), input[1].data() };
            float* outputs[2] { output[0].data(), output[1].data() };

            for (;;)
            {
                {
                    // Waits without a time-out: the thread's clock may stand still.
                    std::unique_lock<std::mutex> lock (mutex);
                    changed.wait (lock, [this] { return stopping || asked > 0; });

                    if (stopping)
                        return;

                    --asked;
                }

                host.process (inputs, outputs, blockSize);
                ++played;
            }
        }

        Vst2ModuleHost& host;
        std::vector<float> input[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };
        std::vector<float> output[2] { std::vector<float> (blockSize), std::vector<float> (blockSize) };

        std::mutex mutex;
        std::condition_variable changed;
        int asked = 0;
        bool stopping = false;
        std::atomic<long> askedInAll { 0 }, played { 0 };
        std::atomic<bool> timeAnswerHolds { false }, timeAnswerReached { false }, timeAnswerReleased { false };
        std::atomic<std::thread::id> playingThread {};
        std::thread thread; // last: it starts once everything it uses is made
    };

    /** One dispatcher call on a host thread of its own, noting when it has returned. */
    class HostCall
    {
    public:
        HostCall (Role role, std::function<void()> call)
            : thread ([this, role, call = std::move (call)] {
                  Points::setRole (role);
                  call();
                  returned.store (true);
              })
        {
        }

        ~HostCall() { joinOrStopOnHang (thread, "a host call"); }

        bool hasReturned() const { return returned.load(); }

    private:
        std::atomic<bool> returned { false };
        std::thread thread; // last
    };

    /**
        The module opened by a host that calls every block offline (its answer to the process level
        request), resumed and started, with the host's audio thread, which the host's answer to the
        time request reaches. failure says why the module did not open; then nothing else is made.
        Threading: the test's thread.
    */
    class OfflineHost
    {
    public:
        OfflineHost()
        {
            host.answer = [this] (Vst2::VstInt32 opcode) -> Vst2::VstIntPtr {
                if (auto* playing = audioForAnswers.load(); playing != nullptr && opcode == Vst2::audioMasterGetTime)
                    playing->answerTheTimeRequest();

                return opcode == Vst2::audioMasterGetCurrentProcessLevel ? Vst2::kVstProcessLevelOffline : 0;
            };

            failure = host.open (BuildPaths::builtVst2());

            if (failure != nullptr)
                return;

            host.start (sampleRate, blockSize);
            host.dispatch (Vst2::effStartProcess);
            audio = std::make_unique<AudioThread> (host);
            audioForAnswers.store (audio.get());
        }

        ~OfflineHost() { stopPlaying(); }

        /** Plays the warm-up blocks and one more, whose process call names the callback lock (the
            first lock it tries) and, when asked, stops the clock, before the block's start is
            noted. False when the blocks were not played or the call tried no lock. */
        bool warmUpAndWatchTheLock (bool stopTheClock)
        {
            audio->play (warmUpBlocks);

            if (! waitFor ([this] { return audio->hasPlayedAll(); }))
                return false;

            Points::watchTheAudioThreadsNextTry();

            if (stopTheClock)
                Points::stopTheClockAtTheAudioThreadsNextReading();

            audio->play (1);
            return waitFor ([this] { return audio->hasPlayedAll(); }) && Points::isWatching();
        }

        /** Lets the audio thread end once its block under way has been played. */
        void stopPlaying()
        {
            if (audio != nullptr)
                audio->stop();

            audioForAnswers.store (nullptr);
        }

        Vst2ModuleHost host;
        const char* failure = nullptr;
        std::unique_ptr<AudioThread> audio; // after the host: it ends first

    private:
        std::atomic<AudioThread*> audioForAnswers { nullptr };
    };

    //==============================================================================================
    enum class Stop
    {
        suspend,     ///< effMainsChanged 0
        resumeAgain, ///< effMainsChanged 1 while resumed: it prepares again, as a resume after a suspend
        stopProcess, ///< effStopProcess, which takes no lock
    };

    enum class Step
    {
        beforeTheBlockTakesTheLock,       ///< the audio thread held in its answer to the time request
        blockComesBetweenTheResetAndLock, ///< the host thread held where it goes for the lock, the
                                          ///< audio thread let go from its time answer
        blockTriesTheLockAfterTheReset,   ///< the same, the block held just before it tries the lock
        blockHoldsTheLockBeforeItsWait,   ///< the block held just after it took the lock
        whileTheBlockWaits,               ///< the block in its wait
    };

    /** Where the block is when the stop is sent. */
    enum class BlockAt
    {
        timeAnswer,     ///< held in the host's answer to its time request, before the lock
        tryingTheLock,  ///< held just before it tries the lock
        holdingTheLock, ///< held just after it took the lock, before its wait
        waiting,        ///< in its wait (not held)
    };

    /** What the stop's host thread does where it goes for the callback lock. */
    enum class StopAtTheLock
    {
        passes, ///< goes on (a stop that takes no lock returns before the block goes on)
        noted,  ///< goes on, once the test knows it is there
        held,   ///< held there until the block has gone on
    };

    /** How a step is made: where the block is held, where the stop, and whether the block goes
        on (takes the lock, or waits) before the stop is judged. */
    struct StepPlan
    {
        BlockAt block;
        StopAtTheLock stop;
        bool blockGoesOn;
    };

    StepPlan planOf (Step step)
    {
        switch (step)
        {
            case Step::beforeTheBlockTakesTheLock: return { BlockAt::timeAnswer, StopAtTheLock::passes, false };
            case Step::blockComesBetweenTheResetAndLock: return { BlockAt::timeAnswer, StopAtTheLock::held, true };
            case Step::blockTriesTheLockAfterTheReset: return { BlockAt::tryingTheLock, StopAtTheLock::held, true };
            case Step::blockHoldsTheLockBeforeItsWait: return { BlockAt::holdingTheLock, StopAtTheLock::noted, true };
            case Step::whileTheBlockWaits: return { BlockAt::waiting, StopAtTheLock::passes, false };
        }

        return {};
    }

    struct StopCase
    {
        Stop stop;
        Step step;
    };

    std::string caseName (const StopCase& c)
    {
        static const char* stops[] { "Suspend", "ResumeAgain", "StopProcess" };
        static const char* steps[] { "BeforeTheBlockTakesTheLock",
                                     "BlockComesBetweenTheResetAndTheLock",
                                     "BlockTriesTheLockRightAfterTheReset",
                                     "BlockHoldsTheLockBeforeItsWait",
                                     "WhileTheBlockWaits" };
        return std::string (stops[(int) c.stop]) + steps[(int) c.step];
    }

    void sendStop (Vst2ModuleHost& host, Stop stop)
    {
        if (stop == Stop::stopProcess)
            host.dispatch (Vst2::effStopProcess);
        else
            host.dispatch (Vst2::effMainsChanged, stop == Stop::resumeAgain ? 1 : 0);
    }

    class Vst2StopBesideAWaitingBlock : public testing::TestWithParam<StopCase>
    {
    protected:
        void TearDown() override { Points::releaseEverything(); }
    };

    TEST_P (Vst2StopBesideAWaitingBlock, ReturnsWithoutWaitingForTheBlocksWaitToRunOut)
    {
        const auto param = GetParam();
        const auto takesTheLock = param.stop != Stop::stopProcess;

        OfflineHost offline;
        ASSERT_EQ (offline.failure, nullptr) << "cannot open " << BuildPaths::builtVst2() << ": " << offline.failure;
        auto& host = offline.host;
        auto& audio = *offline.audio;

        {
            std::unique_ptr<HostCall> restore, stop;

            // Ends every hold whatever happened, and waits for the threads: the restore, and with
            // it the block that waits for it, end once let go, and the stop after the block.
            const auto finish = [&] {
                Points::releaseEverything();
                audio.releaseTheTimeAnswer();
                restore.reset();
                stop.reset();
                offline.stopPlaying();
            };

            const auto played = [&] { return audio.hasPlayedAll(); };

            // The last warm-up block stops the clock before the processor notes its start, so
            // that to the restoring thread the blocks still come, and it waits for its fade-out.
            ASSERT_TRUE (offline.warmUpAndWatchTheLock (true))
                << "the warm-up blocks were not played, or tried no lock";

            // The restore waits for its fade-out while blocks come; it is held there, the output
            // held with it.
            const auto state = host.getChunk();
            ASSERT_FALSE (state.empty());
            Points::arm (Point::restorerSleeps, true);
            restore = std::make_unique<HostCall> (Role::restorer,
                                                  [&host, &state] { host.setChunk (state.data(), state.size()); });

            if (! Points::waitUntilPassed (Point::restorerSleeps, guard))
            {
                finish();
                FAIL() << "the restore did not wait for its fade-out";
            }

            // The blocks fade the output out; then one waits for the held restore. An
            // effStopProcess lets it go, and the blocks after it wait afresh.
            Points::arm (Point::audioSleeps, false);
            int blocks = 0;

            while (! Points::wasPassed (Point::audioSleeps) && blocks < mostBlocksToTheWait)
            {
                audio.play (1);
                ++blocks;

                if (! waitFor ([&] { return played() || Points::wasPassed (Point::audioSleeps); }))
                    break;
            }

            if (! Points::wasPassed (Point::audioSleeps))
            {
                finish();
                FAIL() << "no block waited for the held restore after " << blocks << " blocks";
            }

            host.dispatch (Vst2::effStopProcess);

            if (! waitFor (played))
            {
                finish();
                FAIL() << "effStopProcess did not let the waiting block go";
            }

            // The block the stop is stepped through, held where the step says.
            const auto plan = planOf (param.step);
            bool stepSetUp = true;

            if (plan.block == BlockAt::timeAnswer)
            {
                audio.holdInTheTimeAnswer();
                audio.play (1);
                stepSetUp = waitFor ([&] { return audio.isHeldInTheTimeAnswer(); });
            }
            else
            {
                const auto point = plan.block == BlockAt::tryingTheLock    ? Point::audioTriesTheLock
                                   : plan.block == BlockAt::holdingTheLock ? Point::audioTookTheLock
                                                                           : Point::audioSleeps;
                Points::arm (point, plan.block != BlockAt::waiting);
                audio.play (1);
                stepSetUp = Points::waitUntilPassed (point, guard);
            }

            // The stop, which tells the processor the blocks stop before it goes for the lock.
            if (stepSetUp)
            {
                const auto atTheLock = takesTheLock ? plan.stop : StopAtTheLock::passes;

                if (atTheLock != StopAtTheLock::passes)
                    Points::arm (Point::hostGoesForTheLock, atTheLock == StopAtTheLock::held);

                stop = std::make_unique<HostCall> (Role::host, [&host, &param] { sendStop (host, param.stop); });

                if (atTheLock != StopAtTheLock::passes)
                    stepSetUp = Points::waitUntilPassed (Point::hostGoesForTheLock, guard);
                else if (plan.blockGoesOn)
                    waitFor ([&] { return stop->hasReturned(); });
            }

            // The block goes on: from its time answer it takes the lock and waits, or passes silence
            // without the lock; from before its try it takes the lock and waits; from the lock it
            // begins its wait. A stop held at the lock goes on once the block has done so.
            if (stepSetUp && plan.blockGoesOn)
            {
                Points::arm (Point::audioSleeps, false);
                audio.releaseTheTimeAnswer();
                Points::release (Point::audioTriesTheLock);
                Points::release (Point::audioTookTheLock);

                if (plan.stop == StopAtTheLock::held)
                    stepSetUp = waitFor ([&] { return played() || Points::wasPassed (Point::audioSleeps); });

                Points::release (Point::hostGoesForTheLock);
            }

            if (stepSetUp)
                waitFor ([&] { return stop->hasReturned(); });

            const auto stopReturned = stop != nullptr && stop->hasReturned();
            const auto restoreStillHeld = ! restore->hasReturned();
            finish();

            ASSERT_TRUE (stepSetUp) << "the threads never reached the step's points";
            EXPECT_TRUE (restoreStillHeld) << "the restore ended before the stop was judged";
            EXPECT_TRUE (stopReturned)
                << "the stop waited for the offline block (whose wait could end only by the stop, as "
                   "its clock stood still and the restore was held) for "
                << guard.count() << " s";
        }
    }

    std::vector<StopCase> allCases()
    {
        std::vector<StopCase> cases;

        for (const auto stop : { Stop::suspend, Stop::resumeAgain, Stop::stopProcess })
            for (int step = 0; step <= (int) Step::whileTheBlockWaits; ++step)
                cases.push_back ({ stop, (Step) step });

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (StopsAndSteps,
                              Vst2StopBesideAWaitingBlock,
                              testing::ValuesIn (allCases()),
                              [] (const auto& testInfo) { return caseName (testInfo.param); });

    //==============================================================================================
    // A block that comes while a suspend waits for the callback lock passes silence without trying
    // the lock: a host that processes without a pause would otherwise keep the lock from the
    // suspend, each block taking it as the last lets it go. A block holds the lock while the
    // suspend goes for it; the suspend is held where it goes for it again, the block let go, and
    // the next block played.
    TEST (Vst2SuspendWaitingForTheLock, ABlockThatComesMeanwhilePassesSilenceWithoutTryingTheLock)
    {
        OfflineHost offline;

        // Before the audio thread is stopped: it may be held.
        struct ReleaseEverything
        {
            ~ReleaseEverything() { Points::releaseEverything(); }
        } atTheEnd;

        ASSERT_EQ (offline.failure, nullptr) << "cannot open " << BuildPaths::builtVst2() << ": " << offline.failure;
        auto& audio = *offline.audio;
        const auto played = [&] { return audio.hasPlayedAll(); };
        ASSERT_TRUE (offline.warmUpAndWatchTheLock (false)) << "the warm-up blocks were not played, or tried no lock";

        Points::arm (Point::audioTookTheLock, true);
        audio.play (1);
        ASSERT_TRUE (Points::waitUntilPassed (Point::audioTookTheLock, guard));

        // The suspend tries the lock the block holds, and is held when it goes for it again.
        Points::arm (Point::hostGoesForTheLock, false);
        HostCall suspend (Role::host, [&offline] { offline.host.dispatch (Vst2::effMainsChanged, 0); });
        const auto wentForTheLock = Points::waitUntilPassed (Point::hostGoesForTheLock, guard);
        Points::arm (Point::hostGoesForTheLock, true);
        const auto wentForItAgain = wentForTheLock && Points::waitUntilPassed (Point::hostGoesForTheLock, guard);

        Points::release (Point::audioTookTheLock);
        const auto firstPlayed = waitFor (played);

        Points::arm (Point::audioTriesTheLock, false);
        audio.play (1);
        const auto nextPlayed = waitFor (played);
        const auto nextTriedTheLock = Points::wasPassed (Point::audioTriesTheLock);
        const auto nextSilent = audio.lastBlockWasSilent();

        Points::releaseEverything();
        const auto suspendReturned = waitFor ([&] { return suspend.hasReturned(); });

        ASSERT_TRUE (wentForTheLock && wentForItAgain)
            << "the suspend did not go for the lock again while the block held it";
        ASSERT_TRUE (firstPlayed && nextPlayed) << "the blocks were not played";
        EXPECT_FALSE (nextTriedTheLock) << "the block tried the lock while the suspend waited for it";
        EXPECT_TRUE (nextSilent);
        EXPECT_TRUE (suspendReturned);
    }
}
