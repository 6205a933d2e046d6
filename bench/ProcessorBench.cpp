#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "bench/BenchDataRoot.h"
#include "tests/support/ProcessorHarness.h"
#include "foundation/settings/QRVGlobalProperties.h"

// The whole processor's processBlock as a host drives it: 48 kHz stereo noise, host blocks of 32,
// 64 and 512 samples (and of 1 at 1x), OversamplingFactor 0, 1 and 2 (1x, 2x, 4x). Time per
// iteration is the time per block; realtime_factor is how many seconds of audio one second of
// processing renders.

namespace
{
    constexpr double hostSampleRate = 48000.0;

    struct BenchProcessor
    {
        BenchProcessor (int blockSize, int oversamplingFactor)
            : processor ((dataRoot(), juce::MessageManager::getInstance(), createTarvexProcessor())),
              harness (*processor),
              source (2, blockSize),
              buffer (2, blockSize)
        {
            juce::Random random (1);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    source.setSample (ch, i, 0.25f * (2.0f * random.nextFloat() - 1.0f));

            processor->getGlobalProperties()->setOversamplingFactor (oversamplingFactor);
            harness.prepare (hostSampleRate, blockSize);
            process(); // takes up the factor change
        }

        void process()
        {
            buffer.makeCopyOf (source, true);

            // As JUCE's VST3 wrapper does before every block.
            processor->setNonRealtime (false);
            harness.process (buffer);
        }

        std::unique_ptr<TarvexAudioProcessor> processor;
        WrapperHarness harness;
        juce::AudioBuffer<float> source, buffer;
    };

    void setAudioRate (benchmark::State& state, int blockSize)
    {
        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
        state.counters["realtime_factor"] =
            benchmark::Counter ((double) state.iterations() * blockSize / hostSampleRate, benchmark::Counter::kIsRate);
    }
}

static void BM_ProcessorBlock (benchmark::State& state)
{
    const auto blockSize = (int) state.range (0);
    BenchProcessor bench (blockSize, (int) state.range (1));

    for (auto _ : state)
    {
        bench.process();
        benchmark::DoNotOptimize (bench.buffer.getReadPointer (0));
    }

    setAudioRate (state, blockSize);
}
// A 1-sample block is what one call costs before it renders anything.
BENCHMARK (BM_ProcessorBlock)
    ->ArgsProduct ({ { 32, 64, 512 }, { 0, 1, 2 } })
    ->Args ({ 1, 0 })
    ->ArgNames ({ "block", "factor" });

// The one block that follows an OversamplingFactor change: it rebuilds the filters and prepares
// the graph again on the audio thread before it renders. Each iteration changes from the first
// factor to the second; the way back happens outside the timing.
static void BM_ProcessorBlockAfterOversamplingChange (benchmark::State& state)
{
    constexpr int blockSize = 512;
    const auto from = (int) state.range (0), to = (int) state.range (1);
    BenchProcessor bench (blockSize, from);
    auto* properties = bench.processor->getGlobalProperties();

    for (auto _ : state)
    {
        state.PauseTiming();
        properties->setOversamplingFactor (from);
        bench.process();
        properties->setOversamplingFactor (to);
        state.ResumeTiming();

        bench.process();
    }

    state.SetItemsProcessed (state.iterations());
}
BENCHMARK (BM_ProcessorBlockAfterOversamplingChange)
    ->Args ({ 0, 1 })
    ->Args ({ 0, 2 })
    ->Args ({ 2, 0 })
    ->ArgNames ({ "from", "to" })
    ->Unit (benchmark::kMicrosecond);
