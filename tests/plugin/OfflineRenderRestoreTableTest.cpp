// An offline render (a bounce) of a steady tone through the built VST2 and VST3, in small hosts of
// our own that render as hosts do offline (the VST2 host answers the process level request with
// offline and sets the precision before it resumes; the VST3 host sets up and processes in
// kOffline), with one restore of the instance's own state in the middle of the render: from a
// second host thread while the render goes on, or from the render thread itself between two blocks.
// In blocks of 256 and 4096 samples at 48 kHz, flat out or paced at 100 times real time, at the 1x
// and 4x OversamplingFactor (restored before the activation, as a host opens a session),
// processing or settled on the host's bypass.
//
// A bounce is to sound like the take: a restore may cost it no more audio than in real time (the
// fade-out or the cut, the settling and the fade-in). Judged on the render's own audio, whatever
// the wall clock did: no more than 100 ms below -80 dBFS around the restore nor in all from the
// restore to the end, not silent to the end and back at its level there, no step across the
// restore larger than 1.5 times the steady output's, and, settled on the bypass, the input delayed
// by the latency, sample for sample, throughout. A state set before the render starts is heard from
// its first samples. The render goes on for ten seconds of audio after the call has returned, so
// that a loss of seconds shows; the figures are printed, a row per case.

#include "BuiltPlugins.h"
#include "RawPluginHosts.h"
#include "SteadyTone.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

namespace OfflineRenderRestoreTable
{
    using RawPluginHosts::RawHost;
    using Clock = std::chrono::steady_clock;

    constexpr double hostRate = SteadyTone::rate;

    /** The latency of each OversamplingFactor (0 1x, 1 2x, 2 4x). */
    constexpr int latencyOfFactor[] { 0, 31, 38 };

    // The restore comes ten seconds into the render, long after the first fade-in and the
    // compressors' release; the render goes on for ten seconds of audio after the call has
    // returned. An availability bound only ends a render whose call never returns.
    constexpr int restoreAtSamples = 10 * 48000;
    constexpr int samplesAfterTheCall = 10 * 48000;
    constexpr int maximumSamples = 60 * 48000;

    /** The steady output before the restore whose steps and level the rest is held to. */
    constexpr int steadySamples = 5120;

    /** Quiet: below -80 dBFS on both channels for a whole period of the tone (48 samples) around
        the sample; a single sample of a tone can be near zero at any level. */
    constexpr float quietLevel = 1.0e-4f;
    constexpr int quietHalfWindow = 24;

    /** What a restore may cost a bounce, in its audio: 100 ms. */
    constexpr int allowedQuietSamples = 4800;

    /** Back at its level: the last steady window's peak at least this share of the one before. */
    constexpr float levelShare = 0.8f;

    /** Paced renders give each block a hundredth of its duration. */
    constexpr double pacedSpeed = 100.0;

    enum class Pace
    {
        flatOut,
        paced, ///< one block every hundredth of its duration
    };

    enum class Mode
    {
        processing, ///< the host's bypass off throughout
        bypassed,   ///< the host's bypass on from the first block
    };

    enum class Caller
    {
        otherThread,  ///< a second host thread, while the render goes on without waiting for it
        renderThread, ///< the render thread itself, between two blocks
    };

    struct RenderCase
    {
        BuiltPlugins::Format format;
        int blockSize;
        Pace pace;
        int factor; ///< the OversamplingFactor: 0 1x, 2 4x
        Mode mode;
        Caller caller;
    };

    std::string caseName (const RenderCase& c)
    {
        return std::string (c.format == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2") + "BlocksOf"
               + std::to_string (c.blockSize) + (c.pace == Pace::flatOut ? "FlatOut" : "PacedAt100x") + "Times"
               + std::to_string (1 << c.factor) + (c.mode == Mode::processing ? "Processing" : "Bypassed")
               + (c.caller == Caller::otherThread ? "RestoreFromAnotherThread" : "RestoreFromTheRenderThread");
    }

    double millisecondsSince (Clock::time_point start)
    {
        return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
    }

    double millisecondsOf (int samples) { return 1000.0 * samples / hostRate; }

    //==============================================================================================
    /**
        The render: the tone through the instance block after block on a render thread of the
        host's, and the restore at the first block boundary from the middle on. From another
        thread, the restore begins while the render waits at that boundary, and the render goes
        on as soon as the call has begun, never waiting for it to end: a host's bounce does not
        know of the call. The render ends ten seconds of audio after the call has returned.
        Threading: made, run and read on the test's thread; run() starts the render thread and,
        for a restore from another thread, the restoring thread, and returns once both are joined.
    */
    class RenderWithRestore
    {
    public:
        RenderWithRestore (RawHost& hostToRender, const RenderCase& renderCase)
            : host (hostToRender), param (renderCase), output (2, maximumSamples + renderCase.blockSize)
        {
            output.clear();
        }

        void run()
        {
            const auto began = Clock::now();
            std::thread restoring;

            if (param.caller == Caller::otherThread)
                restoring = std::thread ([this] { restoreWhenAsked(); });

            std::thread render ([this] {
                renderAll();
                set ([this] { renderEnded = true; });
            });

            render.join();

            if (restoring.joinable())
                restoring.join();

            wallMs = millisecondsSince (began);
        }

        const juce::AudioBuffer<float>& getOutput() const { return output; }
        int getEnd() const { return samplesRendered.load(); }
        bool callReturned() const { return callDone.load(); }
        /** Where in the render's audio the call began and where the render stood when it returned. */
        int getCallBegan() const { return callBeganAt.load(); }
        int getCallEnded() const { return callEndedAt.load(); }
        double getCallMs() const { return callMs; }
        double getWallMs() const { return wallMs; }

    private:
        template <typename Change>
        void set (Change change)
        {
            {
                const std::lock_guard<std::mutex> lock (mutex);
                change();
            }

            changed.notify_all();
        }

        /** Waits until the condition holds; false when it still does not after a bound that only
            keeps a hung case from hanging the run. */
        template <typename Condition>
        bool waitFor (Condition condition)
        {
            std::unique_lock<std::mutex> lock (mutex);
            return changed.wait_for (lock, std::chrono::seconds (30), condition);
        }

        void renderAll()
        {
            const auto blockSize = param.blockSize;
            RawPluginHosts::SteadyToneBlocks blocks (blockSize);
            const auto period = std::chrono::duration_cast<Clock::duration> (
                std::chrono::duration<double> ((double) blockSize / hostRate / pacedSpeed));
            auto due = Clock::now();
            bool restored = false;

            for (int start = 0; start + blockSize <= maximumSamples; start += blockSize)
            {
                if (callDone.load() && start >= callEndedAt.load() + samplesAfterTheCall)
                    return;

                if (! restored && start >= restoreAtSamples)
                {
                    restored = true;

                    if (! restoreAt (start))
                        return;

                    due = Clock::now();
                }

                if (param.pace == Pace::paced)
                {
                    due += period;
                    std::this_thread::sleep_until (due);
                }

                blocks.play (host, start, param.mode == Mode::bypassed, output);
                samplesRendered.store (start + blockSize);
            }
        }

        /** The restore at this block boundary: made here, or begun by the restoring thread, which
            this thread waits for only until the call has begun. False when it never began. */
        bool restoreAt (int boundary)
        {
            if (param.caller == Caller::renderThread)
            {
                callBeganAt.store (boundary);
                callMs = timedRestore();
                callEndedAt.store (boundary);
                callDone.store (true);
                return true;
            }

            set ([this] { restoreAsked = true; });
            const auto began = waitFor ([this] { return restoreBegan; });
            EXPECT_TRUE (began) << "the restore from the other thread did not begin";
            return began;
        }

        /** The restoring thread: the instance's own state as it is now, given back, once the render
            has come to the middle. */
        void restoreWhenAsked()
        {
            if (! waitFor ([this] { return restoreAsked || renderEnded; }) || ! restoreAsked)
                return;

            const auto state = host.getState();
            const auto began = Clock::now();

            set ([this] {
                callBeganAt.store (samplesRendered.load());
                restoreBegan = true;
            });

            host.setState (state);
            callMs = millisecondsSince (began);
            callEndedAt.store (samplesRendered.load());
            callDone.store (true);
        }

        /** The instance's own state as it is now (a VST3's holds the host's bypass too), given
            back; how long the call took. */
        double timedRestore()
        {
            const auto state = host.getState();
            const auto began = Clock::now();
            host.setState (state);
            return millisecondsSince (began);
        }

        RawHost& host;
        const RenderCase param;
        juce::AudioBuffer<float> output;

        std::mutex mutex;
        std::condition_variable changed;
        bool restoreAsked = false, restoreBegan = false, renderEnded = false;

        std::atomic<int> samplesRendered { 0 }, callBeganAt { -1 }, callEndedAt { 0 };
        std::atomic<bool> callDone { false };

        // Written by the thread that makes the call, read once it has been joined.
        double callMs = 0.0;
        double wallMs = 0.0;
    };

    //==============================================================================================
    /**
        Where the output is quiet: below the quiet level on both channels throughout the window of
        a period of the tone around the sample.
    */
    class QuietSamples
    {
    public:
        QuietSamples (const juce::AudioBuffer<float>& output, int numSamples)
            : end (numSamples), loudBefore ((size_t) numSamples + 1, 0)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                const auto loud =
                    juce::jmax (std::abs (output.getSample (0, i)), std::abs (output.getSample (1, i))) >= quietLevel;
                loudBefore[(size_t) i + 1] = loudBefore[(size_t) i] + (loud ? 1 : 0);
            }
        }

        bool isQuiet (int i) const
        {
            const auto from = juce::jmax (0, i - quietHalfWindow), to = juce::jmin (end, i + quietHalfWindow + 1);
            return loudBefore[(size_t) to] == loudBefore[(size_t) from];
        }

        /** How many samples from the first are quiet before the output is first heard. */
        int leading() const
        {
            int count = 0;

            while (count < end && isQuiet (count))
                ++count;

            return count;
        }

        /** The longest run of quiet samples in [begin, end). */
        int longestRun (int begin) const
        {
            int longest = 0, run = 0;

            for (int i = begin; i < end; ++i)
            {
                run = isQuiet (i) ? run + 1 : 0;
                longest = juce::jmax (longest, run);
            }

            return longest;
        }

        /** All quiet samples in [begin, end). */
        int count (int begin) const
        {
            int total = 0;

            for (int i = begin; i < end; ++i)
                total += isQuiet (i) ? 1 : 0;

            return total;
        }

        bool quietToTheEnd() const { return end > 0 && isQuiet (end - 1); }

    private:
        const int end;
        std::vector<int> loudBefore; ///< how many loud samples come before each position
    };

    //==============================================================================================
    class OfflineRenderRestores : public ::testing::TestWithParam<RenderCase>
    {};

    TEST_P (OfflineRenderRestores, CostTheBounceNoMoreThanATakeAndLeaveTheBypassedInputAsItIs)
    {
        const auto param = GetParam();
        const auto host = RawPluginHosts::makeHost (param.format, RawPluginHosts::Rendering::offline);
        ASSERT_TRUE (host->isOpen());

        // The factor is restored before the activation, as a host opens a session and bounces it.
        auto opening = host->getState();
        ASSERT_GT (BuiltPlugins::setOversamplingFactor (opening, param.factor), 0);
        host->setState (opening);

        host->activate (param.blockSize);
        const auto latency = host->getLatency();
        ASSERT_EQ (latency, latencyOfFactor[param.factor]);

        RenderWithRestore render (*host, param);
        render.run();
        ASSERT_TRUE (render.callReturned())
            << "the restore had not returned after " << maximumSamples / hostRate << " s of the render's audio";

        const auto& output = render.getOutput();
        const auto end = render.getEnd();
        const auto restoreAt = render.getCallBegan();
        ASSERT_GE (restoreAt, restoreAtSamples);

        const QuietSamples quiet (output, end);
        const auto leadingQuiet = quiet.leading();
        const auto longestQuiet = quiet.longestRun (restoreAt - steadySamples);
        const auto quietAfter = quiet.count (restoreAt);
        const auto silentToTheEnd = quiet.quietToTheEnd();

        const auto levelBefore = output.getMagnitude (restoreAt - steadySamples, steadySamples);
        const auto levelAtTheEnd = output.getMagnitude (end - steadySamples, steadySamples);
        const auto steady = SteadyTone::largestStep (output, restoreAt - steadySamples, restoreAt).size;
        const auto across = SteadyTone::largestStep (output, restoreAt, end);
        const auto ratio = across.size / juce::jmax (steady, 1.0e-6f);

        // Settled on the bypass, every sample from the latency on is the input delayed by it.
        const auto checksPassThrough = param.mode == Mode::bypassed;
        const auto delays = checksPassThrough
                                ? SteadyTone::compareWithDelayedTone (output, latency, end, latency, latency)
                                : SteadyTone::DelayedToneComparison();

        // The table's row: what a reader compares before and after a change.
        std::cout << "[ measured ] " << caseName (param) << ": quiet "
                  << juce::String (millisecondsOf (longestQuiet), 1) << " ms longest, "
                  << juce::String (millisecondsOf (quietAfter), 1) << " ms in all after the restore"
                  << (silentToTheEnd ? " (silent to the end)" : "") << ", " << leadingQuiet << " samples at the start"
                  << "; largest step " << juce::String (ratio, 2) << "x the steady " << juce::String (steady, 4)
                  << " (at " << juce::String (millisecondsOf (across.at - restoreAt), 1)
                  << " ms after the restore); call " << juce::String (render.getCallMs(), 2) << " ms, returned "
                  << juce::String (millisecondsOf (render.getCallEnded() - restoreAt), 1)
                  << " ms of audio after it began; " << juce::String (millisecondsOf (end) / 1000.0, 1)
                  << " s rendered in " << juce::String (render.getWallMs(), 0) << " ms";

        if (checksPassThrough)
            std::cout << "; bypassed deviation " << delays.worstDeviation;

        std::cout << std::endl;

        // A state set before the render is heard from its first samples: the latency and the
        // window that finds quiet, no more.
        EXPECT_LE (leadingQuiet, latency + quietHalfWindow + 1);

        EXPECT_LE (longestQuiet, allowedQuietSamples);
        EXPECT_LE (quietAfter, allowedQuietSamples);
        EXPECT_FALSE (silentToTheEnd);
        EXPECT_GE (levelAtTheEnd, levelShare * levelBefore) << "the output was not back at its level at the end";

        EXPECT_GT (steady, 0.01f);
        EXPECT_LE (across.size, 1.5f * steady)
            << "at sample " << (across.at - restoreAt) << " of the restore, " << output.getSample (0, across.at - 1)
            << " -> " << output.getSample (0, across.at);

        if (checksPassThrough)
        {
            EXPECT_EQ (delays.worstDeviation, 0.0f)
                << "at sample " << delays.worstAt << ", " << (delays.worstAt - restoreAt) << " from the restore";
            EXPECT_EQ (delays.samplesBetween(), 0);
        }
    }

    std::vector<RenderCase> allCases()
    {
        std::vector<RenderCase> cases;

        for (const auto format : { BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2 })
            for (const auto blockSize : { 256, 4096 })
                for (const auto pace : { Pace::flatOut, Pace::paced })
                    for (const auto factor : { 0, 2 })
                        for (const auto mode : { Mode::processing, Mode::bypassed })
                            for (const auto caller : { Caller::otherThread, Caller::renderThread })
                                cases.push_back ({ format, blockSize, pace, factor, mode, caller });

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (FormatsBlocksPacesFactorsModesAndCallers,
                              OfflineRenderRestores,
                              ::testing::ValuesIn (allCases()),
                              [] (const auto& testInfo) { return caseName (testInfo.param); });

    //==============================================================================================
    // Two bounces in a row from one activation, as a host renders a second file (or the same one
    // again) without setting the instance up anew: it stops the processing after the first, and
    // starts it again for the second. A stop is not the end of a file (a host may stop and start
    // anywhere; a new file begins where it prepares again): the second file goes on from the
    // first as one stream. With nothing between them it is heard from its first samples; a
    // restore between them, or just before the first file's end, costs the second what a restore
    // costs a take (the cut, the settling and the fade-in), and no more.
    enum class BetweenTheBounces
    {
        nothing,             ///< the processing stopped and started again
        restoreWhileStopped, ///< and the instance's own state restored while it was stopped
        /// the state restored from the render thread before the first file's last block
        restoreBeforeTheFirstsLastBlock,
    };

    struct SecondBounceCase
    {
        BuiltPlugins::Format format;
        int factor; ///< the OversamplingFactor: 0 1x, 2 4x
        BetweenTheBounces between;
    };

    std::string secondBounceName (const SecondBounceCase& c)
    {
        return std::string (c.format == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2") + "Times"
               + std::to_string (1 << c.factor)
               + (c.between == BetweenTheBounces::nothing               ? "NothingBetween"
                  : c.between == BetweenTheBounces::restoreWhileStopped ? "RestoreWhileStopped"
                                                                        : "RestoreBeforeTheFirstsLastBlock");
    }

    class SecondOfflineBounce : public ::testing::TestWithParam<SecondBounceCase>
    {};

    TEST_P (SecondOfflineBounce, IsHeardFromItsFirstSamples)
    {
        const auto param = GetParam();
        constexpr int blockSize = 256, bounceSamples = 2 * 48000;

        const auto host = RawPluginHosts::makeHost (param.format, RawPluginHosts::Rendering::offline);
        ASSERT_TRUE (host->isOpen());

        auto opening = host->getState();
        ASSERT_GT (BuiltPlugins::setOversamplingFactor (opening, param.factor), 0);
        host->setState (opening);

        host->activate (blockSize);
        const auto latency = host->getLatency();
        ASSERT_EQ (latency, latencyOfFactor[param.factor]);

        const auto bounce = [&] (juce::AudioBuffer<float>& file, bool restoreBeforeTheLastBlock) {
            RawPluginHosts::SteadyToneBlocks blocks (blockSize);
            file.clear();

            for (int start = 0; start + blockSize <= bounceSamples; start += blockSize)
            {
                if (restoreBeforeTheLastBlock && start + 2 * blockSize > bounceSamples)
                    host->setState (host->getState());

                blocks.play (*host, start, false, file);
            }
        };

        juce::AudioBuffer<float> first (2, bounceSamples), second (2, bounceSamples);
        bounce (first, param.between == BetweenTheBounces::restoreBeforeTheFirstsLastBlock);
        host->stopProcessing();

        if (param.between == BetweenTheBounces::restoreWhileStopped)
            host->setState (host->getState());

        host->startProcessing();
        bounce (second, false);

        const QuietSamples quietFirst (first, bounceSamples), quietSecond (second, bounceSamples);
        const auto longestFirst = quietFirst.longestRun (0), longestSecond = quietSecond.longestRun (0);

        std::cout << "[ measured ] " << secondBounceName (param) << ": quiet " << quietFirst.leading() << " / "
                  << longestFirst << " samples (leading / longest) in the first file, " << quietSecond.leading()
                  << " / " << longestSecond << " in the second; second file's first sample "
                  << second.getSample (0, 0) << ", first file's last " << first.getSample (0, bounceSamples - 1)
                  << std::endl;

        // The first file is heard from the latency on (up to its restore, which may cost it what
        // a restore costs a take); the second goes on from it, and loses to a restore between
        // them what a take loses, no more.
        ASSERT_LE (longestFirst,
                   param.between == BetweenTheBounces::restoreBeforeTheFirstsLastBlock ? allowedQuietSamples
                                                                                       : latency + quietHalfWindow + 1);
        EXPECT_LE (longestSecond,
                   param.between == BetweenTheBounces::nothing ? latency + quietHalfWindow + 1 : allowedQuietSamples)
            << "the second file has a hole of " << millisecondsOf (longestSecond) << " ms";
        EXPECT_FALSE (quietSecond.quietToTheEnd());
    }

    std::vector<SecondBounceCase> secondBounceCases()
    {
        std::vector<SecondBounceCase> cases;

        for (const auto format : { BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2 })
            for (const auto factor : { 0, 2 })
                for (const auto between : { BetweenTheBounces::nothing,
                                            BetweenTheBounces::restoreWhileStopped,
                                            BetweenTheBounces::restoreBeforeTheFirstsLastBlock })
                    cases.push_back ({ format, factor, between });

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (FormatsFactorsAndWhatComesBetween,
                              SecondOfflineBounce,
                              ::testing::ValuesIn (secondBounceCases()),
                              [] (const auto& testInfo) { return secondBounceName (testInfo.param); });
}
