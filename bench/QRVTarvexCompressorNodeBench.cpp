#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "graph/QRVTarvexCompressorNode.h"
#include "graph/dsp/QRVCpuFeatures.h"
#include "processor/parameters/QRVParameter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <memory>
#include <vector>

// The compressor node's processBlock, one 512-sample stereo block per iteration, at the rates
// that 1x, 2x and 4x oversampling of a 48 kHz host give. The node runs on its own, prepared
// directly (no graph), with its three parameters attached.

namespace
{
    constexpr int blockSize = 512;

    struct NodeRig
    {
        explicit NodeRig (double sampleRate, int numSamplesPerBlock = blockSize)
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

    void nodeRates (benchmark::internal::Benchmark* b)
    {
        b->Arg (48000)->Arg (96000)->Arg (192000)->Unit (benchmark::kMicrosecond)->Repetitions (9)->ReportAggregatesOnly (true);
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

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
}
BENCHMARK (BM_CompressorNodeBlock)->Apply (nodeRates);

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

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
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
    state.counters["realtime_factor"] = benchmark::Counter ((double) state.iterations() * numSamples / sampleRate,
                                                            benchmark::Counter::kIsRate);
}
BENCHMARK (BM_CompressorNodeSmallBlocks)->ArgsProduct ({ { 1, 8, 512 }, { 44100, 384000 } })
    ->ArgNames ({ "block", "rate" })->Unit (benchmark::kMicrosecond);
