#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/BenchDataRoot.h"
#include "constants/MappedValueIds.h"
#include "foundation/interfaces/QRVScopedOutputSuspension.h"
#include "processor/presets/QRVPresetActions.h"
#include "processor/presets/QRVPresetManager.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "tests/support/ProcessorHarness.h"

// The host's audio thread while the message thread changes the state: 48 kHz, 128-sample blocks
// paced in real time (the audio thread busy-waits between callbacks, so it never sleeps on its
// own), while the message thread loads 100 presets, restores 100 host states and makes 50
// oversampling and 50 internal block size changes. audio_thread_waits counts the audio thread's
// voluntary context switches over the run (it blocked that often: must be 0);
// longest_callback_us is the longest callback.

namespace
{
    constexpr double stateChangeRate = 48000.0;
    constexpr int stateChangeBlockSize = 128;

    long voluntarySwitchesOfThisThread()
    {
        rusage usage {};
        ::getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    /** The audio callbacks of a host: paced in real time, busy-waiting between callbacks. */
    struct PacedAudioThread
    {
        explicit PacedAudioThread (WrapperHarness& h) : harness (h)
        {
            thread = std::thread ([this] { run(); });

            while (callbacks.load() < 100)
                std::this_thread::yield();
        }

        ~PacedAudioThread() { stop(); }

        void stop()
        {
            running = false;

            if (thread.joinable())
                thread.join();
        }

        void run()
        {
            juce::AudioBuffer<float> buffer (2, stateChangeBlockSize);
            juce::Random random (7);
            const auto period = std::chrono::nanoseconds ((long long) (1.0e9 * stateChangeBlockSize / stateChangeRate));
            auto due = std::chrono::steady_clock::now();
            bool measuring = false;
            long switchesAtStart = 0;

            while (running.load (std::memory_order_relaxed))
            {
                while (std::chrono::steady_clock::now() < due)
                {
                    // Busy-waiting: the next callback is due soon.
                }

                due += period;

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < stateChangeBlockSize; ++i)
                        buffer.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

                const auto start = std::chrono::steady_clock::now();
                processor().setNonRealtime (false);
                harness.process (buffer);
                const auto took = std::chrono::steady_clock::now() - start;

                if (! measuring && measure.load (std::memory_order_relaxed))
                {
                    measuring = true;
                    switchesAtStart = voluntarySwitchesOfThisThread();
                }

                if (measuring)
                    longest = std::max (longest, took);

                ++callbacks;
            }

            waits = voluntarySwitchesOfThisThread() - switchesAtStart;
        }

        juce::AudioProcessor& processor() { return harness.processor; }

        WrapperHarness& harness;
        std::thread thread;
        std::atomic<bool> running { true };
        std::atomic<bool> measure { false };
        std::atomic<int> callbacks { 0 };
        std::chrono::steady_clock::duration longest {};
        long waits = 0;
    };

    void pumpMessages() { juce::MessageManager::getInstance()->runDispatchLoopUntil (1); }
}

static void BM_AudioThreadDuringStateChanges (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    auto processor = createTarvexProcessor();
    WrapperHarness harness (*processor);
    harness.prepare (stateChangeRate, stateChangeBlockSize);

    juce::MemoryBlock hostState;
    processor->getStateInformation (hostState);

    // A preset file as the editor loads it: the same state with other parameter values.
    const auto presetFile = dataRoot().root.getChildFile ("AudioThreadBench.xml");
    {
        auto tree = juce::ValueTree::fromXml (
            *juce::parseXML (juce::String::fromUTF8 (static_cast<const char*> (hostState.getData()) + 8,
                                                     (int) hostState.getSize() - 9)));
        auto parameters = tree.getChildWithName ("App_State").getChild (0);

        for (auto parameter : parameters)
            parameter.setProperty (MappedValueIds::unmappedValue, 0.8, nullptr);

        presetFile.replaceWithText (tree.toXmlString());
    }

    auto& properties = *processor->getGlobalProperties();
    auto* presets = processor->getPresetManager()->getPresetActions();

    for (auto _ : state)
    {
        PacedAudioThread audio (harness);
        audio.measure = true;

        static constexpr int factors[] { 1, 2, 0 };
        static constexpr int blockSizeIndices[] { 2, 5, 0, 4, 1, 3 };

        for (int round = 0; round < 50; ++round)
        {
            presets->loadDiskBasedPresetFile (presetFile, "User");
            pumpMessages();
            processor->setStateInformation (hostState.getData(), (int) hostState.getSize());
            pumpMessages();

            // As the settings menu changes the factor: faded out and back in.
            {
                const QRVScopedOutputSuspension suspension { *processor };
                properties.setOversamplingFactor (factors[round % 3]);
            }

            pumpMessages();

            presets->loadDiskBasedPresetFile (presetFile, "User");
            pumpMessages();
            processor->setStateInformation (hostState.getData(), (int) hostState.getSize());
            pumpMessages();

            properties.setInternalBlockSize (blockSizeIndices[round % 6]);
            pumpMessages();
        }

        // The last changes reach the audio thread too.
        for (int i = 0; i < 20; ++i)
            pumpMessages();

        audio.stop();

        state.counters["audio_thread_waits"] = (double) audio.waits;
        state.counters["longest_callback_us"] = std::chrono::duration<double, std::micro> (audio.longest).count();
        state.counters["callbacks"] = audio.callbacks.load();
    }

    presetFile.deleteFile();
}
BENCHMARK (BM_AudioThreadDuringStateChanges)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime();
