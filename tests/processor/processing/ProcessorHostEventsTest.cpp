#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <iostream>
#include <thread>
#include <vector>

#include "foundation/settings/QRVGlobalProperties.h"
#include "foundation/state/QRVStateBlob.h"
#include "processor/presets/QRVPresetActions.h"
#include "processor/presets/QRVPresetManager.h"
#include "tests/support/ProcessorRig.h"

// What a host does around a running processor (restores, preset loads, factor changes, fades,
// its bypass switch) against the output on a steady tone: no step larger than the tone's own, and
// a settled bypass that is the input delayed by the latency, sample for sample.

namespace ProcessorHostEventsTests
{
    constexpr double hostRate = 48000.0;
    constexpr int blockSize = 256;

    /** The input: a 1 kHz tone at 0.5 peak, the same in both channels; silence before sample 0. */
    float toneAt (juce::int64 n)
    {
        return n < 0 ? 0.0f
                     : (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) n / hostRate));
    }

    /** The largest step of the input itself. */
    float toneStep()
    {
        float largest = 0.0f;

        for (juce::int64 n = 1; n < 48; ++n)
            largest = juce::jmax (largest, std::abs (toneAt (n) - toneAt (n - 1)));

        return largest;
    }

    /** One host block of the tone from sample `start` on, bypassed or not, as a wrapper hands it
        over: under the callback lock. */
    void renderToneBlock (juce::AudioProcessor& processor,
                          juce::AudioBuffer<float>& block,
                          juce::int64 start,
                          bool bypassed)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, i, toneAt (start + i));

        juce::MidiBuffer midi;
        const juce::ScopedLock sl (processor.getCallbackLock());

        if (bypassed)
            processor.processBlockBypassed (block, midi);
        else
            processor.processBlock (block, midi);
    }

    std::unique_ptr<TarvexAudioProcessor> preparedAtFactor (int factor,
                                                            WrapperHarness*& harnessOut,
                                                            std::unique_ptr<WrapperHarness>& harness)
    {
        auto processor = createTarvexProcessor();
        processor->getGlobalProperties()->setOversamplingFactor (factor);
        harness = std::make_unique<WrapperHarness> (*processor);
        harness->prepare (hostRate, blockSize);
        harnessOut = harness.get();
        return processor;
    }

    //==============================================================================================
    enum class Mode
    {
        processing,
        bypassed,     ///< from the first block on
        midCrossfade, ///< switched to bypass in the block that meets the event
    };

    enum class Event
    {
        restoreOnMessageThread,
        restoreOnAnotherThread,
        presetLoad,
        factorChangeFromTheMenu, ///< faded out and in by the caller, on the message thread
        factorChangeUnfaded,     ///< the property alone, from another thread
        fadeInRacingFadeOut,     ///< both from the audio thread, the fade-in three blocks in
        suspendAndResume,
        hostSuspendAndResume, ///< releaseResources and prepareToPlay with the blocks stopped
        // A restore of a state that switches the node's own bypass, the largest jump a state
        // makes, while the host sends no block (it holds a lock around the call that its audio
        // thread needs), or sends them late (60 ms apart, blocks of 5.3 ms).
        restoreWhileTheHostHoldsItsBlocks,
        restoreWhileBlocksComeLate,
        // The host restarts the plug-in on the new latency of a factor change, at once.
        hostRestartAtANewLatency,
        // Another thread holds the graph (a rebuild's swap, preempted) while three blocks come.
        graphHeldWhileBlocksCome,
        // The same while a fade-out is asked for, taken and faded in again; while a factor
        // change fades out for its prepare; at the first blocks after the host restarts the
        // plug-in; for one block at a time, over and over, also across fade-ins.
        graphHeldAcrossSuspendAndResume,
        graphHeldAcrossAFactorChange,
        graphHeldAtTheFirstBlocksOfARestart,
        graphHeldOneBlockAtATimeRepeatedly,
    };

    struct EventCase
    {
        Mode mode;
        int factor;
        Event event;
    };

    std::string describe (const EventCase& c)
    {
        static const char* modes[] { "Processing", "Bypassed", "MidCrossfade" };
        static const char* events[] { "RestoreOnMessageThread",  "RestoreOnAnotherThread", "PresetLoad",
                                      "FactorChangeFromTheMenu", "FactorChangeUnfaded",    "FadeInRacingFadeOut",
                                      "SuspendAndResume",        "HostSuspendAndResume",   "RestoreWhileTheHostHoldsItsBlocks",
                                      "RestoreWhileBlocksComeLate", "HostRestartAtANewLatency", "GraphHeldWhileBlocksCome",
                                      "GraphHeldAcrossSuspendAndResume", "GraphHeldAcrossAFactorChange",
                                      "GraphHeldAtTheFirstBlocksOfARestart", "GraphHeldOneBlockAtATimeRepeatedly" };
        return std::string (modes[(int) c.mode]) + "Times" + std::to_string (1 << c.factor) + events[(int) c.event];
    }

    class ProcessorHostEvents : public ::testing::TestWithParam<EventCase>
    {};

    std::vector<EventCase> everyEventCase()
    {
        std::vector<EventCase> cases;

        for (const auto mode : { Mode::processing, Mode::bypassed, Mode::midCrossfade })
            for (int factor = 0; factor < 3; ++factor)
                for (int event = 0; event <= (int) Event::graphHeldOneBlockAtATimeRepeatedly; ++event)
                    cases.push_back ({ mode, factor, (Event) event });

        return cases;
    }
}

using namespace ProcessorHostEventsTests;

TEST_P (ProcessorHostEvents, MakeNoStepLargerThanTheSteadyOutputAndLeaveASettledBypassUntouched)
{
    const auto param = GetParam();
    std::unique_ptr<WrapperHarness> harnessOwner;
    WrapperHarness* harness = nullptr;
    auto processor = preparedAtFactor (param.factor, harness, harnessOwner);
    const auto latency = processor->getLatencySamples();

    juce::MemoryBlock state, nodeBypassedState;
    processor->getStateInformation (state);
    processor->getAudioGraphManager()->setNodeBypassed (3, true);
    processor->getStateInformation (nodeBypassedState);
    processor->getAudioGraphManager()->setNodeBypassed (3, false);

    const bool hostHoldsBlocks = param.event == Event::restoreWhileTheHostHoldsItsBlocks;
    const bool blocksComeLate = param.event == Event::restoreWhileBlocksComeLate;
    const bool switchesNodeBypass = hostHoldsBlocks || blocksComeLate;

    // The audio thread renders blocks back to back and measures as it goes: the largest step of
    // the steady output before the event (after the start has settled), the largest from the
    // event on, and where a bypassed output leaves the delayed input.
    constexpr int settleBlocks = 60, steadyBlocks = 40, tailBlocks = 160;
    std::atomic<bool> ready { false }, eventStarted { false }, eventDone { false };
    std::atomic<bool> blocksStopped { false }, blocksResumed { false }, eventTaken { false }, graphHeld { false };
    std::atomic<int> blocksWhileGraphHeld { 0 };
    juce::int64 eventSample = -1, firstDeparture = -1;
    float steadyStep = 0.0f, eventStep = 0.0f, lastPeak = 0.0f;

    const bool audioThreadEvent = param.event == Event::fadeInRacingFadeOut;

    // A host stops its blocks to deactivate and activate the plug-in: the audio thread waits
    // between two blocks, always the same two, until the host has done so.
    const bool hostStopsBlocks = param.event == Event::hostSuspendAndResume || param.event == Event::hostRestartAtANewLatency
                                 || param.event == Event::graphHeldAtTheFirstBlocksOfARestart;
    std::atomic<float> peakOfLastBlock { 0.0f };
    std::atomic<int> blocksRendered { 0 };
    float peakWhileSuspended = 0.0f;
    bool suspendedOnReturn = true;

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, blockSize);
        float previous[2] { 0.0f, 0.0f };
        int blocksAfterEvent = 0, eventBlock = -1;
        bool bypassed = param.mode == Mode::bypassed;

        for (int b = 0;; ++b)
        {
            const juce::int64 start = (juce::int64) b * blockSize;

            // Mid-crossfade, the switch comes in the last block before the host stops them.
            if (hostStopsBlocks && param.mode == Mode::midCrossfade && b == settleBlocks + steadyBlocks - 1)
                bypassed = true;

            if (b == settleBlocks + steadyBlocks)
            {
                ready = true;

                if (hostStopsBlocks)
                {
                    blocksStopped = true;

                    while (! blocksResumed.load())
                        std::this_thread::yield();
                }
            }

            if (eventSample < 0 && eventStarted.load())
            {
                eventSample = start;
                eventTaken = true;
                eventBlock = b;
                bypassed = bypassed || param.mode == Mode::midCrossfade;
            }

            // The host's audio thread waits for the lock the host holds around the restore, or
            // comes late, while the restore runs.
            if (eventBlock >= 0 && ! eventDone.load())
            {
                if (hostHoldsBlocks)
                    while (! eventDone.load())
                        std::this_thread::yield();
                else if (blocksComeLate)
                    juce::Thread::sleep (60);
            }

            if (audioThreadEvent && eventBlock >= 0)
            {
                // Between blocks, on the thread that renders them: nothing waits.
                if (b == eventBlock)
                    processor->fadeOutAndSuspend();
                else if (b == eventBlock + 3)
                {
                    processor->fadeInAndResume();
                    eventDone = true;
                }
            }

            const bool graphWasHeld = graphHeld.load();
            renderToneBlock (*processor, block, start, bypassed);

            if (graphWasHeld)
                ++blocksWhileGraphHeld;

            lastPeak = block.getMagnitude (0, 0, blockSize);
            peakOfLastBlock = lastPeak;
            ++blocksRendered;

            for (int i = 0; i < blockSize; ++i)
            {
                const auto n = start + i;

                for (int channel = 0; channel < 2; ++channel)
                {
                    const auto sample = block.getSample (channel, i);
                    const auto step = std::abs (sample - previous[channel]);
                    previous[channel] = sample;

                    if (eventSample >= 0)
                        eventStep = juce::jmax (eventStep, step);
                    else if (b >= settleBlocks)
                        steadyStep = juce::jmax (steadyStep, step);

                    if (param.mode == Mode::bypassed && firstDeparture < 0 && sample != toneAt (n - latency))
                        firstDeparture = n;
                }
            }

            if (eventDone.load() && ++blocksAfterEvent > tailBlocks)
                break;

            // A bound for a test that went wrong, not a measure: far more than any event takes.
            if (b > 2000000)
            {
                eventDone = true;
                break;
            }

            std::this_thread::yield();
        }
    });

    while (! ready.load())
        std::this_thread::yield();

    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto otherFactor = (param.factor + 1) % 3;
    const auto restore = [&] { processor->setStateInformation (state.getData(), (int) state.getSize()); };

    // Once the audio thread has stopped its blocks, `meanwhile` (a new factor, say), then the host
    // deactivates and activates the plug-in; the caller lets the blocks resume.
    const auto restartWhileBlocksStopped = [&] (const std::function<void()>& meanwhile) {
        while (! blocksStopped.load())
            std::this_thread::yield();

        meanwhile();
        processor->releaseResources();
        harness->prepare (hostRate, blockSize);
    };

    // Holds the graph's callback lock, as a rebuild's swap does, from before `whileHeld` until
    // `blocks` blocks in all have met it.
    auto& graph = dynamic_cast<juce::AudioProcessor&> (*processor->getAudioGraphManager());
    const auto holdGraph = [&] (int blocks, const std::function<void()>& whileHeld) {
        const juce::ScopedLock held (graph.getCallbackLock());
        graphHeld = true;
        whileHeld();

        while (blocksWhileGraphHeld.load() < blocks)
            std::this_thread::yield();

        graphHeld = false;
    };

    eventStarted = true;

    switch (param.event)
    {
        case Event::restoreOnMessageThread: restore(); break;
        case Event::restoreOnAnotherThread: std::thread (restore).join(); break;

        case Event::presetLoad:
        {
            auto tree = juce::ValueTree::fromXml (*QRVStateBlob::read (state.getData(), (int) state.getSize()).element);
            processor->getPresetManager()->getPresetActions()->loadPresetFromValueTree (tree,
                                                                                        false,
                                                                                        {},
                                                                                        "Same",
                                                                                        "NA",
                                                                                        "User");
            break;
        }

        case Event::factorChangeFromTheMenu:
            processor->fadeOutAndSuspend();
            processor->getGlobalProperties()->setOversamplingFactor (otherFactor);
            processor->fadeInAndResume();
            break;

        case Event::factorChangeUnfaded:
            std::thread ([&] { processor->getGlobalProperties()->setOversamplingFactor (otherFactor); }).join();
            break;

        case Event::fadeInRacingFadeOut: break;

        case Event::suspendAndResume:
            processor->fadeOutAndSuspend();
            processor->fadeInAndResume();
            break;

        case Event::hostSuspendAndResume:
            restartWhileBlocksStopped ([] {});
            blocksResumed = true;
            break;

        case Event::restoreWhileTheHostHoldsItsBlocks:
        case Event::restoreWhileBlocksComeLate:
            // After a block has taken the event, so that it meets the host's lock or lateness.
            while (! eventTaken.load())
                std::this_thread::yield();

            processor->setStateInformation (nodeBypassedState.getData(), (int) nodeBypassedState.getSize());
            break;

        case Event::hostRestartAtANewLatency:
            restartWhileBlocksStopped ([&] { processor->getGlobalProperties()->setOversamplingFactor (otherFactor); });
            blocksResumed = true;
            break;

        case Event::graphHeldWhileBlocksCome: holdGraph (3, [] {}); break;

        case Event::graphHeldAcrossSuspendAndResume:
        {
            std::atomic<bool> release { false };
            std::thread holder ([&] {
                holdGraph (0, [&] {
                    while (! release.load())
                        std::this_thread::yield();
                });
            });

            while (blocksWhileGraphHeld.load() < 2)
                std::this_thread::yield();

            processor->fadeOutAndSuspend();
            suspendedOnReturn = processor->isOutputSuspended();

            // After the ramp from the last sample, while the output stays suspended.
            const auto from = blocksWhileGraphHeld.load();

            while (blocksWhileGraphHeld.load() < from + 3)
                std::this_thread::yield();

            for (const auto until = from + 8; blocksWhileGraphHeld.load() < until;)
                peakWhileSuspended = juce::jmax (peakWhileSuspended, peakOfLastBlock.load());

            processor->fadeInAndResume();
            const auto resumedAt = blocksWhileGraphHeld.load();

            while (blocksWhileGraphHeld.load() < resumedAt + 3)
                std::this_thread::yield();

            release = true;
            holder.join();
            break;
        }

        case Event::graphHeldAcrossAFactorChange:
            // Longer than the fade-out for the prepare, which cannot take the graph meanwhile.
            holdGraph (12, [&] {
                std::thread ([&] { processor->getGlobalProperties()->setOversamplingFactor (otherFactor); }).join();
            });
            break;

        case Event::graphHeldAtTheFirstBlocksOfARestart:
            restartWhileBlocksStopped ([] {});
            holdGraph (3, [&] { blocksResumed = true; });
            break;

        case Event::graphHeldOneBlockAtATimeRepeatedly:
            for (int time = 0; time < 12; ++time)
            {
                holdGraph (time + 1, [] {});

                // Between 1 and 23 blocks apart: in the hold, in the fade-in, after it.
                const auto until = blocksRendered.load() + 1 + (time * 7) % 23;

                while (blocksRendered.load() < until)
                    std::this_thread::yield();
            }

            break;
    }

    if (! audioThreadEvent)
        eventDone = true;

    audio.join();

    // The steady output of a switch mid-crossfade is either side's.
    // So is that of a state that switches the node's bypass: the processed output or the input.
    const auto reference = param.mode == Mode::midCrossfade || switchesNodeBypass ? juce::jmax (steadyStep, toneStep())
                                                                                   : steadyStep;
    std::cout << "[ measured ] " << describe (param) << ": steady " << steadyStep << ", across the event " << eventStep
              << std::endl;

    EXPECT_GT (steadyStep, 0.01f);
    EXPECT_LE (eventStep, 1.5f * reference) << "steady " << steadyStep;
    EXPECT_GT (lastPeak, 0.2f) << "the output comes back";
    EXPECT_TRUE (suspendedOnReturn);

    if (param.mode == Mode::processing)
    {
        EXPECT_LT (peakWhileSuspended, 1.0e-6f);
    }

    // A factor change moves the delay, which its own test follows sample by sample.
    if (param.mode == Mode::bypassed && param.event != Event::factorChangeFromTheMenu
        && param.event != Event::factorChangeUnfaded && param.event != Event::hostRestartAtANewLatency
        && param.event != Event::graphHeldAcrossAFactorChange)
    {
        EXPECT_EQ (firstDeparture, -1) << "the bypassed output left the input delayed by " << latency << " at sample "
                                       << firstDeparture << " (the event at " << eventSample << ")";
    }
}

INSTANTIATE_TEST_SUITE_P (ModesFactorsAndEvents,
                          ProcessorHostEvents,
                          ::testing::ValuesIn (everyEventCase()),
                          [] (const auto& testInfo) { return describe (testInfo.param); });

//==================================================================================================
namespace ProcessorHostEventsTests
{
    struct DelayMoveCase
    {
        int from, to;
        /** Whether the host, told of the new latency, deactivates and activates the plug-in one
            block into the move, before it has ended. */
        bool restartDuringTheMove;
    };

    class ProcessorBypassDelayMove : public ::testing::TestWithParam<DelayMoveCase>
    {};

    int latencyAtFactor (int factor)
    {
        std::unique_ptr<WrapperHarness> harness;
        WrapperHarness* unused = nullptr;
        return preparedAtFactor (factor, unused, harness)->getLatencySamples();
    }
}

// Settled on the bypass, a factor change changes the latency, and so the delay of the input: the
// output is the input at the old delay up to the block that prepares again (the first after the
// processed side faded out), then moves to the input at the new delay in a linear crossfade of
// 10 ms, and is the input at the new delay from then on. A host that restarts the plug-in on the
// new latency while the delay moves resumes the stream at the same rate: the move goes on across
// the restart as though the blocks had not stopped, sample for sample.
TEST_P (ProcessorBypassDelayMove, ASettledBypassMovesToTheNewLatencyInOneCrossfade)
{
    const auto [from, to, restartDuringTheMove] = GetParam();
    const auto oldDelay = latencyAtFactor (from), newDelay = latencyAtFactor (to);
    ASSERT_NE (oldDelay, newDelay);

    std::unique_ptr<WrapperHarness> harnessOwner;
    WrapperHarness* harness = nullptr;
    auto processor = preparedAtFactor (from, harness, harnessOwner);
    ASSERT_EQ (processor->getLatencySamples(), oldDelay);

    constexpr int changeBlock = 20, blocks = 60, crossfade = 480;
    juce::AudioBuffer<float> block (2, blockSize);
    std::vector<float> output;

    // The processed side fades out over 1920 samples, the eighth block: the next one moves.
    constexpr int movingBlock = changeBlock + 8;
    const juce::int64 movesAt = movingBlock * blockSize;

    for (int b = 0; b < blocks; ++b)
    {
        if (b == changeBlock)
            processor->getGlobalProperties()->setOversamplingFactor (to);

        if (restartDuringTheMove && b == movingBlock + 1)
        {
            ASSERT_EQ (processor->getLatencySamples(), newDelay);
            processor->releaseResources();
            harness->prepare (hostRate, blockSize);
        }

        renderToneBlock (*processor, block, (juce::int64) b * blockSize, true);
        output.insert (output.end(), block.getReadPointer (1), block.getReadPointer (1) + blockSize);
        ASSERT_EQ (block.getMagnitude (0, 0, blockSize), block.getMagnitude (1, 0, blockSize));
    }
    float largestStep = 0.0f;

    for (juce::int64 n = 0; n < (juce::int64) output.size(); ++n)
    {
        const auto actual = output[(size_t) n];
        const auto old = toneAt (n - oldDelay), moved = toneAt (n - newDelay);

        if (n < movesAt)
        {
            ASSERT_EQ (actual, old) << "sample " << n;
        }
        else if (n >= movesAt + crossfade)
        {
            ASSERT_EQ (actual, moved) << "sample " << n;
        }
        else
        {
            const auto share = (float) (n - movesAt + 1) / (float) crossfade;
            ASSERT_NEAR (actual, (1.0f - share) * old + share * moved, 1.0e-6f) << "sample " << n;
        }

        if (n > 0)
            largestStep = juce::jmax (largestStep, std::abs (actual - output[(size_t) n - 1]));
    }

    EXPECT_LE (largestStep, 1.5f * toneStep());
}

INSTANTIATE_TEST_SUITE_P (Factors,
                          ProcessorBypassDelayMove,
                          ::testing::Values (DelayMoveCase { 0, 2, false },
                                             DelayMoveCase { 2, 0, false },
                                             DelayMoveCase { 1, 2, false },
                                             DelayMoveCase { 0, 2, true },
                                             DelayMoveCase { 2, 0, true },
                                             DelayMoveCase { 1, 2, true }),
                          [] (const auto& testInfo) {
                              return "Times" + std::to_string (1 << testInfo.param.from) + "ToTimes"
                                     + std::to_string (1 << testInfo.param.to)
                                     + (testInfo.param.restartDuringTheMove ? "RestartedDuringTheMove" : "");
                          });

//==================================================================================================
namespace ProcessorHostEventsTests
{
    enum class Start
    {
        firstPrepare,
        preparedAgainWhileRunning,
        refusedRate,
        preparedAgainAtAnotherRate,
    };

    class ProcessorBypassFromTheStart : public ::testing::TestWithParam<std::tuple<Start, int>>
    {};

    std::string describeStart (const ::testing::TestParamInfo<std::tuple<Start, int>>& info)
    {
        static const char* starts[] { "FirstPrepare",
                                      "PreparedAgainWhileRunning",
                                      "RefusedRate",
                                      "PreparedAgainAtAnotherRate" };
        return starts[(int) std::get<0> (info.param)] + std::string ("Times")
               + std::to_string (1 << std::get<1> (info.param));
    }
}

// A host that bypasses from the first block of a stream hears the input from its first sample:
// no crossfade from a processed signal it never heard. The same holds after each prepare: at the
// same rate and latency the delayed input goes on where the blocks stopped (the host resumes the
// stream), at another rate it starts afresh from silence. At a rate the processor refuses,
// nothing renders and nothing is late: the bypassed input passes as it is.
TEST_P (ProcessorBypassFromTheStart, HearsTheDelayedInputFromTheFirstSample)
{
    const auto [start, factor] = GetParam();
    std::unique_ptr<WrapperHarness> harnessOwner;
    WrapperHarness* harness = nullptr;
    auto processor = preparedAtFactor (factor, harness, harnessOwner);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::int64 streamStart = 0;

    if (start == Start::preparedAgainWhileRunning || start == Start::preparedAgainAtAnotherRate)
    {
        for (int b = 0; b < 10; ++b)
            renderToneBlock (*processor, block, (juce::int64) b * blockSize, false);

        processor->releaseResources();
        harness->prepare (start == Start::preparedAgainWhileRunning ? hostRate : 44100.0, blockSize);
        streamStart = 10 * blockSize;
    }
    else if (start == Start::refusedRate)
    {
        harness->prepare (0.0, blockSize);
    }

    const auto latency = processor->getLatencySamples();
    const auto keepsInput = start == Start::preparedAgainWhileRunning;

    if (start == Start::refusedRate)
    {
        EXPECT_EQ (latency, 0);
    }

    for (int b = 0; b < 8; ++b)
    {
        const auto first = streamStart + (juce::int64) b * blockSize;
        renderToneBlock (*processor, block, first, true);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto sinceStart = (juce::int64) b * blockSize + i;
                const auto expected = keepsInput || sinceStart >= latency ? toneAt (first + i - latency) : 0.0f;
                ASSERT_EQ (block.getSample (channel, i), expected)
                    << "block " << b << ", sample " << i << ", channel " << channel;
            }
    }
}

INSTANTIATE_TEST_SUITE_P (StartsAndFactors,
                          ProcessorBypassFromTheStart,
                          ::testing::Combine (::testing::Values (Start::firstPrepare,
                                                                 Start::preparedAgainWhileRunning,
                                                                 Start::refusedRate,
                                                                 Start::preparedAgainAtAnotherRate),
                                              ::testing::Values (0, 1, 2)),
                          describeStart);

//==================================================================================================
namespace ProcessorHostEventsTests
{
    class ProcessorFadeWaitAfterATimeOut : public ::testing::TestWithParam<bool>
    {};
}

// Out, in, out while blocks come: the fade-in comes while the block that ends the first fade-out
// renders, and the second fade-out is asked for in that same block. The end of the first, told
// meanwhile, is not the end of the second; whatever its wait saw, the second caller returns with
// the output suspended, and the next block's processed side is silent (after the 10 ms in which a
// cut output goes down to silence).
TEST_P (ProcessorFadeWaitAfterATimeOut, TheLastWaitEndsOnlyWithItsOwnFadeOut)
{
    const auto onMessageThread = GetParam();
    ProcessorRig rig;

    // One block holds a whole fade-out: the first block after a request ends it.
    constexpr int longBlock = 2048, cutRamp = 480;
    rig.harness.prepare (hostRate, longBlock);

    const auto onCaller = [onMessageThread] (const std::function<void()>& call) {
        if (onMessageThread)
            call();
        else
            std::thread (call).join();
    };

    std::atomic<bool> firstAsked { false }, rendering { false }, secondAsked { false }, stop { false };
    std::atomic<bool> heldBlockStarted { false }, secondReturned { false };
    std::atomic<int> blocks { 0 };
    std::atomic<float> peakAfterSecond { -1.0f };
    rig.spy.duringBlock = [&] {
        if (! heldBlockStarted.load() || rendering.exchange (true))
            return;

        // Keeps the block that ends the first fade-out running while the second is asked for. The
        // pause only makes that meeting likely; the outcome must not depend on it.
        while (! secondAsked.load())
            std::this_thread::yield();

        juce::Thread::sleep (5);
    };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, longBlock);

        while (! stop.load())
        {
            const auto afterSecond = secondReturned.load();
            heldBlockStarted = firstAsked.load();

            for (int i = 0; i < longBlock; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    buffer.setSample (channel, i, toneAt (i));

            rig.harness.process (buffer);

            // Past the 10 ms that a cut output takes down to silence.
            if (afterSecond && peakAfterSecond.load() < 0.0f)
                peakAfterSecond = buffer.getMagnitude (cutRamp, longBlock - cutRamp);

            ++blocks;

            std::this_thread::yield();
        }
    });

    // Once a block has been heard: before it, a fade-out runs in the first blocks.
    while (blocks.load() == 0)
        std::this_thread::yield();

    std::atomic<bool> firstReturned { false };
    std::thread first ([&] {
        firstAsked = true;
        rig.processor->fadeOutAndSuspend();
        firstReturned = true;
    });

    // On a machine too loaded to render a block within the period, the first caller cuts its
    // fade-out, and no block renders to meet: the rest must hold all the same.
    while (! rendering.load() && ! firstReturned.load())
        std::this_thread::yield();

    rig.processor->fadeInAndResume();

    onCaller ([&] {
        secondAsked = true;
        rig.processor->fadeOutAndSuspend();
        EXPECT_TRUE (rig.isSuspended());
        secondReturned = true;
    });

    first.join();

    while (peakAfterSecond.load() < 0.0f)
        std::this_thread::yield();

    stop = true;
    audio.join();

    EXPECT_TRUE (rig.isSuspended());
    EXPECT_EQ (peakAfterSecond.load(), 0.0f) << "a block that began after the second fade-out returned";
}

INSTANTIATE_TEST_SUITE_P (Callers,
                          ProcessorFadeWaitAfterATimeOut,
                          ::testing::Values (true, false),
                          [] (const auto& testInfo) {
                              return testInfo.param ? std::string ("OnTheMessageThread")
                                                    : std::string ("OnAnotherThread");
                          });

//==================================================================================================
namespace ProcessorHostEventsTests
{
    /** A host's play head that, once armed, keeps the block that asks it waiting until it is let
        go: as a host whose answer waits for a lock of its own. Threading: any thread. */
    class HeldPlayHead : public juce::AudioPlayHead
    {
    public:
        juce::Optional<PositionInfo> getPosition() const override
        {
            if (armed.exchange (false))
            {
                waiting = true;

                while (! letGo.load())
                    std::this_thread::yield();
            }

            return {};
        }

        mutable std::atomic<bool> armed { false }, waiting { false }, letGo { false };
    };
}

// The block asks the host's play head for its position after it has looked at the fade requests,
// and the host keeps it waiting there for longer than a block period while another thread asks
// for a fade-out: the fade-out is cut, and the block goes on with the output suspended. It takes
// the cut all the same, and the output goes from its last sample down to silence over 10 ms rather
// than to silence at once.
TEST (ProcessorCutOutput, ACutThatComesOnceTheBlockLookedStillGoesDownFromTheLastSample)
{
    std::unique_ptr<WrapperHarness> harnessOwner;
    WrapperHarness* harness = nullptr;
    auto processor = preparedAtFactor (1, harness, harnessOwner);
    HeldPlayHead playHead;
    processor->setPlayHead (&playHead);

    constexpr int heldBlock = 40, blocks = 80;
    std::vector<float> output;
    std::atomic<bool> heldBlockDone { false }, resumed { false };

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = 0; b < blocks; ++b)
        {
            if (b == heldBlock)
                playHead.armed = true;

            // After the held block, the next waits for the fade-in, as the caller's change would.
            if (b == heldBlock + 1)
                while (! resumed.load())
                    std::this_thread::yield();

            renderToneBlock (*processor, block, (juce::int64) b * blockSize, false);
            output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);

            if (b == heldBlock)
                heldBlockDone = true;
        }
    });

    while (! playHead.waiting.load())
        std::this_thread::yield();

    // No block ends the fade-out: the wait gives up once the held block is a period late.
    processor->fadeOutAndSuspend();
    EXPECT_TRUE (processor->isOutputSuspended());
    playHead.letGo = true;

    while (! heldBlockDone.load())
        std::this_thread::yield();

    processor->fadeInAndResume();
    resumed = true;
    audio.join();
    processor->setPlayHead (nullptr);

    const auto at = (size_t) (heldBlock * blockSize);
    float steadyStep = 0.0f, largestStep = 0.0f;

    for (size_t n = (size_t) (20 * blockSize); n < output.size(); ++n)
    {
        auto& step = n < at ? steadyStep : largestStep;
        step = juce::jmax (step, std::abs (output[n] - output[n - 1]));
    }

    std::cout << "[ measured ] last sample before the held block " << output[at - 1] << ", its first " << output[at]
              << "; steady step " << steadyStep << ", largest from the held block on " << largestStep << std::endl;

    EXPECT_GT (std::abs (output[at - 1]), 3.0f * steadyStep) << "the case wants a loud last sample";
    EXPECT_LE (largestStep, 1.5f * steadyStep);
}

//==================================================================================================
// A host may restore a state while it has deactivated the plug-in (between releaseResources and
// the next prepareToPlay): no block comes, so the restore's fade-out has nothing to wait for. It
// ends in the first block after the prepare, which the processing does not reach (the output goes
// on from its last sample down to silence over 10 ms), and suspends the output until the
// restore's fade-in, which waits for the filters to settle and then rises from silence.
TEST (ProcessorHostResume, AFadeOutAskedForWhileTheBlocksAreStoppedEndsInTheFirstBlockAfterThePrepare)
{
    std::unique_ptr<WrapperHarness> harnessOwner;
    WrapperHarness* harness = nullptr;
    auto processor = preparedAtFactor (1, harness, harnessOwner);
    juce::AudioBuffer<float> block (2, blockSize);
    juce::int64 position = 0;

    for (int b = 0; b < 40; ++b, position += blockSize)
        renderToneBlock (*processor, block, position, false);

    std::vector<float> output { block.getSample (0, blockSize - 1) };
    const auto keep = [&] {
        output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + blockSize);
    };

    processor->releaseResources();
    const auto calledAt = juce::Time::getMillisecondCounter();
    processor->fadeOutAndSuspend();
    std::cout << "[ measured ] fadeOutAndSuspend with the blocks stopped returned after "
              << (juce::Time::getMillisecondCounter() - calledAt) << " ms" << std::endl;

    harness->prepare (hostRate, blockSize);
    renderToneBlock (*processor, block, position, false);
    position += blockSize;
    keep();
    EXPECT_TRUE (processor->isOutputSuspended());

    processor->fadeInAndResume();

    for (int b = 0; b < 40; ++b, position += blockSize)
    {
        renderToneBlock (*processor, block, position, false);
        keep();
    }

    // After the last sample before the stop: 480 samples down to silence, silence up to one fade
    // length (1920 samples) after the prepare while the filters settle, then a fade-in.
    constexpr int ramp = 480, hold = 1920;

    for (int n = 1 + ramp; n <= hold; ++n)
        ASSERT_EQ (output[(size_t) n], 0.0f) << "sample " << n;

    // The hold and the fade-in take two fade lengths; the output is steady after a third.
    float largestStep = 0.0f, steadyStep = 0.0f;

    for (size_t n = 1; n < output.size(); ++n)
    {
        auto& largest = n < (size_t) (3 * hold) ? largestStep : steadyStep;
        largest = juce::jmax (largest, std::abs (output[n] - output[n - 1]));
    }

    EXPECT_GT (steadyStep, 0.01f);
    EXPECT_LE (largestStep, 1.5f * steadyStep);
}

// An offline render after playing starts a file of its own: as after the first prepare, the
// processed output is there from the first sample, while a real-time resume starts silent.
TEST (ProcessorHostResume, APrepareForAnOfflineRenderOutputsFromTheFirstSample)
{
    for (const auto offline : { false, true })
    {
        std::unique_ptr<WrapperHarness> harnessOwner;
        WrapperHarness* harness = nullptr;
        auto processor = preparedAtFactor (1, harness, harnessOwner);
        juce::AudioBuffer<float> block (2, blockSize);

        for (int b = 0; b < 20; ++b)
            renderToneBlock (*processor, block, (juce::int64) b * blockSize, false);

        processor->releaseResources();
        processor->setNonRealtime (offline);
        harness->prepare (hostRate, blockSize);
        renderToneBlock (*processor, block, 0, false);
        renderToneBlock (*processor, block, blockSize, false);

        // The second block: past the 10 ms in which a real-time resume leaves its last sample.
        if (offline)
        {
            EXPECT_GT (block.getMagnitude (0, 0, blockSize), 0.2f);
        }
        else
        {
            EXPECT_EQ (block.getMagnitude (0, 240, blockSize - 240), 0.0f);
        }
    }
}

// A host restores a state while it has deactivated the plug-in and renders offline, the restore
// before or after the prepare for the render: the file starts from nothing, so the restore has
// nothing heard to fade out, and the output is the processed signal from its first sample, as in
// a render without the restore, with nothing of the last sample played before.
TEST (ProcessorHostResume, AnOfflineRenderAfterARestoreWhileStoppedOutputsFromTheFirstSample)
{
    for (const auto restoreAfterPrepare : { false, true })
    {
        SCOPED_TRACE (restoreAfterPrepare ? "restored after the prepare" : "restored before the prepare");
        std::unique_ptr<WrapperHarness> restoredHarness, referenceHarness;
        WrapperHarness *restoredRig = nullptr, *referenceRig = nullptr;
        auto restored = preparedAtFactor (1, restoredRig, restoredHarness);
        auto reference = preparedAtFactor (1, referenceRig, referenceHarness);
        juce::MemoryBlock state;
        restored->getStateInformation (state);
        const auto restore = [&] { restored->setStateInformation (state.getData(), (int) state.getSize()); };

        juce::AudioBuffer<float> block (2, blockSize), referenceBlock (2, blockSize);

        for (int b = 0; b < 20; ++b)
        {
            renderToneBlock (*restored, block, (juce::int64) b * blockSize, false);
            renderToneBlock (*reference, referenceBlock, (juce::int64) b * blockSize, false);
        }

        ASSERT_GT (std::abs (block.getSample (0, blockSize - 1)), 0.05f) << "a last sample to go on from";

        for (auto* processor : { restored.get(), reference.get() })
            processor->releaseResources();

        if (! restoreAfterPrepare)
            restore();

        for (auto [processor, harness] :
             { std::pair { restored.get(), restoredRig }, std::pair { reference.get(), referenceRig } })
        {
            processor->setNonRealtime (true);
            harness->prepare (hostRate, blockSize);
        }

        if (restoreAfterPrepare)
            restore();

        juce::int64 firstDifference = -1;
        float restoredSample = 0.0f, referenceSample = 0.0f;

        for (int b = 0; b < 2; ++b)
        {
            renderToneBlock (*restored, block, (juce::int64) b * blockSize, false);
            renderToneBlock (*reference, referenceBlock, (juce::int64) b * blockSize, false);

            for (int i = 0; i < blockSize && firstDifference < 0; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    if (firstDifference < 0
                        && std::abs (block.getSample (channel, i) - referenceBlock.getSample (channel, i)) > 1.0e-6f)
                    {
                        firstDifference = (juce::int64) b * blockSize + i;
                        restoredSample = block.getSample (channel, i);
                        referenceSample = referenceBlock.getSample (channel, i);
                    }
        }

        EXPECT_EQ (firstDifference, -1) << "the output is " << restoredSample << " there, without the restore "
                                        << referenceSample;
    }
}

namespace ProcessorHostEventsTests
{
    struct DelayMovesCase
    {
        int from, via, to, hostBlockSize;
    };

    class ProcessorBypassDelayMoves : public ::testing::TestWithParam<DelayMovesCase>
    {};
}

// Settled on the bypass, a second factor change comes while the delay still moves to the first's
// latency: the mix of both delays that sounds then goes on into the second move, so the output
// steps no further than the tone, and ends as the input at the newest latency.
TEST_P (ProcessorBypassDelayMoves, ASecondMoveWithinTheFirstsCrossfadeMakesNoStep)
{
    const auto [from, via, to, hostBlockSize] = GetParam();
    const auto firstDelay = latencyAtFactor (from), lastDelay = latencyAtFactor (to);

    auto processor = createTarvexProcessor();
    processor->getGlobalProperties()->setOversamplingFactor (from);
    WrapperHarness harness (*processor);
    harness.prepare (hostRate, hostBlockSize);
    ASSERT_EQ (processor->getLatencySamples(), firstDelay);

    constexpr int crossfade = 480;
    const auto blocks = 24000 / hostBlockSize;
    const auto changeBlock = 2400 / hostBlockSize;
    juce::AudioBuffer<float> block (2, hostBlockSize);
    std::vector<float> output;
    juce::int64 firstMoveAt = -1, secondMoveAt = -1;
    auto latency = firstDelay;

    for (int b = 0; b < blocks; ++b)
    {
        const auto start = (juce::int64) b * hostBlockSize;

        if (b == changeBlock)
            processor->getGlobalProperties()->setOversamplingFactor (via);

        // The second change is asked for as soon as the first move has begun.
        if (firstMoveAt >= 0 && secondMoveAt < 0 && b == (int) (firstMoveAt / hostBlockSize) + 1)
            processor->getGlobalProperties()->setOversamplingFactor (to);

        renderToneBlock (*processor, block, start, true);
        output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + hostBlockSize);

        if (processor->getLatencySamples() != latency)
        {
            latency = processor->getLatencySamples();
            (firstMoveAt < 0 ? firstMoveAt : secondMoveAt) = start;
        }
    }

    ASSERT_GE (firstMoveAt, 0);
    ASSERT_GE (secondMoveAt, 0);
    ASSERT_EQ (latency, lastDelay);

    // What this case is about: the second move is asked for while the first still crossfades.
    ASSERT_LT (secondMoveAt - firstMoveAt, crossfade);
    std::cout << "[ measured ] second move " << secondMoveAt - firstMoveAt << " samples after the first" << std::endl;

    float largestStep = 0.0f;

    for (juce::int64 n = 0; n < (juce::int64) output.size(); ++n)
    {
        if (n < firstMoveAt)
        {
            ASSERT_EQ (output[(size_t) n], toneAt (n - firstDelay)) << "sample " << n;
        }
        else if (n >= secondMoveAt + 2 * crossfade)
        {
            ASSERT_EQ (output[(size_t) n], toneAt (n - lastDelay)) << "sample " << n;
        }

        if (n > 0)
            largestStep = juce::jmax (largestStep, std::abs (output[(size_t) n] - output[(size_t) n - 1]));
    }

    std::cout << "[ measured ] largest step " << largestStep << ", the tone's " << toneStep() << std::endl;
    EXPECT_LE (largestStep, 1.5f * toneStep());
}

INSTANTIATE_TEST_SUITE_P (FactorsAndBlockSizes,
                          ProcessorBypassDelayMoves,
                          ::testing::Values (DelayMovesCase { 0, 1, 2, 16 },
                                             DelayMovesCase { 0, 1, 2, 64 },
                                             DelayMovesCase { 2, 0, 1, 32 },
                                             DelayMovesCase { 1, 2, 0, 256 }),
                          [] (const auto& testInfo) {
                              const auto& c = testInfo.param;
                              return "Times" + std::to_string (1 << c.from) + "ToTimes" + std::to_string (1 << c.via)
                                     + "ToTimes" + std::to_string (1 << c.to) + "InBlocksOf"
                                     + std::to_string (c.hostBlockSize);
                          });

//==================================================================================================
namespace ProcessorHostEventsTests
{
    class ProcessorFadeOutAtARefusedRate : public ::testing::TestWithParam<bool>
    {};
}

// At a rate the processor refuses, blocks come but nothing processed is heard: a fade-out asked
// for ends with the next block (so no caller's wait runs out), and the output is suspended until
// the fade-in, while a bypassed output stays the input throughout. Everything runs on the
// thread that renders, which never waits, so the outcome is the blocks' alone.
TEST_P (ProcessorFadeOutAtARefusedRate, EndsWithTheNextBlock)
{
    const auto bypassed = GetParam();
    std::unique_ptr<WrapperHarness> harnessOwner;
    WrapperHarness* harness = nullptr;
    auto processor = preparedAtFactor (0, harness, harnessOwner);
    harness->prepare (0.0, blockSize);
    ASSERT_EQ (processor->getLatencySamples(), 0);

    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::int64 start = 0;

        const auto renderAndCheck = [&] {
            renderToneBlock (*processor, block, start, bypassed);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (block.getSample (channel, i), bypassed ? toneAt (start + i) : 0.0f)
                        << "sample " << start + i;

            start += blockSize;
        };

        for (int b = 0; b < 4; ++b)
            renderAndCheck();

        processor->fadeOutAndSuspend();
        renderAndCheck();
        EXPECT_TRUE (processor->isOutputSuspended());

        processor->fadeInAndResume();
        renderAndCheck();
        EXPECT_FALSE (processor->isOutputSuspended());

        // Out and in again: each fade-out ends by itself.
        processor->fadeOutAndSuspend();
        renderAndCheck();
        EXPECT_TRUE (processor->isOutputSuspended());
        processor->fadeInAndResume();
        renderAndCheck();
    });

    audio.join();
}

INSTANTIATE_TEST_SUITE_P (Modes,
                          ProcessorFadeOutAtARefusedRate,
                          ::testing::Values (false, true),
                          [] (const auto& testInfo) {
                              return testInfo.param ? std::string ("Bypassed") : std::string ("Processing");
                          });

//==================================================================================================
namespace ProcessorHostEventsTests
{
    class ProcessorBypassOnWhileSuspended : public ::testing::TestWithParam<int>
    {};

    /** An input that never repeats itself, so that input from the wrong time cannot pass for
        the right one: a tone that rises from 500 Hz. */
    float risingToneAt (juce::int64 n)
    {
        const auto t = (double) n / hostRate;
        return n < 0 ? 0.0f : (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * (500.0 + 100.0 * t) * t));
    }
}

// Settled on the processed signal and suspended, the host switches to its bypass: the output
// crossfades from the silent processed side to the input delayed by the latency, and that input
// is the one of the suspended blocks just before, not what came before the suspension.
TEST_P (ProcessorBypassOnWhileSuspended, CrossfadesToTheCurrentDelayedInput)
{
    const auto factor = GetParam();
    std::unique_ptr<WrapperHarness> harnessOwner;
    WrapperHarness* harness = nullptr;
    auto processor = preparedAtFactor (factor, harness, harnessOwner);
    const auto latency = processor->getLatencySamples();
    constexpr int crossfade = 480;

    // The thread that renders never waits, so the test follows the blocks alone.
    std::thread audio ([&] {
        juce::AudioBuffer<float> block (2, blockSize);
        juce::int64 start = 0;

        const auto render = [&] (bool bypassed) {
            for (int i = 0; i < blockSize; ++i)
                for (int channel = 0; channel < 2; ++channel)
                    block.setSample (channel, i, risingToneAt (start + i));

            juce::MidiBuffer midi;
            {
                const juce::ScopedLock sl (processor->getCallbackLock());

                if (bypassed)
                    processor->processBlockBypassed (block, midi);
                else
                    processor->processBlock (block, midi);
            }

            start += blockSize;
        };

        for (int b = 0; b < 40; ++b)
            render (false);

        // On the rendering thread the fade-out cannot be waited for: the output is suspended at
        // once, and goes from its last sample down to silence over one crossfade.
        processor->fadeOutAndSuspend();
        ASSERT_TRUE (processor->isOutputSuspended());

        for (int b = 0; b < (crossfade + blockSize - 1) / blockSize; ++b)
            render (false);

        // Suspended for longer than the latency, so everything the bypass reads comes from here.
        for (int b = 0; b < latency / blockSize + 2; ++b)
        {
            render (false);
            ASSERT_EQ (block.getMagnitude (0, blockSize), 0.0f);
        }

        for (int b = 0; b < 4; ++b)
        {
            const auto first = start;
            render (true);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < blockSize; ++i)
                {
                    const auto share = juce::jmin (1.0f, (float) (b * blockSize + i + 1) / (float) crossfade);
                    ASSERT_NEAR (block.getSample (channel, i), share * risingToneAt (first + i - latency), 1.0e-6f)
                        << "block " << b << ", sample " << i << ", channel " << channel << ", latency " << latency;
                }
        }
    });

    audio.join();
}

INSTANTIATE_TEST_SUITE_P (Factors,
                          ProcessorBypassOnWhileSuspended,
                          ::testing::Values (0, 1, 2),
                          [] (const auto& testInfo) { return "Times" + std::to_string (1 << testInfo.param); });
