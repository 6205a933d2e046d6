/*
 * Tests the multiband compressor on its own: its slots, the single-band path, the level of the
 * split sum, and exact agreement with a hand-built chain. Audio normally goes through the
 * crossover bank, then each band's compressor, then a sum back into the buffer; with fewer than
 * two bands, slot 0 processes the buffer directly. The tests prepare first, then set a layout,
 * then hand over band settings, and process works in place.
 */
#include "product/dsp/QRVBrelCompressor.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

TEST (QRVBrelCompressor, ConstructionHoldsFiveCrossoversAndSixIndexedSlots)
{
    QRVBrelCompressor compressor;

    EXPECT_EQ (compressor.getBank().getNumCrossoversHeld(), 5);
    EXPECT_EQ (compressor.getBank().getNumBands(), 2);
    // -1 stands for no layout yet, while the bank already reports two bands; the next test treats
    // it like 0 or 1.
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

        // -6 dB is a factor of 10^(-6/20), about 0.501, so the 0.01 impulse should leave as about
        // 0.00501. The settings are applied at once because the very first sample is checked.
        QRVBandSettings s;
        s.gainDb = -6.0f;
        compressor.applyBandSettings (0, s, true);

        juce::AudioBuffer<float> buffer (2, 64);
        buffer.clear();
        buffer.setSample (0, 0, 0.01f);
        buffer.setSample (1, 0, 0.01f);
        compressor.process (buffer);

        EXPECT_FLOAT_EQ (buffer.getSample (0, 0), 0.01f * std::pow (10.0f, -0.3f)) << bands;
        // These two checks show that the bank was left alone: no split buffer was made, and the
        // first crossover is still waiting for its coefficients.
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
                buffer.setSample (ch,
                                  i,
                                  0.5f
                                      * std::sin (2.0f * juce::MathConstants<float>::pi * 1000.0f
                                                  * (float) (block * 512 + i) / 48000.0f));

        compressor.process (buffer);

        // The first ten blocks let the crossover filters settle and are not measured.
        if (block >= 10)
            for (int i = 0; i < 512; ++i)
                sumSquares += buffer.getSample (0, i) * buffer.getSample (0, i);
    }

    // A sine of amplitude 0.5 has an RMS of about 0.3536. The 5120 measured samples hold 106 and
    // two thirds cycles of 48 samples, so the mean is slightly off even for a perfect tone; the
    // tolerance covers that.
    EXPECT_NEAR (std::sqrt (sumSquares / (10 * 512)), 0.5 / std::sqrt (2.0), 1.0e-3);
}

TEST (QRVBrelCompressor, BandsRunTogetherGiveExactlyWhatEachBandGivesAlone)
{
    // The multiband compressor runs its band compressors' followers side by side; the reference
    // splits with a loose bank and runs one loose band compressor after another.
    const juce::Array<float> frequencies { 120.0f, 480.0f, 2880.0f };
    std::array<QRVBandSettings, QRVBrelCompressor::maxNumBands> settings;

    for (int b = 0; b < 4; ++b)
    {
        // Each band gets its own values, so settings or state that reach the wrong band change the
        // result. The gains, for example, are 6, 4, 2 and 0 dB, and the stereo link runs from 0 to
        // 0.9.
        auto& s = settings[(size_t) b];
        s.attack = 0.001f * (float) (b + 1);
        s.release = 0.03f + 0.02f * (float) b;
        s.upwardThreshold = -44.0f + 2.0f * (float) b;
        s.upwardRatio = 3.0f;
        s.downwardThreshold = -30.0f + 2.0f * (float) b;
        s.downwardRatio = 10.0f + (float) b;
        s.kneeWidth = 3.0f * (float) b;
        s.stereoLink = 0.3f * (float) b;
        s.gainDb = 6.0f - 2.0f * (float) b;
        s.bypassed = b == 2; // one band the chunked form leaves alone
    }

    // The full prepared length and two uneven shorter ones, so that the chunked form also meets
    // leftovers.
    for (int blockSize : { 512, 100, 7 })
    {
        SCOPED_TRACE (blockSize);
        QRVBrelCompressor compressor;
        QRVMultiBandBank bank;
        std::array<QRVDualCompressor, 4> loose;
        bank.setMaxNumBands (QRVBrelCompressor::maxNumBands);

        // Prepared for shorter blocks first: the bands' channels move when it is prepared again.
        compressor.prepare (48000.0f, 16.0f);
        compressor.prepare (48000.0f, 512.0f);
        bank.prepare (48000.0f, 512.0f);
        compressor.setLayout (frequencies, 4, 0.0f, 0.0f, true);
        bank.setBands (4, frequencies, true);

        for (auto& c : loose)
        {
            // The same fade range the bands have from construction; with another one the low
            // output gains would differ.
            c.setOutputGainFadeRange (QRVBrelCompressor::silencedBandGainDb, -60.0f);
            c.prepare (48000.0f, 512.0f);
        }

        // The multiband compressor goes first, because the loose compressors copy the target
        // settings it has worked out. The other way round they would run on the previous ones.
        const auto apply = [&] (bool immediate) {
            compressor.setBandSettings (settings, immediate);

            for (int b = 0; b < 4; ++b)
                loose[(size_t) b].applySettings (compressor.getBand (b).targetSettings, immediate);
        };

        apply (true);
        juce::Random random (7);
        juce::AudioBuffer<float> buffer (2, blockSize), reference (2, blockSize);

        for (int block = 0; block < 24; ++block)
        {
            if (block == 12)
            {
                for (auto& s : settings)
                    s.gainDb -= 3.0f;

                apply (false); // the output gains glide inside the chunks
            }

            // Loud blocks peak near -1 dB, far above the downward thresholds of -30 to -24 dB; the
            // others peak at -40 dB, down where upward compression works. The followers therefore
            // have to attack and release again and again.
            const auto level = block % 3 == 0 ? 0.9f : 0.01f;

            for (int i = 0; i < blockSize; ++i)
            {
                buffer.setSample (0, i, level * (2.0f * random.nextFloat() - 1.0f));
                // On every fourth block the right channel is silent, so the channels differ
                // strongly and the stereo link matters.
                buffer.setSample (1, i, block % 4 == 1 ? 0.0f : level * (2.0f * random.nextFloat() - 1.0f));
            }

            // Copied before processing, which overwrites the buffer.
            reference.makeCopyOf (buffer, true);
            compressor.process (buffer);

            bank.splitIntoBands (reference);

            for (int b = 0; b < 4; ++b)
                loose[(size_t) b].process (bank.getBandWritePointer (b, 0), bank.getBandWritePointer (b, 1), blockSize);

            // Takes no buffer: the sum goes back into the one given to splitIntoBands, so the
            // reference must stay in place between the two calls.
            bank.sumBands();

            // Exact equality, with no tolerance, so even a changed order of float operations may
            // fail here. It stops at the first difference, since filter and follower state would
            // carry it onwards.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_EQ (buffer.getSample (ch, i), reference.getSample (ch, i))
                        << "block " << block << " ch " << ch << " i " << i;
        }
    }
}
