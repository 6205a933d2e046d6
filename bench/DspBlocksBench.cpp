/*
 * Times the DSP classes one by one and then joined into a chain, outside any plug-in or host. The
 * audio benchmarks share one shape: prepare the object for the rate under test, set its
 * parameters, then per iteration give it the same noise and process it. Most of them refill a
 * NoiseBlock first, because the processing overwrites its input, and that copy is part of the
 * measured time. Two depart from the shape: the coefficient benchmark handles no audio, and the
 * small-block one takes the block size and the instruction set as arguments instead of the sample
 * rate.
 */
#include "dsp/QRVCpuFeatures.h"
#include "dsp/QRVDryWet.h"
#include "dsp/QRVDualCompressor.h"
#include "dsp/QRVDynamicsHQ.h"
#include "dsp/QRVFunctionalFadeOut.h"
#include "dsp/QRVGain.h"
#include "dsp/QRVIIRMultiFilter.h"
#include "dsp/QRVMultiBandBank.h"
#include "dsp/QRVSineSoftClipper.h"
#include "product/dsp/QRVTarvexCompressor.h"

#include <benchmark/benchmark.h>

// Every benchmark processes one 512-sample stereo block per iteration at the rates that
// 1x, 2x and 4x oversampling of a 48 kHz host give.

namespace
{
    constexpr int noiseBlockSize = 512;

    /** A stereo block of noise at about -12 dBFS. */
    struct NoiseBlock
    {
        NoiseBlock() : buffer (2, noiseBlockSize)
        {
            // The fixed seed gives the same samples in every run and in every NoiseBlock, so a wet
            // and a dry block start out identical.
            juce::Random random (1);

            // nextFloat lies in [0, 1), so the samples span -0.25 to just under 0.25; a draw of
            // 0.75 becomes 0.125.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < noiseBlockSize; ++i)
                    source[ch][i] = 0.25f * (2.0f * random.nextFloat() - 1.0f);
        }

        /** Refills the buffer with the noise (the blocks process in place). */
        juce::AudioBuffer<float>& fresh()
        {
            // Without this copy an iteration would process the previous iteration's output, and
            // repeated gain or filtering would move the level away from the noise.
            buffer.copyFrom (0, 0, source[0], noiseBlockSize);
            buffer.copyFrom (1, 0, source[1], noiseBlockSize);
            return buffer;
        }

        float* left() { return buffer.getWritePointer (0); }
        float* right() { return buffer.getWritePointer (1); }

        // Written only by the constructor; processing works on the buffer, so this stays intact
        // for the next refill.
        float source[2][noiseBlockSize];
        juce::AudioBuffer<float> buffer;
    };

    float rateOf (const benchmark::State& state) { return (float) state.range (0); }

    // The single argument is the sample rate that rateOf reads back, so a benchmark registered
    // with these must not use range (0) for anything else.
    void rates (benchmark::internal::Benchmark* b) { b->Arg (48000)->Arg (96000)->Arg (192000); }

    // Counts sample frames, not single channel samples, and is called after the loop, when the
    // iteration count is final. Items per second divided by the sample rate tells how many times
    // faster than real time the block runs: 48 million at 48 kHz is 1000 times.
    void setBlockRate (benchmark::State& state)
    {
        state.SetItemsProcessed ((int64_t) state.iterations() * noiseBlockSize);
    }
}

static void BM_FunctionalFadeOut (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NoiseBlock block;
    QRVFunctionalFadeOut fade;
    fade.prepare (rateOf (state), (float) noiseBlockSize);
    // One block lasts about 10.7 ms at 48 kHz, so the fade cannot finish during a run.
    fade.fadeSeconds = 1.0e6f; // stays in its fading state

    fade.startFadeOut();

    for (auto _ : state)
    {
        block.fresh();
        fade.apply (block.left(), block.right(), noiseBlockSize);
        benchmark::DoNotOptimize (block.left());
    }

    setBlockRate (state);
}
BENCHMARK (BM_FunctionalFadeOut)->Apply (rates);

static void BM_GainRamping (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    QRVGain gain;
    gain.prepare (rateOf (state), (float) noiseBlockSize);
    float target = -6.0f;

    for (auto _ : state)
    {
        // The target flips between +6 and -6 dB, starting with +6, so each block has a new value
        // to ramp to; a constant target would leave the ramp idle.
        target = -target;
        gain.setGainDecibels (target, false);

        for (int i = 0; i < noiseBlockSize; ++i)
            gain.advance();

        benchmark::DoNotOptimize (gain.getLinearGain());
    }

    setBlockRate (state);
}
BENCHMARK (BM_GainRamping)->Apply (rates);

static void BM_DryWetMix (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NoiseBlock wet, dry;
    QRVDryWet dryWet;
    dryWet.prepare (rateOf (state), (float) noiseBlockSize);
    float mix = 0.3f;

    for (auto _ : state)
    {
        dryWet.copyDry (dry.fresh(), noiseBlockSize);
        auto& buffer = wet.fresh();
        // Alternates between about 0.7 and 0.3, since 1 - 0.3 = 0.7 and back again.
        mix = 1.0f - mix;
        dryWet.setMix (mix, false); // a glide over every block
        dryWet.mixInto (buffer, noiseBlockSize);

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setBlockRate (state);
}
BENCHMARK (BM_DryWetMix)->Apply (rates);

static void BM_DynamicsHQ (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NoiseBlock block;
    QRVDynamicsHQ computer;
    computer.prepare (rateOf (state), (float) noiseBlockSize);
    computer.configure (QRVDynamicsHQ::downward, 0.002f, 0.1f, -30.0f, 8.0f, 0.5f, 0.0f, 6.0f, true);

    for (auto _ : state)
    {
        float gainLeft = 0.0f, gainRight = 0.0f;

        // Reads the source directly, with no refill: the results go to the two gain variables and
        // the audio is not written.
        for (int i = 0; i < noiseBlockSize; ++i)
            computer.process (block.source[0][i], block.source[1][i], gainLeft, gainRight);

        benchmark::DoNotOptimize (gainLeft);
        benchmark::DoNotOptimize (gainRight);
    }

    setBlockRate (state);
}
BENCHMARK (BM_DynamicsHQ)->Apply (rates);

static void BM_DualCompressor (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NoiseBlock block;
    QRVDualCompressor compressor;
    compressor.prepare (rateOf (state), (float) noiseBlockSize);

    QRVBandSettings s;
    s.upwardRatio = 4.0f;
    s.downwardRatio = 16.0f;
    s.stereoLink = 0.5f;
    s.gainDb = 12.0f;
    compressor.applySettings (s, true);

    for (auto _ : state)
    {
        block.fresh();
        // The settings are unchanged, but applying them once per block puts the cost of that call
        // into the measurement.
        compressor.applySettings (s, false);
        compressor.process (block.left(), block.right(), noiseBlockSize);
        benchmark::DoNotOptimize (block.left());
    }

    setBlockRate (state);
}
BENCHMARK (BM_DualCompressor)->Apply (rates);

template <int K>
static void BM_IIRMultiFilter (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NoiseBlock block;
    QRVIIRMultiFilter<K, QRVIIRFilter> filter;
    filter.prepare (rateOf (state), (float) noiseBlockSize);
    // The instantiation with K of 1 measures a low-pass, the one with 0 an all-pass, both at a
    // fixed 480 Hz.
    filter.setTypeAndCutoff (K == 1 ? QRVIIRFilterType::lowPass : QRVIIRFilterType::allPass, 480.0f, true);

    for (auto _ : state)
    {
        block.fresh();
        filter.process (block.left(), block.right(), noiseBlockSize);
        benchmark::DoNotOptimize (block.left());
    }

    setBlockRate (state);
}
BENCHMARK_TEMPLATE (BM_IIRMultiFilter, 0)->Apply (rates);
BENCHMARK_TEMPLATE (BM_IIRMultiFilter, 1)->Apply (rates);

/** A fourth-order filter whose cutoff glides all the time: coefficients designed every sample. */
static void BM_IIRMultiFilterGliding (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NoiseBlock block;
    QRVIIRMultiFilter<1, QRVIIRFilter> filter;
    filter.prepare (rateOf (state), (float) noiseBlockSize);
    float cutoff = 500.0f;

    for (auto _ : state)
    {
        // The exact float comparison holds because cutoff is only ever assigned these two
        // literals. The first block heads for 2000 Hz, the next for 500 Hz.
        cutoff = cutoff == 500.0f ? 2000.0f : 500.0f;
        filter.setTypeAndCutoff (QRVIIRFilterType::lowPass, cutoff, false);
        block.fresh();
        filter.process (block.left(), block.right(), noiseBlockSize);
        benchmark::DoNotOptimize (block.left());
    }

    setBlockRate (state);
}
BENCHMARK (BM_IIRMultiFilterGliding)->Apply (rates);

static void BM_MultiBandBankSplitSumAndDryPhase (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NoiseBlock block, dry;
    QRVMultiBandBank bank;
    bank.setMaxNumBands (6);
    bank.prepare (rateOf (state), (float) noiseBlockSize);
    // Three crossovers separate the four bands requested below.
    const juce::Array<float> crossovers { 120.0f, 480.0f, 2880.0f };
    bank.setBands (4, crossovers, true);

    for (auto _ : state)
    {
        bank.setBands (4, crossovers, false);
        bank.splitIntoBands (block.fresh());
        // Takes no buffer, so it depends on the split just before it; the two calls must stay in
        // this order.
        bank.sumBands();
        dry.fresh();
        bank.compensateDryPhase (dry.left(), dry.right());
        benchmark::DoNotOptimize (block.left());
        benchmark::DoNotOptimize (dry.left());
    }

    setBlockRate (state);
}
BENCHMARK (BM_MultiBandBankSplitSumAndDryPhase)->Apply (rates);

/** The whole four-band chain per block: mapping, split, four band compressors, sum and the dry allpasses. */
static void BM_TarvexFourBandChain (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NoiseBlock block, dry;
    QRVTarvexCompressor compressor;
    compressor.prepare (rateOf (state), (float) noiseBlockSize);
    float depth = 0.6f;

    for (auto _ : state)
    {
        depth = depth == 0.6f ? 0.61f : 0.6f; // automation: the band settings glide every block
        compressor.setDepthAndTone (depth, 0.4f, false);
        compressor.process (block.fresh());
        dry.fresh();
        compressor.compensateDryPhase (dry.left(), dry.right());
        benchmark::DoNotOptimize (block.left());
    }

    setBlockRate (state);
}
BENCHMARK (BM_TarvexFourBandChain)->Apply (rates);

static void BM_MakeIIRCoefficients (benchmark::State& state)
{
    QRVIIRCoefficients set;
    double f = 100.0;

    for (auto _ : state)
    {
        // Raises the frequency by 1 % per call, from 101 Hz until it has passed 10 kHz after some
        // 460 calls, then restarts at 100 Hz, so consecutive calls never get the same input.
        f = f > 10000.0 ? 100.0 : f * 1.01;
        makeIIRCoefficients (set, (QRVIIRFilterType) state.range (0), 48000.0, f, 0.70710677, 1.0);
        benchmark::DoNotOptimize (set);
    }
}
// The arguments are cast to QRVIIRFilterType, so renumbering that enum would change which filter
// types are measured here.
BENCHMARK (BM_MakeIIRCoefficients)->Arg (0)->Arg (2)->Arg (8)->Arg (5);

/** The node's DSP alone in host blocks of 1 and 32 samples at 48 kHz, with AVX2 and with the
    portable instructions: dry copy, the four-band chain, the soft clipper, the dry allpasses and
    the blend, with nothing around them (no parameters, meters or locks). What is left of a small
    host block's cost beyond this is the plumbing around the DSP. */
static void BM_TarvexDspSmallBlocks (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto n = (int) state.range (0);
    // Chosen before the DSP objects are built and prepared, so their set-up and processing both
    // run under the same setting.
    QRVCpuFeatures::setAvx2Enabled (state.range (1) != 0);
    NoiseBlock noise;
    juce::AudioBuffer<float> block (2, n);
    QRVTarvexCompressor compressor;
    QRVDryWet dryWet;
    compressor.prepare (48000.0f, (float) n);
    dryWet.prepare (48000.0f, (float) n);
    dryWet.setMix (1.0f, true);
    compressor.setDepthAndTone (0.0f, 0.0f, true);
    int offset = 0;

    for (auto _ : state)
    {
        block.copyFrom (0, 0, noise.source[0] + offset, n);
        block.copyFrom (1, 0, noise.source[1] + offset, n);
        // Steps through the noise and wraps before a read could pass its end. With n = 32 the
        // offset climbs to 480, where 480 + 64 exceeds 512, and returns to 0; with n = 1 it
        // reaches 511 first.
        offset = offset + 2 * n <= noiseBlockSize ? offset + n : 0;

        // The dry copy must come first, as the compressor and the clipper then overwrite the block
        // in place.
        dryWet.copyDry (block, n);
        dryWet.setMix (1.0f, false);
        compressor.setDepthAndTone (0.0f, 0.0f, false);
        compressor.process (block);
        QRVSineSoftClipper::processStereo (block.getWritePointer (0), block.getWritePointer (1), n);
        // Runs on the stored dry signal before the blend reads it.
        compressor.compensateDryPhase (dryWet.getDryWritePointer (0), dryWet.getDryWritePointer (1));
        dryWet.mixInto (block, n);
        benchmark::DoNotOptimize (block.getWritePointer (0));
    }

    // Counts n frames per iteration; setBlockRate would assume 512.
    state.SetItemsProcessed ((int64_t) state.iterations() * n);
    // The switch outlives this function, so it is turned back on for the benchmarks that run
    // afterwards.
    QRVCpuFeatures::setAvx2Enabled (true);
}
// Registers four runs: blocks of 1 and 32 samples, each with AVX2 on (1) and off (0).
BENCHMARK (BM_TarvexDspSmallBlocks)
    ->ArgsProduct ({ { 1, 32 }, { 1, 0 } })
    ->ArgNames ({ "block", "avx2" })
    ->Unit (benchmark::kMicrosecond);
