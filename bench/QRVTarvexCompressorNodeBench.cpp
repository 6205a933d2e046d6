#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "product/graph/QRVTarvexCompressorNode.h"
#include "dsp/QRVCpuFeatures.h"
#include "dsp/QRVSineSoftClipper.h"
#include "parameters/QRVParameter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

// The compressor node's processBlock, one 512-sample stereo block per iteration, at the rates
// that 1x, 2x and 4x oversampling of a 48 kHz host give. The node runs on its own, prepared
// directly (no graph), with its three parameters attached.

namespace
{
    constexpr int nodeBlockSize = 512;

    struct NodeRig
    {
        explicit NodeRig (double sampleRate, int numSamplesPerBlock = nodeBlockSize)
            : node (nullptr), numSamples (numSamplesPerBlock), buffer (2, numSamplesPerBlock)
        {
            for (int i = 0; i < 3; ++i)
            {
                parameters[(size_t) i] = std::make_unique<QRVParameter> (nullptr, makeNodeParameterDefinition (i), i);
                node.parameterHandler->setParameter (i, parameters[(size_t) i].get());
            }

            parameters[0]->setValue (0.6f);
            parameters[1]->setValue (0.4f);
            parameters[2]->setValue (0.8f);

            node.setRateAndBufferSizeDetails (sampleRate, numSamples);
            node.prepareToPlay (sampleRate, numSamples);

            // Noise at about -12 dBFS, different in both channels.
            juce::Random random (1);

            for (auto& channel : source)
            {
                channel.resize ((size_t) numSamples);

                for (auto& sample : channel)
                    sample = 0.25f * (2.0f * random.nextFloat() - 1.0f);
            }
        }

        void processBlock()
        {
            buffer.copyFrom (0, 0, source[0].data(), numSamples);
            buffer.copyFrom (1, 0, source[1].data(), numSamples);
            node.processBlock (buffer, midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
        }

        QRVTarvexCompressorNode node;
        std::array<std::unique_ptr<QRVParameter>, 3> parameters;
        const int numSamples;
        std::array<std::vector<float>, 2> source;
        juce::AudioBuffer<float> buffer;
        juce::MidiBuffer midi;
    };

    /** The same chain built the straightforward way, from the blocks' reference forms: the
        mapping's band settings applied to loose band compressors that run sample by sample, loose
        crossover filters run filter by filter and sample by sample, the clipper and the Mix one
        sample at a time. Steady Depth, Tone and Mix (what the node's smoothers settle at). */
    struct ReferenceChain
    {
        ReferenceChain (double sampleRate, float depthToUse, float toneToUse, float mixToUse)
            : depth (depthToUse), tone (toneToUse), mix (mixToUse), dry (2, nodeBlockSize)
        {
            const auto sr = (float) sampleRate;
            mapping.prepare (sr, (float) nodeBlockSize);
            dryWet.prepare (sr, (float) nodeBlockSize);

            for (auto& c : crossovers)
                for (auto* f : { static_cast<QRVDSPBase<4>*> (&c.lowPass),
                                 static_cast<QRVDSPBase<4>*> (&c.highPass),
                                 static_cast<QRVDSPBase<4>*> (&c.bandAllPass),
                                 static_cast<QRVDSPBase<4>*> (&c.dryAllPass) })
                    f->prepare (sr, (float) nodeBlockSize);

            for (auto& band : bands)
            {
                band.setOutputGainFadeRange (-72.0f, -60.0f);
                band.prepare (sr, (float) nodeBlockSize);
            }

            configure (true);

            for (auto& channel : bandBuffers)
                channel.resize ((size_t) nodeBlockSize);
        }

        void configure (bool immediate)
        {
            mapping.setDepthAndTone (depth, tone, immediate);
            const auto& multiband = mapping.getMultiband();

            for (int i = 0; i < 3; ++i)
            {
                const auto f = multiband.getBand (i).upperFrequency;
                crossovers[(size_t) i].lowPass.setTypeAndCutoff (QRVIIRFilterType::lowPass, f, immediate);
                crossovers[(size_t) i].highPass.setTypeAndCutoff (QRVIIRFilterType::highPass, f, immediate);
                crossovers[(size_t) i].bandAllPass.setTypeAndCutoff (QRVIIRFilterType::allPass, f, immediate);
                crossovers[(size_t) i].dryAllPass.setTypeAndCutoff (QRVIIRFilterType::allPass, f, immediate);
            }

            for (int b = 0; b < 4; ++b)
                bands[(size_t) b].applySettings (multiband.getBand (b).targetSettings, immediate);

            dryWet.setMix (mix, immediate);
        }

        void process (juce::AudioBuffer<float>& buffer)
        {
            const auto n = buffer.getNumSamples();
            dry.makeCopyOf (buffer, true);
            configure (false);

            auto* left = buffer.getWritePointer (0);
            auto* right = buffer.getWritePointer (1);
            const auto band = [this] (int b, int ch) { return bandBuffers[(size_t) (2 * b + ch)].data(); };
            std::copy_n (left, n, band (0, 0));
            std::copy_n (right, n, band (0, 1));

            for (int i = 0; i < 3; ++i)
            {
                std::copy_n (band (i, 0), n, band (i + 1, 0));
                std::copy_n (band (i, 1), n, band (i + 1, 1));
                crossovers[(size_t) i].lowPass.processSampleBySample (band (i, 0), band (i, 1), n);

                if (i < 2)
                    crossovers[(size_t) i + 1].bandAllPass.processSampleBySample (band (i, 0), band (i, 1), n);

                crossovers[(size_t) i].highPass.processSampleBySample (band (i + 1, 0), band (i + 1, 1), n);
                crossovers[(size_t) i].dryAllPass.processSampleBySample (dry.getWritePointer (0),
                                                                         dry.getWritePointer (1),
                                                                         n);
            }

            for (int b = 0; b < 4; ++b)
                bands[(size_t) b].processSampleBySample (band (b, 0), band (b, 1), n);

            for (int j = 0; j < n; ++j)
            {
                left[j] = QRVSineSoftClipper::processSample (band (0, 0)[j] + band (1, 0)[j] + band (2, 0)[j]
                                                             + band (3, 0)[j]);
                right[j] = QRVSineSoftClipper::processSample (band (0, 1)[j] + band (1, 1)[j] + band (2, 1)[j]
                                                              + band (3, 1)[j]);
            }

            dryWet.copyDry (dry, n);
            dryWet.mixInto (buffer, n);
            benchmark::DoNotOptimize (buffer.getMagnitude (0, 0, n) + buffer.getMagnitude (1, 0, n));
        }

        const float depth, tone, mix;
        QRVTarvexCompressor mapping;
        std::array<QRVMultiBandBank::Crossover, 3> crossovers;
        std::array<QRVDualCompressor, 4> bands;
        std::array<std::vector<float>, 8> bandBuffers;
        QRVDryWet dryWet;
        juce::AudioBuffer<float> dry;
    };

    void nodeRates (benchmark::internal::Benchmark* b)
    {
        b->Arg (48000)
            ->Arg (96000)
            ->Arg (192000)
            ->Unit (benchmark::kMicrosecond)
            ->Repetitions (9)
            ->ReportAggregatesOnly (true);
    }
}

/** Steady parameters: the usual case. */
static void BM_CompressorNodeBlock (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NodeRig rig ((double) state.range (0));

    for (int i = 0; i < 50; ++i) // past the first block's snap and every ramp
        rig.processBlock();

    for (auto _ : state)
        rig.processBlock();

    state.SetItemsProcessed ((int64_t) state.iterations() * nodeBlockSize);
}
BENCHMARK (BM_CompressorNodeBlock)->Apply (nodeRates);

/** The node against the straightforward reference build of the same chain, alternating block by
    block on the same input; ratio is the node's time over the reference's. */
static void BM_CompressorNodeVersusReference (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto rate = (double) state.range (0);
    NodeRig rig (rate);
    ReferenceChain reference (rate, 0.6f, 0.4f, 0.8f);
    juce::AudioBuffer<float> referenceBuffer (2, nodeBlockSize);

    for (int i = 0; i < 50; ++i)
        rig.processBlock();

    using Clock = std::chrono::steady_clock;
    Clock::duration nodeTime {}, referenceTime {};

    for (auto _ : state)
    {
        const auto start = Clock::now();
        rig.processBlock();
        const auto middle = Clock::now();
        referenceBuffer.copyFrom (0, 0, rig.source[0].data(), nodeBlockSize);
        referenceBuffer.copyFrom (1, 0, rig.source[1].data(), nodeBlockSize);
        reference.process (referenceBuffer);
        const auto end = Clock::now();
        nodeTime += middle - start;
        referenceTime += end - middle;
    }

    const auto seconds = [] (Clock::duration d) { return std::chrono::duration<double> (d).count(); };
    const auto iterations = (double) state.iterations();
    state.counters["node_us"] = seconds (nodeTime) / iterations * 1.0e6;
    state.counters["reference_us"] = seconds (referenceTime) / iterations * 1.0e6;
    state.counters["ratio"] = seconds (nodeTime) / seconds (referenceTime);
}
BENCHMARK (BM_CompressorNodeVersusReference)
    ->Arg (48000)
    ->Unit (benchmark::kMicrosecond)
    ->Repetitions (5)
    ->ReportAggregatesOnly (true);

/** The same on a processor without AVX2 (the portable instructions). */
static void BM_CompressorNodeBlockWithoutAvx2 (benchmark::State& state)
{
    QRVCpuFeatures::setAvx2Enabled (false);
    BM_CompressorNodeBlock (state);
    QRVCpuFeatures::setAvx2Enabled (true);
}
BENCHMARK (BM_CompressorNodeBlockWithoutAvx2)->Apply (nodeRates);

/** Depth, Tone and Mix automated every block, in the ranges where they also move the band output
    gains (Depth below 0.5, Tone above 0.5): every band setting, every gain and the Mix glide all
    the time. */
static void BM_CompressorNodeBlockAutomated (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    NodeRig rig ((double) state.range (0));
    auto up = false;

    for (auto _ : state)
    {
        up = ! up;
        rig.parameters[0]->setValue (up ? 0.32f : 0.3f);
        rig.parameters[1]->setValue (up ? 0.72f : 0.7f);
        rig.parameters[2]->setValue (up ? 0.82f : 0.8f);
        rig.processBlock();
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * nodeBlockSize);
}
BENCHMARK (BM_CompressorNodeBlockAutomated)->Apply (nodeRates);

/** Tiny host blocks at a low and a very high rate: the output meter's window then spans thousands
    of blocks, and its cost must not grow with them. realtime_factor is seconds of audio rendered
    per second of processing. */
static void BM_CompressorNodeSmallBlocks (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const auto numSamples = (int) state.range (0);
    const auto sampleRate = (double) state.range (1);
    NodeRig rig (sampleRate, numSamples);

    for (int i = 0; i < 50; ++i)
        rig.processBlock();

    for (auto _ : state)
        rig.processBlock();

    state.SetItemsProcessed ((int64_t) state.iterations() * numSamples);
    state.counters["realtime_factor"] =
        benchmark::Counter ((double) state.iterations() * numSamples / sampleRate, benchmark::Counter::kIsRate);
}
BENCHMARK (BM_CompressorNodeSmallBlocks)
    ->ArgsProduct ({ { 1, 8, 16, 32, 64, 128, 512 }, { 44100, 48000, 384000 } })
    ->ArgNames ({ "block", "rate" })
    ->Unit (benchmark::kMicrosecond);
