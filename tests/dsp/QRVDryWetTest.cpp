/*
 * Checks the mixing of a kept dry copy with a processed signal, from single samples up to whole
 * blocks. copyDry() stores the input first, then mixInto() overwrites the wet buffer in place,
 * taking one Mix step per sample. mixSample() takes its Mix value as an argument, so it serves as
 * the reference for the block path.
 */
#include "dsp/QRVDryWet.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <limits>

TEST (QRVDryWet, PrepareSizesAClearedDryCopyAndStandsFullyWet)
{
    QRVDryWet dryWet;
    dryWet.prepare (44100.0f, 256.0f);

    EXPECT_EQ (dryWet.getDryBuffer().getNumChannels(), 2);
    EXPECT_EQ (dryWet.getDryBuffer().getNumSamples(), 256);
    EXPECT_TRUE (dryWet.getDryBuffer().hasBeenCleared());
    EXPECT_EQ (dryWet.getDryBuffer().getMagnitude (0, 256), 0.0f);
    EXPECT_EQ (dryWet.getTargetMix(), 1.0f);
    EXPECT_FALSE (dryWet.isMixRamping());
    EXPECT_TRUE (dryWet.isFullyWet());

    // Leaves a stray sample in the second channel, which the next prepare() must wipe while it
    // also resizes the copy.
    dryWet.getDryWritePointer (1)[10] = 0.5f;
    dryWet.prepare (48000.0f, 512.0f);
    EXPECT_EQ (dryWet.getDryBuffer().getNumSamples(), 512);
    EXPECT_EQ (dryWet.getDryBuffer().getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (dryWet.getDryBuffer().getMagnitude (1, 512), 0.0f);
}

TEST (QRVDryWet, EndsOfTheMixReturnOneSideWithoutArithmetic)
{
    // NaN stands on the side that must not be heard: even NaN times zero is NaN, so the results
    // match only if that side is left out of the sum. Mix values of -1 and 2 behave as 0 and 1.
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    for (auto law : { QRVDryWet::linearMix, QRVDryWet::powerMix })
    {
        QRVDryWet dryWet;
        dryWet.setMixLaw (law);
        EXPECT_EQ (dryWet.mixSample (0.3f, nan, 0.0f), 0.3f);
        EXPECT_EQ (dryWet.mixSample (0.3f, nan, -1.0f), 0.3f);
        EXPECT_EQ (dryWet.mixSample (nan, -0.7f, 1.0f), -0.7f);
        EXPECT_EQ (dryWet.mixSample (nan, -0.7f, 2.0f), -0.7f);
    }
}

TEST (QRVDryWet, MixLaws)
{
    QRVDryWet dryWet;
    // A new object mixes linearly without setMixLaw(): 0.75 * 1 + 0.25 * 0 = 0.75.
    EXPECT_FLOAT_EQ (dryWet.mixSample (1.0f, 0.0f, 0.25f), 0.75f);
    EXPECT_FLOAT_EQ (dryWet.mixSample (0.2f, 0.6f, 0.5f), 0.4f);

    dryWet.setMixLaw (QRVDryWet::powerMix);
    // Halfway, each side alone keeps a gain of 0.75 under this law, where the linear one gives
    // 0.5.
    EXPECT_FLOAT_EQ (dryWet.mixSample (1.0f, 0.0f, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ (dryWet.mixSample (0.0f, 1.0f, 0.5f), 0.75f);

    // A value outside the known laws returns the wet sample unchanged.
    dryWet.setMixLaw ((QRVDryWet::MixLaw) 7);
    EXPECT_EQ (dryWet.mixSample (1.0f, 0.25f, 0.5f), 0.25f);
}

TEST (QRVDryWet, MixIntoGivesMixSampleOfEachStepWhetherMixGlidesOrHasSettled)
{
    // Mix glides from 1 to 0.3 over the ramp, stands, then jumps to 0, 1 and a value between:
    // every output sample must be mixSample() of the Mix step it took.
    for (auto law : { QRVDryWet::linearMix, QRVDryWet::powerMix })
    {
        QRVDryWet dryWet, steps;
        dryWet.setMixLaw (law);
        steps.setMixLaw (law);
        dryWet.prepare (48000.0f, 100.0f);
        steps.prepare (48000.0f, 100.0f);
        juce::AudioBuffer<float> wet (2, 100), dry (2, 100), stepBuffer (2, 1);
        juce::Random random (5);

        for (int block = 0; block < 12; ++block)
        {
            const auto mix = block < 8 ? 0.3f : (block == 8 ? 0.0f : (block == 9 ? 1.0f : 0.55f));
            // Both objects get the same target and jump flag before each block, so their Mix
            // values move in step. Blocks 0 to 7 give the glide 800 samples to finish and stand.
            dryWet.setMix (mix, block >= 8);
            steps.setMix (mix, block >= 8);

            for (int ch = 0; ch < 2; ++ch)
            {
                for (int i = 0; i < 100; ++i)
                {
                    dry.setSample (ch, i, random.nextFloat() - 0.5f);
                    wet.setSample (ch, i, random.nextFloat() - 0.5f);
                }
            }

            // mixInto() replaces the wet samples, so the comparison needs a copy taken beforehand.
            const auto original = wet;
            dryWet.copyDry (dry, 100);
            dryWet.mixInto (wet, 100);

            // The reference takes one Mix step per sample through a one-sample mix of zeros.
            for (int i = 0; i < 100; ++i)
            {
                stepBuffer.clear();
                steps.mixInto (stepBuffer, 1);
                // Read after the one-sample mix, this is the step just taken; reading it earlier
                // would shift the reference by one sample.
                const auto m = steps.getMixValue();

                for (int ch = 0; ch < 2; ++ch)
                    ASSERT_EQ (wet.getSample (ch, i),
                               dryWet.mixSample (dry.getSample (ch, i), original.getSample (ch, i), m))
                        << block << " " << ch << " " << i;
            }

            // Equal values show that a block of 100 samples takes 100 steps, one per sample and
            // not one per channel.
            EXPECT_EQ (dryWet.getMixValue(), steps.getMixValue());
        }
    }
}
