#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "processor/processing/QRVOversampler.h"

namespace
{
    /** Runs a block through the up- and down-sampling filters with nothing in between. */
    void roundTrip (QRVOversampler& oversampler, juce::AudioBuffer<float>& block)
    {
        oversampler.processSamplesUp (block.getArrayOfWritePointers(), block.getNumSamples());
        oversampler.processSamplesDown (block.getArrayOfWritePointers(), block.getNumChannels(), block.getNumSamples());
    }

    /** Where the energy of the response sits: for a symmetric (linear-phase) response, its centre. */
    double energyCentre (const float* samples, int numSamples)
    {
        double weighted = 0.0, total = 0.0;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto e = (double) samples[i] * (double) samples[i];
            weighted += e * i;
            total += e;
        }

        return weighted / total;
    }

    struct StagesCase
    {
        int stages;
        int factor;
    };

    class OversamplerStages : public ::testing::TestWithParam<StagesCase>
    {};
}

TEST_P (OversamplerStages, RunsAtTheFactorItReportsAndDelaysByItsLatency)
{
    const auto [stages, factor] = GetParam();
    QRVOversampler oversampler (nullptr);
    oversampler.prepare (48000.0, 512, stages);

    EXPECT_EQ (oversampler.factor, factor);
    EXPECT_EQ (oversampler.oversampledSampleRate, 48000.0 * factor);
    EXPECT_EQ (oversampler.oversampledBlockSize, 512 * factor);

    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    block.setSample (0, 0, 1.0f);
    block.setSample (1, 0, -0.5f);

    const auto& up = oversampler.processSamplesUp (block.getArrayOfWritePointers(), 300);
    EXPECT_EQ (up.getNumChannels(), 2);
    EXPECT_EQ (up.getNumSamples(), 300 * factor);
    EXPECT_EQ (up.getReadPointer (0), oversampler.channelPointers[0]);
    EXPECT_EQ (up.getReadPointer (1), oversampler.channelPointers[1]);
    oversampler.processSamplesDown (block.getArrayOfWritePointers(), 2, 300);

    // The reported latency is where the impulse comes out, in both channels.
    const auto latency = oversampler.getLatencyInHostSamples();
    EXPECT_NEAR (energyCentre (block.getReadPointer (0), 300), latency, 0.01);
    EXPECT_NEAR (energyCentre (block.getReadPointer (1), 300), latency, 0.01);

    if (stages == 0)
        EXPECT_EQ (latency, 0.0);
    else
        EXPECT_GT (latency, 1.0);

    // The MIDI offsets split the same delay between the two filter chains.
    EXPECT_NEAR (oversampler.inputMidiOffset + oversampler.outputMidiOffset, latency, 1.0);
}

INSTANTIATE_TEST_SUITE_P (Stages,
                          OversamplerStages,
                          ::testing::Values (StagesCase { 0, 1 }, StagesCase { 1, 2 }, StagesCase { 2, 4 }));

TEST (Oversampler, PassesAudioBelowTheBandEdgeAtUnityGain)
{
    for (int stages = 0; stages <= 2; ++stages)
    {
        QRVOversampler oversampler (nullptr);
        oversampler.prepare (44100.0, 256, stages);

        // 1 kHz for a while, then compare the steady-state level.
        juce::AudioBuffer<float> block (2, 256);
        double inEnergy = 0.0, outEnergy = 0.0;

        for (int b = 0; b < 40; ++b)
        {
            for (int i = 0; i < 256; ++i)
            {
                const auto v =
                    (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (b * 256 + i) / 44100.0);
                block.setSample (0, i, v);
                block.setSample (1, i, v);
                if (b >= 20)
                    inEnergy += (double) v * v;
            }

            roundTrip (oversampler, block);

            if (b >= 20)
                for (int i = 0; i < 256; ++i)
                    outEnergy += (double) block.getSample (0, i) * block.getSample (0, i);
        }

        EXPECT_NEAR (outEnergy / inEnergy, 1.0, 0.01) << stages << " stages";
    }
}

namespace
{
    /** Host MIDI positions in, host MIDI positions out of one block, with nothing in between. */
    std::vector<int> midiRoundTrip (QRVOversampler& oversampler, const std::vector<int>& positions, int blockLength)
    {
        juce::MidiBuffer in, out;

        for (auto p : positions)
            in.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), p);

        oversampler.collectInputMidi (in, 0, blockLength, true);
        oversampler.collectOutputMidi (out, 0, blockLength, blockLength);

        std::vector<int> result;
        for (const auto event : out)
            result.push_back (event.samplePosition);

        return result;
    }
}

TEST (Oversampler, MidiKeepsItsPositionWithoutOversampling)
{
    QRVOversampler oversampler (nullptr);
    oversampler.prepare (48000.0, 512, 0);

    EXPECT_EQ (midiRoundTrip (oversampler, { 0, 17, 511 }, 512), (std::vector<int> { 0, 17, 511 }));
}

TEST (Oversampler, MidiIsDelayedWithTheAudioAndCarriedIntoTheNextBlock)
{
    for (int stages = 1; stages <= 2; ++stages)
    {
        QRVOversampler oversampler (nullptr);
        oversampler.prepare (48000.0, 512, stages);
        const auto delay = oversampler.inputMidiOffset + oversampler.outputMidiOffset;
        ASSERT_GT (delay, 0);
        ASSERT_LT (delay, 512);

        // An early event comes out later in the same block; one near the end lands in the next
        // block at the position that continues the timeline.
        const auto late = 511 - delay / 2;
        EXPECT_EQ (midiRoundTrip (oversampler, { 3, late }, 512), (std::vector<int> { 3 + delay }));
        EXPECT_EQ (midiRoundTrip (oversampler, {}, 512), (std::vector<int> { late + delay - 512 }));
        EXPECT_TRUE (midiRoundTrip (oversampler, {}, 512).empty());
    }
}
