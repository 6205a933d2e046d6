// The toolkit's effect units at 48 kHz, per sample, beside juce::dsp::Reverb. The real-time
// budget at 48 kHz is 20833 ns per sample.

#include "toolkit/synth/FadingDelay.h"
#include "toolkit/synth/PlateReverb.h"
#include "toolkit/synth/SamplePlayer.h"

#include <juce_dsp/juce_dsp.h>

#include <benchmark/benchmark.h>

#include "bench/toolkit/BenchSignals.h"

#include <random>
#include <vector>

namespace
{
    // Every unit handles this many samples per iteration and reports them as items, which makes
    // the figures per sample.
    constexpr int blockSize = 512;

    using bench_signals::noise;

    void BM_plateReverb (benchmark::State& state)
    {
        auto input = noise (blockSize);
        std::vector<double> left (blockSize), right (blockSize);
        // The object comes from create and goes back through destroy after the loop; it is not
        // held by a smart pointer, so nothing else releases it.
        PlateReverb* reverb = PlateReverb::create (48000.0);

        for (auto _ : state)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                // One mono sample goes in, then both outputs are read for that same sample, so the
                // reads must follow process.
                reverb->process (input[static_cast<size_t> (i)]);
                left[static_cast<size_t> (i)] = reverb->outputLeft();
                right[static_cast<size_t> (i)] = reverb->outputRight();
            }

            benchmark::DoNotOptimize (left.data());
            benchmark::DoNotOptimize (right.data());
        }

        reverb->destroy();
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void BM_samplePlayer (benchmark::State& state)
    {
        const int length = 48000;
        // The buffer has 16 samples more than the length given to prepareSample and render.
        auto source = noise (length + 16);
        SamplePlayer::prepareSample (source.data(), length, 12000, 48000.0f);
        std::vector<float> out (blockSize);
        SamplePlayer player;
        player.init();
        // This call, outside the timing, passes 0 as its seventh argument where the timed calls
        // pass -1, and 0 as the fourth where they pass 1/512.
        player.render (out.data(), source.data(), blockSize, 0.0f, 1.37f, length, 0, 12000.0f);

        for (auto _ : state)
        {
            player.render (out.data(), source.data(), blockSize, 1.0f / blockSize, 1.37f, length, -1, 12000.0f);
            benchmark::DoNotOptimize (out.data());
        }

        // Released explicitly once the last render is done.
        player.releaseTable();
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void BM_fadingDelay (benchmark::State& state)
    {
        auto input = noise (blockSize);
        std::vector<float> out (blockSize);
        FadingDelay delay;
        delay.init (48000, 48000.0f, 1.0f);
        // Counts blocks across iterations to choose the delay. Block 100 sets 1000 + 1 * 3000 =
        // 4000, block 600 sets 19000 and block 700 returns to 1000. The largest value stays below
        // the 48000 given to init.
        int block = 0;

        for (auto _ : state)
        {
            // A new length every 100 blocks, so fades and direct phases are part of the figure.
            if (++block % 100 == 0)
                delay.setDelay (1000 + (block / 100 % 7) * 3000);

            delay.process (input.data(), out.data(), blockSize);
            benchmark::DoNotOptimize (out.data());
        }

        delay.free();
        state.SetItemsProcessed (state.iterations() * blockSize);
    }

    void BM_juceReverb (benchmark::State& state)
    {
        juce::dsp::Reverb reverb;
        reverb.prepare ({ 48000.0, static_cast<juce::uint32> (blockSize), 2 });
        auto input = noise (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        for (auto _ : state)
        {
            // The reverb replaces its input, so both channels are reloaded in every pass; without
            // this it would process its own output again. The copies are timed.
            buffer.copyFrom (0, 0, input.data(), blockSize);
            buffer.copyFrom (1, 0, input.data(), blockSize);
            juce::dsp::AudioBlock<float> block (buffer);
            reverb.process (juce::dsp::ProcessContextReplacing<float> (block));
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        // Counts stereo frames, not channel samples, which matches the plate reverb's two outputs
        // per input sample.
        state.SetItemsProcessed (state.iterations() * blockSize);
    }
}

// Benchmarks run in the order they are registered, so the two reverbs appear next to each other in
// the results.
BENCHMARK (BM_plateReverb);
BENCHMARK (BM_juceReverb);
BENCHMARK (BM_samplePlayer);
BENCHMARK (BM_fadingDelay);
