// A host's state call into a playing instance of the built VST3 and VST2, made by small hosts of
// our own through the modules' own interfaces (no JUCE hosting between), each doing what hosts do
// around such a call. It keeps its blocks coming (the control); it sends none during the call: it
// went idle, it stopped processing (effStopProcess, setProcessing (false)), or it holds a lock of
// its own around the call that its audio thread takes for every block (as Ardour does around a
// VST2 preset load) or, in a VST2's block, in its answer to the time request; or it sends them
// late: its audio thread is held off for 250 ms, or its blocks are 8192 or 16384 samples long,
// paced in real time, also 16384 where it announced 256 (the call then comes as a block begins,
// which the instance renders in pieces). The call gives the instance its own state back, that
// state with the next oversampling factor, or that state with the compressor node bypassed (the
// largest jump a state makes), while the instance processes, settled on the host's bypass, or
// inside the bypass crossfade. And a host that restarts the instance at the new latency of a
// factor change: right after the state call, or with the call between its deactivation and
// activation.
//
// Judged on a steady tone: no step across the event larger than 1.5 times the steady output's
// (where the host's switch or the state brings in the dry input beside the processed one, the
// larger of the two); the output comes back to its level; settled on the host's bypass, the output
// is the input delayed by the latency, sample for sample, but for one crossfade from the old delay
// to the new. And, in a test of its own labelled timing, how long the call took: where blocks
// come, no longer than the fade-out and about one block period; where none come, at once. The
// bounds leave a loaded machine 150 ms more than either, still short of the 200 ms such calls
// used to wait for blocks that did not come; the figures themselves are printed, a row per case.
//
// Apart from that table, calls that find nothing to wait for in hosts of blocks of 8192 and 16384
// samples: a host that stopped processing before the call, and one that restores ten times, each
// call 5 ms after the one before returned, while its blocks come (each call after the first finds
// the output silent). Their sound is judged in the same way; that each such call returns within
// 5 ms is a test of its own, labelled timing.

#include "BuiltPlugins.h"
#include "RawPluginHosts.h"
#include "SteadyTone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <memory>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace RawHostStateCallTable
{
    using RawPluginHosts::RawHost;
    using Clock = std::chrono::steady_clock;

    constexpr double hostRate = SteadyTone::rate;
    constexpr float tonePeak = SteadyTone::peak;

    /** The OversamplingFactor the instance starts at (2x), and the latency of each factor. */
    constexpr int startFactor = 1;
    constexpr int latencyOfFactor[] { 0, 31, 38 };

    constexpr double fadeSeconds = 0.04;
    constexpr int crossfadeSamples = 480;

    // A second to settle after the activation (the first fade-in, the compressor's release), then
    // about 107 ms of steady output before the event. After the call has returned, at least 300 ms
    // (a fade-out, a held fade-in and the fade-in take 120 ms), and then until the output has been
    // back at its level for as long as the steady output before. An availability bound only ends
    // a case whose output never comes back.
    constexpr int warmUpSamples = 48000;
    constexpr int steadySamples = 5120;
    constexpr int tailSamples = 14400;
    constexpr int maximumSamples = 12 * 48000;

    /** Back at its level: the last steady window's peak at least this share of the level. */
    constexpr float levelShare = 0.8f;

    constexpr auto heldOffFor = std::chrono::milliseconds (250);

    /** What a loaded machine may add to a call's length (under stress-ng --cpu 8 a call that
        no block held took up to 62 ms). */
    constexpr double allowanceMs = 150.0;

    enum class Host
    {
        blocksComing,                ///< blocks of 256 samples paced in real time throughout (the control)
        idle,                        ///< no block from the event until the call has returned
        stoppedProcessing,           ///< effStopProcess or setProcessing (false) before the call, and back after
        lockAroundTheCall,           ///< the call under a lock that the audio thread takes for every block
        lockInTheTimeAnswer,         ///< the call under a lock that the host's answer to the time request
                                     ///< takes, inside a process call (a VST2 asks in every one)
        audioThreadHeldOff,          ///< no block for 250 ms from the event on, whatever the call does
        blocksOf8192,                ///< announced and paced in real time, 171 ms each
        blocksOf16384,               ///< announced and paced in real time, 341 ms each
        blocksOf16384AnnouncedAs256, ///< the same, announced as 256 samples; the call comes as the
                                     ///< block after the event's begins
        stoppedWithBlocksOf8192,     ///< blocks of 8192 samples, effStopProcess or setProcessing (false)
                                     ///< before the call, and back after
        stoppedWithBlocksOf16384,    ///< the same with blocks of 16384 samples
    };

    enum class Event
    {
        restore,              ///< the instance's own state
        factorChange,         ///< the own state with the next OversamplingFactor
        nodeBypassSwitch,     ///< the own state with the compressor node bypassed
        restartAfterTheState, ///< a factor change, and at once a deactivation and activation
        stateWhileInactive,   ///< a deactivation, a factor change and an activation
        restoresFiveMsApart,  ///< the own state ten times, each call 5 ms after the one before
                              ///< returned: each after the first finds the output silent
    };

    enum class Mode
    {
        processing,   ///< the host's bypass off throughout
        bypassed,     ///< the host's bypass on from the first block
        midCrossfade, ///< the host's bypass switched on in the last block before the call
    };

    struct StateCallCase
    {
        BuiltPlugins::Format format;
        Host host;
        Event event;
        Mode mode;
    };

    std::string caseName (const StateCallCase& c)
    {
        static const char* hosts[] { "BlocksComing",
                                     "Idle",
                                     "StoppedProcessing",
                                     "LockAroundTheCall",
                                     "LockInTheTimeAnswer",
                                     "HeldOff",
                                     "BlocksOf8192",
                                     "BlocksOf16384",
                                     "BlocksOf16384AnnouncedAs256",
                                     "StoppedWithBlocksOf8192",
                                     "StoppedWithBlocksOf16384" };
        static const char* events[] { "Restore",
                                      "FactorChange",
                                      "NodeBypassSwitch",
                                      "RestartAfterTheState",
                                      "StateWhileInactive",
                                      "TenRestoresFiveMsApart" };
        static const char* modes[] { "Processing", "Bypassed", "MidCrossfade" };
        return std::string (c.format == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2") + hosts[(int) c.host]
               + events[(int) c.event] + modes[(int) c.mode];
    }

    bool changesFactor (Event event)
    {
        return event == Event::factorChange || event == Event::restartAfterTheState
               || event == Event::stateWhileInactive;
    }

    int blockSizeOf (Host host)
    {
        if (host == Host::blocksOf8192 || host == Host::stoppedWithBlocksOf8192)
            return 8192;

        if (host == Host::blocksOf16384 || host == Host::blocksOf16384AnnouncedAs256
            || host == Host::stoppedWithBlocksOf16384)
            return 16384;

        return 256;
    }

    /** The largest block the host announces at the activation. */
    int announcedBlockSizeOf (Host host)
    {
        return host == Host::blocksOf16384AnnouncedAs256 ? 256 : blockSizeOf (host);
    }

    /** Whether the host sends no block from the event until the call has returned. */
    bool blocksStopForTheCall (const StateCallCase& c)
    {
        return c.host == Host::idle || c.host == Host::stoppedProcessing || c.host == Host::stoppedWithBlocksOf8192
               || c.host == Host::stoppedWithBlocksOf16384 || c.host == Host::lockAroundTheCall
               || c.host == Host::lockInTheTimeAnswer || c.host == Host::audioThreadHeldOff
               || c.event == Event::stateWhileInactive;
    }

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    //==============================================================================================
    /**
        The host's own lock: its other thread holds it around the state call, and its audio thread
        takes it around each block, or in its answer to the instance's time request once armed.
        Threading: any thread.
    */
    struct HostLock
    {
        /** The host's answer to a time request: while armed, waits for the lock, once. */
        void answerTimeRequest()
        {
            if (! armed.exchange (false))
                return;

            audioThreadWaits.store (true);
            const std::lock_guard<std::mutex> held (mutex);
        }

        std::mutex mutex;
        std::atomic<bool> armed { false }, audioThreadWaits { false };
    };

    //==============================================================================================
    /**
        The host's audio thread: plays the tone through the instance block after block, flat out
        until the event's block (the last before the call), paced in real time from there on, and
        keeps the output. After the event's block it does what the case's host does: goes on, waits
        until the host's thread lets it (idle, stopped, the lock, the inactive instance), or is
        held off. The host's thread may also stop it between two blocks for a restart. It ends
        once the call has returned, the tail has passed and the output is back at its level.
        Threading: made, started, steered and read on the host's thread; the audio thread shares
        with it the hand-over below and the host's lock.
    */
    class AudioThread
    {
    public:
        AudioThread (RawHost& hostToPlay, HostLock& lock, const StateCallCase& eventCase)
            : host (hostToPlay),
              hostLock (lock),
              param (eventCase),
              blockSize (blockSizeOf (eventCase.host)),
              eventBlock ((warmUpSamples + steadySamples + blockSize - 1) / blockSize),
              output (2, maximumSamples + blockSize)
        {
            output.clear();
        }

        /** A case that ends early stops the blocks where they are. */
        ~AudioThread()
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                stopping.store (true);
                blocksMayGoOn = true;
                pauseAsked = false;
            }

            changed.notify_all();

            if (thread.joinable())
                thread.join();
        }

        void start()
        {
            thread = std::thread ([this] {
                playAll();
                set ([this] { finished = true; });
            });
        }

        /** Waits until the event's block has been rendered. */
        void waitForTheEventBlock()
        {
            waitFor ([this] { return eventBlockRendered; });
        }

        /** Waits until the block after the event's is about to be rendered. */
        void waitForTheBlockAfterTheEvents()
        {
            waitFor ([this] { return blockAfterTheEventsBegins; });
        }

        /** Lets an audio thread that waits after the event's block go on. */
        void letBlocksGoOn()
        {
            set ([this] { blocksMayGoOn = true; });
        }

        /** Stops the audio thread before its next block and waits until it is stopped there. */
        void pauseBlocks()
        {
            set ([this] { pauseAsked = true; });
            waitFor ([this] { return paused; });
        }

        void resumeBlocks()
        {
            set ([this] { pauseAsked = false; });
        }

        /** From the next block that begins, the tail counts. */
        void callReturned() { callDone.store (true); }

        void join() { thread.join(); }

        int getBlockSize() const { return blockSize; }
        /** Where the output starts to change: the event's block mid-crossfade, else the next one. */
        int getChangeStart() const
        {
            return (param.mode == Mode::midCrossfade ? eventBlock : eventBlock + 1) * blockSize;
        }
        int getEnd() const { return samplesRendered; }
        bool cameBackToLevel() const { return backAtLevel; }
        const juce::AudioBuffer<float>& getOutput() const { return output; }

    private:
        template <typename Condition>
        void waitFor (Condition condition)
        {
            // An audio thread that has ended (a case gone wrong) waits for nothing more.
            std::unique_lock<std::mutex> lock (mutex);
            changed.wait (lock, [&] { return condition() || finished; });
        }

        template <typename Change>
        void set (Change change)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                change();
            }

            changed.notify_all();
        }

        bool bypassedAt (int block) const
        {
            return param.mode == Mode::bypassed || (param.mode == Mode::midCrossfade && block >= eventBlock);
        }

        /** The level the output comes back to: the input's where the host's bypass or the state
            lets the dry input through, the steady output's otherwise. */
        float levelAfter (float steadyPeak) const
        {
            if (param.mode != Mode::processing)
                return tonePeak;

            return param.event == Event::nodeBypassSwitch ? juce::jmin (steadyPeak, tonePeak) : steadyPeak;
        }

        void playAll()
        {
            RawPluginHosts::SteadyToneBlocks blocks (blockSize);
            const auto period = std::chrono::duration_cast<Clock::duration> (
                std::chrono::duration<double> ((double) blockSize / hostRate));
            auto due = Clock::now();
            int tailFrom = -1;
            float level = 0.0f;

            for (int index = 0; (index + 1) * blockSize <= maximumSamples; ++index)
            {
                if (index >= eventBlock)
                {
                    due += period;
                    std::this_thread::sleep_until (due);
                }
                else
                {
                    due = Clock::now();
                }

                if (waitWhilePaused())
                    due = Clock::now();

                if (stopping.load())
                    return;

                const auto start = index * blockSize;

                if (tailFrom < 0 && callDone.load())
                    tailFrom = start;

                if (index == eventBlock + 1)
                    set ([this] { blockAfterTheEventsBegins = true; });

                {
                    std::unique_lock<std::mutex> held (hostLock.mutex, std::defer_lock);

                    if (param.host == Host::lockAroundTheCall)
                        held.lock();

                    blocks.play (host, start, bypassedAt (index), output);
                }

                samplesRendered = start + blockSize;

                if (index == eventBlock - 1)
                    level = levelAfter (output.getMagnitude (0, samplesRendered - steadySamples, steadySamples));

                // A host whose blocks stopped or were held off goes on from when they come again.
                if (index == eventBlock && afterTheEventBlock())
                    due = Clock::now();

                if (tailFrom < 0)
                    continue;

                backAtLevel =
                    output.getMagnitude (0, samplesRendered - steadySamples, steadySamples) >= levelShare * level;

                if (samplesRendered >= tailFrom + tailSamples && backAtLevel)
                    return;
            }
        }

        /** Tells the host's thread, and waits or is held off as the case's host; whether it did. */
        bool afterTheEventBlock()
        {
            set ([this] { eventBlockRendered = true; });

            if (param.host == Host::audioThreadHeldOff)
                std::this_thread::sleep_for (heldOffFor);
            else if (blocksStopForTheCall (param))
                waitFor ([this] { return blocksMayGoOn; });

            return blocksStopForTheCall (param);
        }

        /** Waits here while the host's thread has the blocks stopped; whether it did. */
        bool waitWhilePaused()
        {
            std::unique_lock<std::mutex> lock (mutex);

            if (! pauseAsked)
                return false;

            paused = true;
            changed.notify_all();
            changed.wait (lock, [this] { return ! pauseAsked; });
            paused = false;
            return true;
        }

        RawHost& host;
        HostLock& hostLock;
        const StateCallCase param;
        const int blockSize;
        const int eventBlock;
        juce::AudioBuffer<float> output;
        std::thread thread;

        std::mutex mutex;
        std::condition_variable changed;
        bool eventBlockRendered = false, blockAfterTheEventsBegins = false, blocksMayGoOn = false, pauseAsked = false,
             paused = false, finished = false;
        std::atomic<bool> callDone { false }, stopping { false };

        // Written by the audio thread, read once it has been joined.
        int samplesRendered = 0;
        bool backAtLevel = false;
    };

    //==============================================================================================
    /** What a case's run gave: the output from the first block to the last, where the change
        starts, the latencies, and how long each state call and the restart took. */
    struct StateCallRun
    {
        juce::AudioBuffer<float> output;
        int changeStart = 0, end = 0, blockSize = 0;
        int latencyBefore = 0, latencyAfter = 0, factorAfter = startFactor;
        bool backAtLevel = false;
        std::vector<double> callsMs;
        double restartMs = -1.0;
    };

    /** Plays the case through a host of its format: the activation, the blocks up to the event,
        what the case's host does around its state calls, and the tail. A host that cannot play it
        fails the current test. */
    void playStateCall (const StateCallCase& param, StateCallRun& run)
    {
        HostLock hostLock;
        const auto host = RawPluginHosts::makeHost (param.format, RawPluginHosts::Rendering::realtime, [&hostLock] {
            hostLock.answerTimeRequest();
        });
        ASSERT_TRUE (host->isOpen());

        // The factor is restored before the first activation, as a host opens a session.
        auto opening = host->getState();
        ASSERT_GT (BuiltPlugins::setOversamplingFactor (opening, startFactor), 0);
        host->setState (opening);

        AudioThread audio (*host, hostLock, param);
        const auto announcedBlockSize = announcedBlockSizeOf (param.host);
        host->activate (announcedBlockSize);
        run.blockSize = audio.getBlockSize();
        run.latencyBefore = host->getLatency();
        ASSERT_EQ (run.latencyBefore, latencyOfFactor[startFactor]);

        audio.start();
        audio.waitForTheEventBlock();

        // The instance's own state as it is now: a VST3's holds the host's bypass too, which it
        // restores.
        auto state = host->getState();
        run.factorAfter = changesFactor (param.event) ? (startFactor + 1) % 3 : startFactor;

        if (changesFactor (param.event))
        {
            ASSERT_GT (BuiltPlugins::setOversamplingFactor (state, run.factorAfter), 0);
        }

        if (param.event == Event::nodeBypassSwitch)
        {
            ASSERT_EQ (BuiltPlugins::setCompressorNodeBypassed (state, true), 1);
        }

        const auto timedCall = [&] {
            const auto began = Clock::now();
            host->setState (state);
            run.callsMs.push_back (millisecondsSince (began));
        };

        switch (param.event)
        {
            case Event::restartAfterTheState:
            {
                timedCall();

                // The host restarts the instance on the new latency at once, its blocks stopped.
                audio.pauseBlocks();
                const auto began = Clock::now();
                host->deactivate();
                host->activate (announcedBlockSize);
                run.restartMs = millisecondsSince (began);
                audio.resumeBlocks();
                break;
            }

            case Event::stateWhileInactive:
            {
                const auto began = Clock::now();
                host->deactivate();
                timedCall();
                host->activate (announcedBlockSize);
                run.restartMs = millisecondsSince (began);
                audio.letBlocksGoOn();
                break;
            }

            case Event::restoresFiveMsApart:
                // A host that restores again and again while its blocks come, as a user stepping
                // through presets: the 5 ms are the host's pace, not a hand-over between threads.
                for (int call = 0; call < 10; ++call)
                {
                    if (call > 0)
                        std::this_thread::sleep_for (std::chrono::milliseconds (5));

                    timedCall();
                }
                break;

            case Event::restore:
            case Event::factorChange:
            case Event::nodeBypassSwitch:
                switch (param.host)
                {
                    case Host::idle:
                        timedCall();
                        audio.letBlocksGoOn();
                        break;

                    case Host::stoppedProcessing:
                    case Host::stoppedWithBlocksOf8192:
                    case Host::stoppedWithBlocksOf16384:
                        host->stopProcessing();
                        timedCall();
                        host->startProcessing();
                        audio.letBlocksGoOn();
                        break;

                    case Host::lockAroundTheCall:
                    {
                        // The audio thread goes on to its next block only once the lock is held.
                        const std::lock_guard<std::mutex> held (hostLock.mutex);
                        audio.letBlocksGoOn();
                        timedCall();
                        break;
                    }

                    case Host::lockInTheTimeAnswer:
                    {
                        // The call begins once the audio thread, inside its next block, waits for
                        // the lock in the answer to its time request.
                        const std::lock_guard<std::mutex> held (hostLock.mutex);
                        hostLock.armed.store (true);
                        audio.letBlocksGoOn();

                        const auto giveUp = Clock::now() + std::chrono::seconds (10);

                        while (! hostLock.audioThreadWaits.load() && Clock::now() < giveUp)
                            std::this_thread::yield();

                        EXPECT_TRUE (hostLock.audioThreadWaits.load()) << "no time request in the process call";
                        timedCall();
                        break;
                    }

                    case Host::blocksComing:
                    case Host::audioThreadHeldOff:
                    case Host::blocksOf8192:
                    case Host::blocksOf16384: timedCall(); break;

                    case Host::blocksOf16384AnnouncedAs256:
                        audio.waitForTheBlockAfterTheEvents();
                        timedCall();
                        break;
                }
                break;
        }

        audio.callReturned();
        run.latencyAfter = host->getLatency();
        audio.join();

        run.output.makeCopyOf (audio.getOutput());
        run.end = audio.getEnd();
        run.changeStart = audio.getChangeStart();
        run.backAtLevel = audio.cameBackToLevel();
    }

    /** Judges the sound of a run: no step across the change larger than 1.5 times the steady
        output's, back at its level, settled on the bypass the delayed input; and the latency
        after it. Gives the figures for the case's row. */
    std::string judgeSound (const StateCallCase& param, const StateCallRun& run)
    {
        EXPECT_EQ (run.latencyAfter, latencyOfFactor[run.factorAfter]);
        EXPECT_TRUE (run.backAtLevel) << "the output was not back at its level after " << maximumSamples / hostRate
                                      << " s";

        const auto& output = run.output;
        const auto end = run.end;
        const auto changeStart = run.changeStart;
        const auto steadyAfterStart = end - steadySamples;
        const auto steadyBefore = SteadyTone::largestStep (output, changeStart - steadySamples, changeStart).size;
        const auto steadyAfter = SteadyTone::largestStep (output, steadyAfterStart, end).size;
        const auto across = SteadyTone::largestStep (output, changeStart, steadyAfterStart);

        // The steady step of the configuration before the event; where the event leaves another
        // factor, the larger of the steady steps before and after it; where the dry input is
        // heard beside the processed output (the host's switch mid-crossfade, a state that
        // bypasses the node), the larger of theirs.
        auto steady = changesFactor (param.event) ? juce::jmax (steadyBefore, steadyAfter) : steadyBefore;

        if (param.mode == Mode::midCrossfade || param.event == Event::nodeBypassSwitch)
            steady = juce::jmax (steady, SteadyTone::ownStep());

        // Settled on the bypass, every sample is the input delayed by the latency before the event
        // or the one after it; while the delay moves, for no longer than a crossfade, a sample may
        // lie between the two.
        const auto checksPassThrough = param.mode == Mode::bypassed;
        const auto delays = checksPassThrough ? SteadyTone::compareWithDelayedTone (output,
                                                                                    changeStart - steadySamples,
                                                                                    end,
                                                                                    run.latencyBefore,
                                                                                    latencyOfFactor[run.factorAfter])
                                              : SteadyTone::DelayedToneComparison();
        const auto samplesBetween = delays.samplesBetween();
        const auto ratio = across.size / juce::jmax (steady, 1.0e-6f);

        EXPECT_GT (steadyBefore, 0.01f);
        EXPECT_LE (across.size, 1.5f * steady)
            << "steady " << steadyBefore << " before and " << steadyAfter << " after";

        if (checksPassThrough)
        {
            EXPECT_LE (samplesBetween, crossfadeSamples)
                << "the delay moved from sample " << (delays.firstBetween - changeStart) << " to "
                << (delays.lastBetween - changeStart) << " of the change";
            EXPECT_EQ (delays.worstDeviation, 0.0f)
                << "at sample " << (delays.worstAt - changeStart) << " of the change";
        }

        std::ostringstream row;
        row << "largest step " << juce::String (across.size, 4) << " = " << juce::String (ratio, 2) << "x the steady "
            << juce::String (steady, 4) << " (at sample " << across.at - changeStart << " of the change, "
            << juce::String (output.getSample (0, across.at - 1), 4) << " -> "
            << juce::String (output.getSample (0, across.at), 4) << ")";

        if (checksPassThrough)
            row << "; bypassed deviation " << delays.worstDeviation << ", between the delays for " << samplesBetween
                << " samples";

        return row.str();
    }

    /** Plays the case and judges its sound, with its row of figures. */
    void playAndJudgeTheSound (const StateCallCase& param)
    {
        StateCallRun run;
        ASSERT_NO_FATAL_FAILURE (playStateCall (param, run));
        std::cout << "[ measured ] " << caseName (param) << ": " << judgeSound (param, run) << std::endl;
    }

    //==============================================================================================
    class StateCallInRawHosts : public ::testing::TestWithParam<StateCallCase>
    {};

    // The sound of each case, never retried; how long its call took is a test of its own, with
    // the timing label, as a loaded machine can hold either thread past any bound.
    TEST_P (StateCallInRawHosts, MakesNoStep)
    {
        playAndJudgeTheSound (GetParam());
    }

    TEST_P (StateCallInRawHosts, ReturnsWithoutWaitingForBlocksThatDoNotCome)
    {
        const auto param = GetParam();
        StateCallRun run;
        ASSERT_NO_FATAL_FAILURE (playStateCall (param, run));
        const auto callMs = run.callsMs.front();

        // Where blocks come, the fade-out and about one block period: the wait follows the blocks
        // while each begins within one and a half periods (and 2 ms) of the last. Where none
        // come, at once.
        const auto periodMs = 1000.0 * run.blockSize / hostRate;
        const auto boundMs =
            allowanceMs + (blocksStopForTheCall (param) ? 0.0 : 1000.0 * fadeSeconds + 1.5 * periodMs + 2.0);

        std::cout << "[ measured ] " << caseName (param) << ": call " << juce::String (callMs, 1) << " ms";

        if (run.restartMs >= 0.0)
            std::cout << " (deactivation to activation " << juce::String (run.restartMs, 1) << " ms)";

        std::cout << std::endl;

        EXPECT_LE (callMs, boundMs);
    }

    std::vector<StateCallCase> allCases()
    {
        std::vector<StateCallCase> cases;

        for (const auto format : { BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2 })
            for (const auto mode : { Mode::processing, Mode::bypassed, Mode::midCrossfade })
            {
                for (int host = 0; host <= (int) Host::blocksOf16384AnnouncedAs256; ++host)
                    for (const auto event : { Event::restore, Event::factorChange, Event::nodeBypassSwitch })
                        // A VST3 gets the time with the block: it asks the host nothing there.
                        if (format == BuiltPlugins::Format::vst2 || (Host) host != Host::lockInTheTimeAnswer)
                            cases.push_back ({ format, (Host) host, event, mode });

                // A restart stops the blocks itself: only the host that sends them otherwise.
                for (const auto event : { Event::restartAfterTheState, Event::stateWhileInactive })
                    cases.push_back ({ format, Host::blocksComing, event, mode });
            }

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (FormatsHostsEventsAndModes,
                              StateCallInRawHosts,
                              ::testing::ValuesIn (allCases()),
                              [] (const auto& testInfo) { return caseName (testInfo.param); });

    //==============================================================================================
    // State calls that find nothing to wait for, in hosts of long blocks: the host has said it
    // stopped, or the output is already silent (each of ten restores after the first). Their
    // sound is judged as the table's; how long the calls took is a bound of its own, which a
    // loaded machine can upset (the test with the timing label).
    class StateCallWithNothingToWaitFor : public ::testing::TestWithParam<StateCallCase>
    {};

    TEST_P (StateCallWithNothingToWaitFor, MakesNoStep)
    {
        playAndJudgeTheSound (GetParam());
    }

    TEST_P (StateCallWithNothingToWaitFor, ReturnsWithin5Ms)
    {
        constexpr double boundMs = 5.0;
        const auto param = GetParam();
        StateCallRun run;
        ASSERT_NO_FATAL_FAILURE (playStateCall (param, run));

        // The first of the ten restores finds the output heard, and waits for its fade-out.
        const size_t firstTimed = param.event == Event::restoresFiveMsApart ? 1 : 0;
        std::cout << "[ measured ] " << caseName (param) << ": calls";

        for (size_t call = 0; call < run.callsMs.size(); ++call)
            std::cout << (call < firstTimed ? " (" : " ") << juce::String (run.callsMs[call], 1)
                      << (call < firstTimed ? ")" : "");

        std::cout << " ms" << std::endl;

        for (auto call = firstTimed; call < run.callsMs.size(); ++call)
            EXPECT_LE (run.callsMs[call], boundMs) << "call " << call + 1 << " of " << run.callsMs.size();
    }

    std::vector<StateCallCase> nothingToWaitForCases()
    {
        std::vector<StateCallCase> cases;

        for (const auto format : { BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2 })
            for (const auto mode : { Mode::processing, Mode::bypassed })
            {
                for (const auto host : { Host::stoppedWithBlocksOf8192, Host::stoppedWithBlocksOf16384 })
                    cases.push_back ({ format, host, Event::restore, mode });

                for (const auto host : { Host::blocksOf8192, Host::blocksOf16384 })
                    cases.push_back ({ format, host, Event::restoresFiveMsApart, mode });
            }

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (StoppedHostsAndSilentOutputs,
                              StateCallWithNothingToWaitFor,
                              ::testing::ValuesIn (nothingToWaitForCases()),
                              [] (const auto& testInfo) { return caseName (testInfo.param); });
}
