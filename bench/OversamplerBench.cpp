/*
 * Runs two implementations of the same round trip on identical input, so their times can be
 * compared directly. Each benchmark prepares its oversampler and buffers before the timed loop,
 * then repeats only the up and down calls, writing into a separate output buffer. The stage count
 * comes from the benchmark argument, and both report throughput through the same helper.
 */
#include "processor/processing/QRVOversampler.h"

#include <benchmark/benchmark.h>
#include <juce_dsp/juce_dsp.h>

// One 512-sample stereo host block per iteration, up-sampled and straight back down (the graph in
// between left out), with 1 or 2 stages (2x, 4x): our half-band stages against JUCE's
// dsp::Oversampling with the same designs, which gives the same bits.

namespace
{
    constexpr int hostBlockSize = 512;

    /** Two channels of noise at about -12 dBFS. */
    juce::AudioBuffer<float> makeNoise()
    {
        juce::AudioBuffer<float> noise (2, hostBlockSize);
        // The fixed seed gives both benchmarks the same samples.
        juce::Random random (1);

        for (auto* channel : { noise.getWritePointer (0), noise.getWritePointer (1) })
            for (int i = 0; i < hostBlockSize; ++i)
                channel[i] = 0.25f * (2.0f * random.nextFloat() - 1.0f);

        return noise;
    }

    void stages (benchmark::internal::Benchmark* b) { b->ArgName ("stages")->Arg (1)->Arg (2); }

    void countSamples (benchmark::State& state)
    {
        // Counts sample frames at the host rate, not per channel: 1000 iterations report 512000
        // items.
        state.SetItemsProcessed ((int64_t) state.iterations() * hostBlockSize);
    }
}

static void oversamplerOurs (benchmark::State& state)
{
    QRVOversampler oversampler (nullptr);
    oversampler.prepare (48000.0, hostBlockSize, (int) state.range (0));
    auto noise = makeNoise();
    juce::AudioBuffer<float> output (2, hostBlockSize);

    for (auto _ : state)
    {
        oversampler.processSamplesUp (noise.getArrayOfWritePointers(), hostBlockSize);
        oversampler.processSamplesDown (output.getArrayOfWritePointers(), 2, hostBlockSize);
        benchmark::DoNotOptimize (output.getReadPointer (0)[hostBlockSize - 1]);
    }

    countSamples (state);
}
BENCHMARK (oversamplerOurs)->Apply (stages);

static void oversamplerJuce (benchmark::State& state)
{
    using Oversampling = juce::dsp::Oversampling<float>;
    Oversampling oversampling (2);

    for (int stage = 0; stage < (int) state.range (0); ++stage)
    {
        // Reading each stage's design from QRVOversampler keeps the two filter sets matched if
        // those designs change.
        const auto spec = QRVOversampler::getStageFilter (stage);
        oversampling.addOversamplingStage (Oversampling::filterHalfBandFIREquiripple,
                                           spec.upTransitionWidth,
                                           spec.upStopbandDb,
                                           spec.downTransitionWidth,
                                           spec.downStopbandDb);
    }

    // With integer latency on, JUCE would add a fractional delay to round the latency up, and that
    // extra work would be timed too.
    oversampling.setUsingIntegerLatency (false);
    // Must follow the addOversamplingStage calls, since it sizes the buffers of the stages
    // present.
    oversampling.initProcessing ((size_t) hostBlockSize);
    auto noise = makeNoise();
    juce::AudioBuffer<float> output (2, hostBlockSize);

    for (auto _ : state)
    {
        oversampling.processSamplesUp (juce::dsp::AudioBlock<const float> (noise));
        // The block only refers to output's memory, so building it each iteration copies no audio.
        juce::dsp::AudioBlock<float> block (output);
        oversampling.processSamplesDown (block);
        benchmark::DoNotOptimize (output.getReadPointer (0)[hostBlockSize - 1]);
    }

    countSamples (state);
}
BENCHMARK (oversamplerJuce)->Apply (stages);
