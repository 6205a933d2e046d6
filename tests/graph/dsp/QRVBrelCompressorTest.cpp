/*
 * Drives the multiband compressor from outside, in the order prepare, setLayout, band settings,
 * process, and checks both the output level and which parts of the crossover bank were touched. A
 * layout of fewer than two bands must leave the bank alone and use slot 0 by itself. A four-band
 * layout with neutral settings must split the signal and sum it back at the same level.
 */
#include <graph/dsp/QRVBrelCompressor.h>

#include <gtest/gtest.h>

#include <vector>

TEST (QRVBrelCompressor, ConstructionHoldsFiveCrossoversAndSixIndexedSlots)
{
    QRVBrelCompressor compressor;

    EXPECT_EQ (compressor.getBank().getNumCrossoversHeld(), 5);
    EXPECT_EQ (compressor.getBank().getNumBands(), 2);
    // -1 stands for no layout yet, which differs from a layout with 0 bands; the bank's own count
    // starts at 2 regardless.
    EXPECT_EQ (compressor.getNumBands(), -1);

    for (int i = 0; i < 6; ++i)
    {
        const auto& band = compressor.getBand (i);
        EXPECT_EQ (band.index, i);
        EXPECT_EQ (band.compressor.getOutputGain().getSilenceDb(), -72.0f);
        EXPECT_EQ (band.compressor.getOutputGain().getFadeStartDb(), -60.0f);
    }
}

TEST (QRVBrelCompressor, FewerThanTwoBandsRunSlotZeroAloneWithoutTheBank)
{
    for (int bands : { -1, 0, 1 })
    {
        QRVBrelCompressor compressor;
        compressor.prepare (44100.0f, 64.0f);
        // Before any layout (-1), or laid out with fewer than two bands.
        if (bands != -1)
            compressor.setLayout ({ 120.0f, 480.0f, 2880.0f }, bands, 0.0f, 0.0f, true);

        EXPECT_EQ (compressor.getNumBands(), bands);

        QRVBandSettings s;
        s.gainDb = -6.0f;
        compressor.applyBandSettings (0, s, true);

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 0, 0.01f);
        buffer.setSample (1, 0, 0.01f);
        compressor.process (buffer);

        // -6 dB is a factor of 10^(-6/20) = 10^-0.3, about 0.501, so 0.01 comes out near 0.00501.
        EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.01f * std::pow (10.0f, -0.3f)) << bands;
        // No split buffer and a first crossover still waiting for coefficients show that the bank
        // did not run.
        EXPECT_FALSE (compressor.getBank().hasSplitBuffer()) << bands;
        EXPECT_TRUE (compressor.getBank().getCrossover (0).lowPass.needsCoefficientUpdate()) << bands;
    }
}

TEST (QRVBrelCompressor, NeutralBandsReturnTheSplitSumUnchangedInLevel)
{
    QRVBrelCompressor compressor;
    compressor.prepare (48000.0f, 512.0f);
    compressor.setLayout ({ 120.0f, 480.0f, 2880.0f }, 4, 0.0f, 0.0f, true);
    compressor.setBandSettings ({}, true); // neutral bands

    // A 1 kHz tone sits inside band 2 and passes with its level.
    juce::AudioBuffer<float> buffer (2, 512);
    double sumSquares = 0.0;

    for (int block = 0; block < 20; ++block)
    {
        for (int i = 0; i < 512; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.5f * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f * (float) (block * 512 + i) / 48000.0f));

        compressor.process (buffer);

        // The first ten blocks, 5120 samples, are left out so that the filters can settle before
        // the level is measured.
        if (block >= 10)
            for (int i = 0; i < 512; ++i)
                sumSquares += buffer.getSample (0, i) * buffer.getSample (0, i);
    }

    EXPECT_NEAR (std::sqrt (sumSquares / (10 * 512)), 0.5 / std::sqrt (2.0), 1.0e-3);
}
