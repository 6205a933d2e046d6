/*
 * Runs one band's compressor through applySettings and process on two raw channel arrays and
 * checks the factor each sample receives. Upward gain, downward gain and output gain combine into
 * that factor, and bypass leaves the output gain alone in force. The last argument of
 * applySettings chooses between a jump to the new settings and a ramp. The fixture prepares the
 * compressor at 44.1 kHz, which makes that ramp 255 samples long.
 */
#include <graph/dsp/QRVDualCompressor.h>

#include "DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    /** Settings whose computers leave the signal alone: ratios 1, no gain. */
    QRVBandSettings neutralSettings()
    {
        QRVBandSettings s;
        // With zero attack and release the detectors follow at once, so expected gains can be
        // worked out from a steady level without waiting.
        s.attack = 0.0f;
        s.release = 0.0f;
        return s;
    }

    struct QRVDualCompressorTest : public ::testing::Test
    {
        void SetUp() override
        {
            // The same silence and fade points that the band slots of QRVBrelCompressor report.
            compressor.outputGain.silenceDb = -72.0f;
            compressor.outputGain.fadeStartDb = -60.0f;
            compressor.prepare (44100.0f, 512.0f);
        }


        QRVDualCompressor compressor;
    };
}

TEST_F (QRVDualCompressorTest, BypassedAtUnityPassesTheBandBitExact)
{
    auto s = neutralSettings();
    s.bypassed = true;
    // A strong ratio that must have no effect while the band is bypassed.
    s.downwardRatio = 20.0f;
    compressor.applySettings (s, true);

    // The first block runs the per-sample path (gain recomputed once), later blocks the constant one.
    for (int block = 0; block < 2; ++block)
    {
        auto left = DspTestHelpers::noise (512, 0.9f, 1 + (unsigned) block), right = DspTestHelpers::noise (512, 0.9f, 7 + (unsigned) block);
        const auto inLeft = left, inRight = right;
        compressor.process (left.data(), right.data(), 512);
        EXPECT_EQ (left, inLeft);
        EXPECT_EQ (right, inRight);
    }
}

TEST_F (QRVDualCompressorTest, BypassedBandAtMinusSeventyTwoIsSilentAfterTheRamp)
{
    auto s = neutralSettings();
    s.bypassed = true;
    // Settles at 0 dB first, so the second call has a full ramp down to -72 dB to run.
    compressor.applySettings (s, true);
    s.gainDb = -72.0f;
    compressor.applySettings (s, false);

    std::vector<float> left (512, 1.0f), right (512, 1.0f);
    compressor.process (left.data(), right.data(), 512);

    // Index 253 is step 254 of 255, just short of the silence level, so it must still be above
    // zero. Together with the next check this pins the ramp length exactly.
    EXPECT_GT (left[253], 0.0f);
    EXPECT_EQ (left[254], 0.0f); // the 255th sample ends the ramp
    EXPECT_EQ (right[511], 0.0f);
}

TEST_F (QRVDualCompressorTest, UpwardAndDownwardGainsAddInDecibels)
{
    // A steady -30 dB level: Upward (threshold -18, ratio 2) asks +6 dB, Downward
    // (threshold -50, ratio 2) asks -10 dB.
    auto s = neutralSettings();
    s.upwardThreshold = -18.0f;
    s.upwardRatio = 2.0f;
    s.downwardThreshold = -50.0f;
    s.downwardRatio = 2.0f;
    // Without a knee the ratio applies in full right from the threshold, so plain arithmetic gives
    // the expected gain.
    s.kneeWidth = 0.0f;
    compressor.applySettings (s, true);

    const auto level = DspTestHelpers::dbToGain (-30.0f);
    std::vector<float> left (4, level), right (4, -level);
    compressor.process (left.data(), right.data(), 4);

    for (size_t i = 0; i < 4; ++i)
    {
        // The level lies 12 dB under -18 and ratio 2 halves that distance, giving +6 dB; it lies
        // 20 dB over -50, giving -10 dB. The sum of -4 dB is a factor of 10^-0.2, about 0.631.
        EXPECT_NEAR (left[i] / level, std::pow (10.0f, -0.2f), 1.0e-4f) << i;
        EXPECT_EQ (right[i], -left[i]);
    }
}

TEST_F (QRVDualCompressorTest, LinkedChannelsShareOneFactor)
{
    auto s = neutralSettings();
    s.attack = 0.003f;
    s.release = 0.05f;
    s.upwardRatio = 4.0f;
    s.downwardRatio = 8.0f;
    s.stereoLink = 1.0f;
    compressor.applySettings (s, true);

    // A loud left and a quiet right channel would ask for different gains by themselves; full
    // linking must give them the same one.
    auto left = DspTestHelpers::noise (512, 0.8f, 3), right = DspTestHelpers::noise (512, 0.05f, 4);
    const auto inLeft = left, inRight = right;
    compressor.process (left.data(), right.data(), 512);

    // A zero input has no output ratio to compare, so such samples are skipped.
    for (size_t i = 0; i < 512; ++i)
        if (inLeft[i] != 0.0f && inRight[i] != 0.0f)
        {
            EXPECT_NEAR (left[i] / inLeft[i], right[i] / inRight[i], 1.0e-5f) << i;
        }
}

TEST_F (QRVDualCompressorTest, UnlinkedSilentChannelGetsTheFullUpwardBoost)
{
    auto s = neutralSettings();
    s.upwardRatio = 4.0f;
    s.upwardRange = 30.0f;
    s.stereoLink = 0.0f;
    compressor.applySettings (s, true);

    std::vector<float> left (64, 0.5f), right (64, 0.0f);
    compressor.process (left.data(), right.data(), 64);

    // With linking at 0 the loud left channel has no say over the right one. Silence lies far
    // below the threshold, so its boost stops at upwardRange, 30 dB.
    EXPECT_EQ (compressor.upward.gainRightDb, 30.0f);
    EXPECT_EQ (compressor.upward.gainLeftDb, 0.0f);
    // The boost is a factor, so silence stays exactly zero however large it is.
    EXPECT_EQ (right, std::vector<float> (64, 0.0f));
}

TEST_F (QRVDualCompressorTest, ImmediateSettingsApplyOnTheVeryNextSample)
{
    auto s = neutralSettings();
    compressor.applySettings (s, true);
    std::vector<float> left (8, 0.5f), right (8, 0.5f);
    compressor.process (left.data(), right.data(), 8);

    s.gainDb = -6.0f;
    compressor.applySettings (s, true);
    std::fill (left.begin(), left.end(), 0.5f);
    // One sample is enough: a ramp would still be close to 0 dB here, not at -6 dB.
    compressor.process (left.data(), right.data(), 1);
    EXPECT_FLOAT_EQ (left[0], 0.5f * std::pow (10.0f, -0.3f));
}

TEST_F (QRVDualCompressorTest, ZeroLengthBlockChangesNoState)
{
    auto s = neutralSettings();
    s.gainDb = 6.0f;
    // Not immediate, so a ramp towards 6 dB is waiting when the empty block arrives.
    compressor.applySettings (s, false);

    compressor.process (nullptr, nullptr, 0);

    EXPECT_TRUE (compressor.outputGain.isSmoothing);
    EXPECT_EQ (compressor.outputGain.appliedDb, 0.0f);
    EXPECT_EQ (compressor.downward.followerLeft.output, 0.0f);
}

TEST_F (QRVDualCompressorTest, NonFiniteSamplesBecomeSilenceAndDoNotPoisonTheDetectors)
{
    // The twin gets the same input with 0 wherever the first compressor gets NaN or infinity.
    // Equal output over the whole block shows that a bad sample counts as silence for the
    // detectors too, not just for the audio.
    QRVDualCompressor twin;
    auto s = neutralSettings();
    s.attack = 0.002f;
    s.release = 0.03f;
    s.upwardRatio = 3.0f;
    s.downwardRatio = 6.0f;
    s.stereoLink = 0.3f;

    for (auto* c : { &compressor, &twin })
    {
        c->prepare (44100.0f, 512.0f);
        c->applySettings (s, true);
    }

    auto left = DspTestHelpers::noise (512, 0.7f, 8), right = DspTestHelpers::noise (512, 0.7f, 9);
    auto twinLeft = left, twinRight = right;

    // Since right is hit one sample later than left, the neighbours 100 and 101 make both channels
    // bad in frame 101; the other places hit one channel at a time.
    for (size_t i : { 3u, 100u, 101u, 400u })
    {
        left[i] = std::numeric_limits<float>::quiet_NaN();
        right[i + 1] = std::numeric_limits<float>::infinity();
        twinLeft[i] = 0.0f;
        twinRight[i + 1] = 0.0f;
    }

    compressor.process (left.data(), right.data(), 512);
    twin.process (twinLeft.data(), twinRight.data(), 512);

    EXPECT_EQ (left, twinLeft);
    EXPECT_EQ (right, twinRight);
}
