// What a host does to a playing instance, on a steady tone through the built deliverables in
// JUCE's own hosting: a restore of the instance's own state (which changes no setting) from the
// host's message thread, from there with the VST3's editor open (on Linux that makes the host's
// message thread the plug-in's own, which a restore then waits on for its fade-out) and from
// another host thread, a state with the next oversampling factor from either thread, the bypass
// flipped for one block, a suspend and resume, and two restores back to back from two threads, the
// second one's fade-out meeting the first one's fade-in. Each runs processing, settled on the
// host's bypass, and inside the bypass crossfade, at every factor. No step across an event may be
// larger than 1.5 times the steady output's largest step, the output comes back to its level, and
// settled on the bypass the output is the input delayed by the latency, sample for sample,
// whatever the event does to the processing underneath.
//
// The blocks render on a thread of their own, as a host's audio thread does, while the events run
// on the test's main thread (the host's message thread, whose loop runs whenever it waits) or on
// one more thread; only the suspend and resume come between blocks, as a host stops its blocks
// for them. From the event's block on, the blocks are paced in real time, so that the event, and
// whatever it leaves to the plug-in's message thread, meets the blocks as in a host. The pace
// decides only which blocks an event meets; the judgement covers the whole output either way.
//
// A preset load through the editor's menu has no route from outside the plug-in but the editor
// itself; it runs the same loader as the host's restore, which stands for it here.

#include "BuiltPlugins.h"
#include "SteadyTone.h"
#include "tests/support/QuietXErrors.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>

namespace HostEventStepTable
{
    constexpr double hostRate = SteadyTone::rate;
    constexpr int blockSize = 256;
    constexpr float tonePeak = SteadyTone::peak;

    /** How long the host's bypass takes to switch either way. */
    constexpr double bypassCrossfadeSeconds = 0.01;

    /** The latency in host samples that each OversamplingFactor reports at 44.1 and 48 kHz. */
    constexpr int latencyOfFactor[] { 0, 31, 38 };

    // One second to settle after loading (the first fade-in, the compressors' release) and about
    // 107 ms of steady output before the event. After it, at least a quarter of a second: longer
    // than a fade-out, a fade-in and a fade-in held behind a factor change together, and then
    // until the output has been back at its level for as long as the steady output before.
    constexpr int warmUpBlocks = 188;
    constexpr int steadyBlocks = 20;
    constexpr int tailBlocks = 48;
    constexpr int eventBlock = warmUpBlocks + steadyBlocks + 1;

    /** Back at its level: a block's peak at least this share of the steady output's. */
    constexpr float levelShare = 0.8f;

    // An availability bound only: an event still under way, or an output not back at its level,
    // after this many paced blocks (about ten seconds) ends the case as a failure rather than
    // hanging the run.
    constexpr int maximumEventBlocks = 1875;
    constexpr int maximumBlocks = eventBlock + maximumEventBlocks;

    enum class Mode
    {
        processing,   ///< the host's bypass off throughout
        bypassed,     ///< the host's bypass on from the first block, settled long before the event
        midCrossfade, ///< the host's bypass switched on in the block before the event starts, so
                      ///< that the event meets the 10 ms crossfade under way
    };

    enum class Event
    {
        restoreOnMessageThread, ///< the instance's own state, saved and given back
        restoreWithEditorOpen,  ///< the same while the VST3's editor is open, which makes the
                                ///< host's message thread the plug-in's own
        restoreFromHostThread,
        factorChangeOnMessageThread, ///< the own state with the next OversamplingFactor
        factorChangeFromHostThread,
        bypassFlippedForOneBlock, ///< the host's bypass the other way for one block, and back
        suspendAndResume,         ///< releaseResources and prepareToPlay with the blocks stopped
        restoresBackToBack,       ///< the own state from another thread, then at once from the message thread
    };

    struct EventCase
    {
        BuiltPlugins::Format format;
        int factor; ///< the OversamplingFactor before the event: 0 1x, 1 2x, 2 4x
        Mode mode;
        Event event;
    };

    std::string formatName (BuiltPlugins::Format format)
    {
        return format == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2";
    }

    std::string modeName (Mode mode)
    {
        switch (mode)
        {
            case Mode::processing: return "Processing";
            case Mode::bypassed: return "Bypassed";
            case Mode::midCrossfade: return "MidCrossfade";
        }

        return {};
    }

    std::string eventName (Event event)
    {
        switch (event)
        {
            case Event::restoreOnMessageThread: return "RestoreOnMessageThread";
            case Event::restoreWithEditorOpen: return "RestoreOnMessageThreadWithEditorOpen";
            case Event::restoreFromHostThread: return "RestoreFromHostThread";
            case Event::factorChangeOnMessageThread: return "FactorChangeOnMessageThread";
            case Event::factorChangeFromHostThread: return "FactorChangeFromHostThread";
            case Event::bypassFlippedForOneBlock: return "BypassFlippedForOneBlock";
            case Event::suspendAndResume: return "SuspendAndResume";
            case Event::restoresBackToBack: return "RestoresBackToBackFromTwoThreads";
        }

        return {};
    }

    std::string caseName (const EventCase& c)
    {
        return formatName (c.format) + "Times" + std::to_string (1 << c.factor) + modeName (c.mode)
               + eventName (c.event);
    }

    bool changesFactor (Event event)
    {
        return event == Event::factorChangeOnMessageThread || event == Event::factorChangeFromHostThread;
    }

    int factorAfter (const EventCase& c) { return changesFactor (c.event) ? (c.factor + 1) % 3 : c.factor; }

    //==============================================================================================
    /** The instance's own state, saved and given back as a host's thread does it: through the
        VST3 component's getState and setState, or the VST2 effect's chunk. Any thread. */
    bool restoreOwnStateAsHostThread (juce::AudioPluginInstance& instance)
    {
        using namespace Steinberg;

        if (auto* component = static_cast<Vst::IComponent*> (BuiltPlugins::getVst3Component (instance)))
        {
            MemoryStream saved;

            if (component->getState (&saved) != kResultOk)
                return false;

            saved.seek (0, IBStream::kIBSeekSet, nullptr);
            return component->setState (&saved) == kResultOk;
        }

        juce::MemoryBlock state;
        instance.getStateInformation (state);
        instance.setStateInformation (state.getData(), (int) state.getSize());
        return state.getSize() > 0;
    }

    /** The same through JUCE's hosting, which a host does on its message thread. */
    bool restoreOwnStateOnMessageThread (juce::AudioPluginInstance& instance)
    {
        juce::MemoryBlock state;
        instance.getStateInformation (state);
        instance.setStateInformation (state.getData(), (int) state.getSize());
        return state.getSize() > 0;
    }

    //==============================================================================================
    /** Renders the tone through the instance on a thread of its own, block after block, as a
        host's audio thread: flat out up to the event's block, paced in real time from there on,
        so that whatever the event leaves to the plug-in's own message thread lands among the
        blocks as in a host. It stops once the event has returned, the tail has passed and the
        output has been back at its level for steadyBlocks blocks.
        Threading: construct, run and read on the test's main thread; the blocks render on the
        render thread, which shares with the main thread only the atomics and the hand-over
        below. */
    class RenderThread
    {
    public:
        RenderThread (juce::AudioPluginInstance& instanceToRender, const EventCase& eventCase)
            : instance (instanceToRender), param (eventCase), output (2, maximumBlocks * blockSize)
        {
            output.clear();
        }

        /** A case that ends early (a failed assertion) stops the blocks where they are. */
        ~RenderThread()
        {
            stopped.store (true);
            resume();

            if (thread.joinable())
                thread.join();
        }

        void start()
        {
            thread = std::thread ([this] {
                renderAll();
                finished.store (true);
            });
        }

        /** Whether the render thread has come to the event's block: it goes on rendering unless
            told to wait for resume(). */
        bool reachedEventBlock() const { return atEventBlock.load(); }

        /** Whether the render thread has rendered its last block. */
        bool hasFinished() const { return finished.load(); }

        /** Lets a render thread that waits at the event's block go on. */
        void resume()
        {
            const std::lock_guard<std::mutex> lock (mutex);
            resumed = true;
            changed.notify_all();
        }

        /** From the block after the one that sees this, the tail renders. */
        void eventReturned() { eventDone.store (true); }

        void join() { thread.join(); }

        /** The output, up to the last block rendered. */
        const juce::AudioBuffer<float>& getOutput() const { return output; }
        int getTailStart() const { return tailStartBlock; }
        int getBlocksRendered() const { return blocksRendered; }
        bool eventReturnedInTime() const { return tailStartBlock != 0; }
        bool cameBackToLevel() const { return blocksAtLevel >= steadyBlocks; }

        /** Whether the host's bypass is on for the block. */
        bool bypassedAt (int block) const
        {
            const auto on =
                param.mode == Mode::bypassed || (param.mode == Mode::midCrossfade && block >= eventBlock - 1);

            // Mid-crossfade, the flip comes inside the switch's crossfade.
            return param.event == Event::bypassFlippedForOneBlock && block == eventBlock ? ! on : on;
        }

        bool pausesAtEvent() const { return param.event == Event::suspendAndResume; }

    private:
        void renderAll()
        {
            juce::MidiBuffer midi;
            juce::AudioBuffer<float> block (2, blockSize);
            auto due = std::chrono::steady_clock::now();
            const auto blockDuration = std::chrono::duration_cast<std::chrono::steady_clock::duration> (
                std::chrono::duration<double> ((double) blockSize / hostRate));

            for (int index = 0; index < maximumBlocks && ! stopped.load(); ++index)
            {
                if (index == eventBlock)
                    reachEventBlock();

                if (index >= eventBlock)
                {
                    due += blockDuration;
                    std::this_thread::sleep_until (due);
                }
                else
                {
                    due = std::chrono::steady_clock::now();
                }

                const auto first = (juce::int64) index * blockSize;

                for (int i = 0; i < blockSize; ++i)
                {
                    const auto sample = SteadyTone::at (first + i);
                    block.setSample (0, i, sample);
                    block.setSample (1, i, sample);
                }

                midi.clear();

                if (bypassedAt (index))
                    instance.processBlockBypassed (block, midi);
                else
                    instance.processBlock (block, midi);

                for (int channel = 0; channel < 2; ++channel)
                    output.copyFrom (channel, index * blockSize, block, channel, 0, blockSize);

                blocksRendered = index + 1;

                if (index >= eventBlock && tailStartBlock == 0 && eventDone.load())
                    tailStartBlock = index + 1;

                const auto peak =
                    juce::jmax (block.getMagnitude (0, 0, blockSize), block.getMagnitude (1, 0, blockSize));
                blocksAtLevel = peak >= levelShare * levelPeak ? blocksAtLevel + 1 : 0;

                if (index + 1 == eventBlock - 1)
                    levelPeak =
                        endsBypassed()
                            ? tonePeak
                            : output.getMagnitude (0, (index + 1 - steadyBlocks) * blockSize, steadyBlocks * blockSize);

                if (tailStartBlock != 0 && blocksRendered >= tailStartBlock + tailBlocks && cameBackToLevel())
                    return;
            }
        }

        /** Whether the host's bypass is on once the event is over. */
        bool endsBypassed() const { return param.mode != Mode::processing; }

        void reachEventBlock()
        {
            std::unique_lock<std::mutex> lock (mutex);
            atEventBlock.store (true);

            // A host stops its blocks for a suspend and resume: this thread waits to be told.
            if (pausesAtEvent())
                changed.wait (lock, [this] { return resumed; });
        }

        juce::AudioPluginInstance& instance;
        const EventCase param;
        juce::AudioBuffer<float> output;
        std::thread thread;

        std::mutex mutex;
        std::condition_variable changed;
        bool resumed = false;
        std::atomic<bool> atEventBlock { false }, eventDone { false }, finished { false }, stopped { false };

        // Written by the render thread, read after it is joined.
        int tailStartBlock = 0;
        int blocksRendered = 0;
        int blocksAtLevel = 0;
        float levelPeak = 0.0f; ///< the output's level: the input's once on the bypass
    };

    //==============================================================================================
    class HostEventSteps : public ::testing::TestWithParam<EventCase>
    {};

    /** Runs the host's message loop until the condition holds; false when it still does not
        after a bound that only keeps a hung case from hanging the run. */
    bool pumpUntil (std::function<bool()> condition)
    {
        constexpr int availabilityBoundMs = 60000;
        return TestEnvironment::pumpMessagesUntil (std::move (condition), availabilityBoundMs);
    }

    /** Runs the call on a thread of the host's own while the host's message loop goes on, as in
        a host, and gives its result once the thread has ended. */
    bool onHostThread (std::function<bool()> call)
    {
        std::atomic<bool> done { false };
        bool result = false;
        std::thread host ([&] {
            result = call();
            done.store (true);
        });

        pumpUntil ([&] { return done.load(); });
        host.join();
        return result;
    }

    // Across the event, no step larger than 1.5 times the steady output's; settled on the host's
    // bypass, the output is the input delayed by the reported latency throughout.
    TEST_P (HostEventSteps, MakeNoStepAndLeaveTheBypassedInputAsItIs)
    {
        const auto param = GetParam();

        // The factor is restored before the first activation, as a host opens a session.
        auto instance = BuiltPlugins::create (param.format, hostRate, blockSize);
        ASSERT_NE (instance, nullptr);

        if (param.factor != 0)
        {
            ASSERT_TRUE (BuiltPlugins::restoreWithOversamplingFactor (*instance, param.factor));
        }

        instance->prepareToPlay (hostRate, blockSize);
        const auto reportedLatency = instance->getLatencySamples();
        EXPECT_EQ (reportedLatency, latencyOfFactor[param.factor]);

        // On Linux the plug-in runs its messages on a thread of its own until a host's window
        // shows its VST3 editor: from then on, the host's message thread is the plug-in's too.
        juce::Component window;
        std::unique_ptr<juce::AudioProcessorEditor> editor;

        if (param.event == Event::restoreWithEditorOpen)
        {
            ASSERT_NE (std::getenv ("DISPLAY"), nullptr) << "the editor needs a display: run under xvfb-run -a";
            QuietXErrors::install();
            window.setBounds (0, 0, 100, 100);
            window.addToDesktop (0);
            window.setVisible (true);
            editor.reset (instance->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            window.addAndMakeVisible (*editor);
            ASSERT_TRUE (editor->isShowing());
        }

        RenderThread render (*instance, param);
        render.start();
        ASSERT_TRUE (pumpUntil ([&] { return render.reachedEventBlock(); }));

        bool eventTaken = true;
        const auto restoreFactorChange = [&] {
            return BuiltPlugins::restoreWithOversamplingFactor (*instance, factorAfter (param));
        };

        switch (param.event)
        {
            case Event::restoreOnMessageThread:
            case Event::restoreWithEditorOpen: eventTaken = restoreOwnStateOnMessageThread (*instance); break;
            case Event::restoreFromHostThread:
                eventTaken = onHostThread ([&] { return restoreOwnStateAsHostThread (*instance); });
                break;
            case Event::factorChangeOnMessageThread: eventTaken = restoreFactorChange(); break;
            case Event::factorChangeFromHostThread: eventTaken = onHostThread (restoreFactorChange); break;
            case Event::bypassFlippedForOneBlock: break;

            case Event::suspendAndResume:
                instance->releaseResources();
                instance->prepareToPlay (hostRate, blockSize);
                render.resume();
                break;

            case Event::restoresBackToBack:
                // The second restore's fade-out comes while the first one's fade-in is under way.
                eventTaken = onHostThread ([&] { return restoreOwnStateAsHostThread (*instance); });
                eventTaken = restoreOwnStateOnMessageThread (*instance) && eventTaken;
                break;
        }

        // The host's message loop goes on while the blocks render, for whatever the event left
        // to it (and, with the editor open, to the plug-in's messages).
        render.eventReturned();
        pumpUntil ([&] { return render.hasFinished(); });
        render.join();
        editor.reset();
        EXPECT_TRUE (eventTaken);
        ASSERT_TRUE (render.eventReturnedInTime())
            << "the event had not returned after " << maximumEventBlocks << " blocks";
        EXPECT_TRUE (render.cameBackToLevel())
            << "the output was not back at its level " << maximumEventBlocks << " blocks after the event";

        const auto& output = render.getOutput();
        const auto end = render.getBlocksRendered() * blockSize;
        const auto steadyAfterStart = end - steadyBlocks * blockSize;
        const auto eventStart = eventBlock * blockSize;

        // From the first block the case changes: mid-crossfade, the bypass switch before the event.
        const auto changeStart = param.mode == Mode::midCrossfade ? eventStart - blockSize : eventStart;
        const auto steadyBefore =
            SteadyTone::largestStep (output, changeStart - steadyBlocks * blockSize, changeStart).size;
        const auto steadyAfter = SteadyTone::largestStep (output, steadyAfterStart, end).size;
        const auto across = SteadyTone::largestStep (output, changeStart, steadyAfterStart);
        const auto acrossEvent = across.size;

        // The steady step of the configuration before the event; where the event leaves another
        // configuration (another factor, the bypass switched on), the larger of the steady steps
        // before and after it.
        const auto changesConfiguration = changesFactor (param.event) || param.mode == Mode::midCrossfade;
        const auto steady = changesConfiguration ? juce::jmax (steadyBefore, steadyAfter) : steadyBefore;

        // Settled on the bypass, every sample is the input delayed by the latency: the one reported
        // before the event or, after a factor change, the new factor's. While the delay moves from
        // the one to the other, for no longer than a bypass crossfade, a sample may lie between
        // the two delayed inputs; a move without a crossfade has no such sample.
        const auto checksPassThrough = param.mode == Mode::bypassed && param.event != Event::bypassFlippedForOneBlock;
        const auto delays = checksPassThrough
                                ? SteadyTone::compareWithDelayedTone (output,
                                                                      changeStart - steadyBlocks * blockSize,
                                                                      end,
                                                                      reportedLatency,
                                                                      latencyOfFactor[factorAfter (param)])
                                : SteadyTone::DelayedToneComparison();
        const auto [worstDeviation, worstAt, firstBetween, lastBetween] = delays;
        const auto samplesBetween = delays.samplesBetween();
        const auto crossfadeSamples = (int) std::lround (bypassCrossfadeSeconds * hostRate);

        juce::String deviationText ("-");

        if (checksPassThrough)
        {
            deviationText = worstAt < 0 ? juce::String ("0")
                                        : juce::String (worstDeviation, 4) + " at sample "
                                              + juce::String (worstAt - eventStart) + " of the event";

            if (samplesBetween > 0)
                deviationText << " (between the two delays for " << samplesBetween << " samples)";
        }

        // The table's row: what a reader compares before and after a change.
        std::cout << "[ measured ] " << caseName (param) << ": steady step " << juce::String (steadyBefore, 4)
                  << " before, " << juce::String (steadyAfter, 4) << " after; largest across the event "
                  << juce::String (acrossEvent, 4) << " ("
                  << juce::String (acrossEvent / juce::jmax (steady, 1.0e-6f), 2) << "x, at sample "
                  << (across.at - eventStart) << " of the event, output "
                  << juce::String (output.getSample (0, across.at - 1), 4) << " -> "
                  << juce::String (output.getSample (0, across.at), 4) << "); worst bypassed deviation "
                  << deviationText << "; the event took " << (render.getTailStart() - eventBlock) << " blocks"
                  << std::endl;

        EXPECT_GT (steadyBefore, 0.01f);

        EXPECT_LE (acrossEvent, 1.5f * steady)
            << "steady " << steadyBefore << " before and " << steadyAfter << " after";

        if (checksPassThrough)
        {
            EXPECT_LE (samplesBetween, crossfadeSamples)
                << "the delay moved from sample " << (firstBetween - eventStart) << " to " << (lastBetween - eventStart)
                << " of the event";
            EXPECT_EQ (worstDeviation, 0.0f)
                << "at sample " << worstAt << ", " << (worstAt - eventStart) << " after the event's first block";
        }
    }

    std::vector<EventCase> allCases()
    {
        std::vector<EventCase> cases;

        for (const auto format : { BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2 })
            for (int factor = 0; factor < 3; ++factor)
                for (const auto mode : { Mode::processing, Mode::bypassed, Mode::midCrossfade })
                    for (const auto event : { Event::restoreOnMessageThread,
                                              Event::restoreWithEditorOpen,
                                              Event::restoreFromHostThread,
                                              Event::factorChangeOnMessageThread,
                                              Event::factorChangeFromHostThread,
                                              Event::bypassFlippedForOneBlock,
                                              Event::suspendAndResume,
                                              Event::restoresBackToBack })
                        if (format == BuiltPlugins::Format::vst3 || event != Event::restoreWithEditorOpen)
                            cases.push_back ({ format, factor, mode, event });

        return cases;
    }

    INSTANTIATE_TEST_SUITE_P (FormatsFactorsModesAndEvents,
                              HostEventSteps,
                              ::testing::ValuesIn (allCases()),
                              [] (const auto& testInfo) { return caseName (testInfo.param); });
}
