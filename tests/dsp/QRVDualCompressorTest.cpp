/*
 * These tests drive a stereo band compressor in which an upward computer, a downward computer and
 * an output gain together scale the samples in place. The first group uses a shared fixture and
 * checks single behaviours against values worked out by hand. The later tests run long noise
 * through two routes at once and compare them: blocks against the sample-by-sample route, against
 * a per-sample model, bands run together against bands run alone, and vector against portable
 * instructions. Both routes get equal signals and equal settings at the same sample, because
 * followers, glides and gain ramps carry over from block to block.
 */
#include "dsp/QRVDualCompressor.h"

#include "dsp/QRVBlockMath.h"

#include "tests/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

namespace
{
    /** Settings whose computers leave the signal alone: ratios 1, no gain. */
    QRVBandSettings neutralSettings()
    {
        // Zero times take the smoothing out, so a test can expect the static gain from the first
        // sample on; tests about behaviour over time set their own times afterwards.
        QRVBandSettings s;
        s.attack = 0.0f;
        s.release = 0.0f;
        return s;
    }

    // Each test gets its own compressor, prepared at 44.1 kHz but with no settings applied, so the
    // test calls applySettings() before it processes samples. The fade range set here is what the
    // -72 dB test relies on.
    struct QRVDualCompressorTest : public ::testing::Test
    {
        void SetUp() override
        {
            compressor.setOutputGainFadeRange (-72.0f, -60.0f);
            compressor.prepare (44100.0f, 512.0f);
        }

        QRVDualCompressor compressor;
    };

    /** Stereo noise whose level moves sine-like over `decades` * 20 dB (the `speed` in radians per
        sample), the right channel `rightScale` times the left's level. */
    struct MovingNoise
    {
        std::vector<float> left, right;
    };

    MovingNoise movingNoise (int length, unsigned seed, float decades, float speed, float rightScale)
    {
        // The right channel takes the next seed, so the two channels are unrelated noise; a caller
        // uses up both seed and seed + 1.
        MovingNoise noise { DspTestHelpers::noise (length, 1.0f, seed),
                            DspTestHelpers::noise (length, 1.0f, seed + 1) };

        for (int i = 0; i < length; ++i)
        {
            // The exponent runs between 0 and -decades. With decades = 3 the envelope moves
            // between 1 (0 dB) and 0.001 (-60 dB), starting in the middle at 10^-1.5 (-30 dB); a
            // speed of 0.003 gives a period of about 2094 samples.
            const auto envelope = std::pow (10.0f, -decades * (0.5f + 0.5f * std::sin ((float) i * speed)));
            noise.left[(size_t) i] *= envelope;
            noise.right[(size_t) i] *= envelope * rightScale;
        }

        return noise;
    }

    /** A band with both computers at work, with the given link, knee width (dB) and gain (dB). */
    QRVBandSettings bothComputersAtWork (float link, float knee, float gain)
    {
        // With a hard knee, levels between -40 and -24 dB are left alone. A level of -60 dB asks
        // for 20 * (1 - 1/4) = +15 dB, and -12 dB asks for 12 * (1/12 - 1) = -11 dB. The upward
        // range of 30 dB starts to cap the boost at -80 dB.
        QRVBandSettings s;
        s.attack = 0.002f;
        s.release = 0.06f;
        s.upwardThreshold = -40.0f;
        s.upwardRatio = 4.0f;
        s.downwardThreshold = -24.0f;
        s.downwardRatio = 12.0f;
        s.kneeWidth = knee;
        s.stereoLink = link;
        s.gainDb = gain;
        s.upwardRange = 30.0f;
        return s;
    }
}

// Equality is exact here, so even a factor one rounding step away from 1 fails the test. The
// downward ratio of 20 is there so that a computer still at work despite the bypass would show up
// in the samples.
TEST_F (QRVDualCompressorTest, BypassedAtUnityPassesTheBandBitExact)
{
    auto s = neutralSettings();
    s.bypassed = true;
    s.downwardRatio = 20.0f;
    compressor.applySettings (s, true);

    // The first block runs the per-sample path (gain recomputed once), later blocks the constant one.
    for (int block = 0; block < 2; ++block)
    {
        auto left = DspTestHelpers::noise (512, 0.9f, 1 + (unsigned) block),
             right = DspTestHelpers::noise (512, 0.9f, 7 + (unsigned) block);
        // Processing overwrites its input, so the untouched samples are copied first.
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
    compressor.applySettings (s, true);
    // Bypass takes out the computers but not the output gain. The second call is not immediate, so
    // the gain ramps from 0 dB down to -72 dB, the bottom of the fade range, where the factor is
    // exactly 0 instead of 10^-3.6 (about 0.00025).
    s.gainDb = -72.0f;
    compressor.applySettings (s, false);

    // Input samples of 1 make each output sample equal to the gain applied to it.
    std::vector<float> left (512, 1.0f), right (512, 1.0f);
    compressor.process (left.data(), right.data(), 512);

    // Index 253 is the 254th sample, the last one of the ramp that still lets signal through.
    EXPECT_GT (left[253], 0.0f);
    EXPECT_EQ (left[254], 0.0f); // the 255th sample ends the ramp
    EXPECT_EQ (right[511], 0.0f);
}

TEST_F (QRVDualCompressorTest, UpwardAndDownwardGainsAddInDecibels)
{
    // A steady -30 dB level: Upward (threshold -18, ratio 2) asks +6 dB, Downward
    // (threshold -50, ratio 2) asks -10 dB.
    auto s = neutralSettings();
    // Upward brings -30 dB to -18 + (-30 + 18) / 2 = -24 dB, a change of +6. Downward brings the
    // same -30 dB to -50 + (-30 + 50) / 2 = -40 dB, a change of -10. Both start from the input
    // level, not from each other's result, so the sum is -4 dB.
    s.upwardThreshold = -18.0f;
    s.upwardRatio = 2.0f;
    s.downwardThreshold = -50.0f;
    s.downwardRatio = 2.0f;
    s.kneeWidth = 0.0f;
    compressor.applySettings (s, true);

    const auto level = DspTestHelpers::dbToGain (-30.0f);
    // The right channel has the same magnitude with the opposite sign: the detectors must see
    // equal levels, and the sign must survive.
    std::vector<float> left (4, level), right (4, -level);
    compressor.process (left.data(), right.data(), 4);

    for (size_t i = 0; i < 4; ++i)
    {
        // -4 dB is a factor of 10^(-4/20) = 10^-0.2, about 0.631. It holds from sample 0 because
        // the times are zero.
        EXPECT_NEAR (left[i] / level, std::pow (10.0f, -0.2f), 1.0e-4f) << i;
        EXPECT_EQ (right[i], -left[i]);
    }
}

// At full link both channels are measured by the louder one, so the quiet right channel must get
// the gain the loud left one asks for. Unlinked, levels of 0.8 and 0.05 would lead to clearly
// different factors.
TEST_F (QRVDualCompressorTest, LinkedChannelsShareOneFactor)
{
    auto s = neutralSettings();
    s.attack = 0.003f;
    s.release = 0.05f;
    s.upwardRatio = 4.0f;
    s.downwardRatio = 8.0f;
    s.stereoLink = 1.0f;
    compressor.applySettings (s, true);

    auto left = DspTestHelpers::noise (512, 0.8f, 3), right = DspTestHelpers::noise (512, 0.05f, 4);
    const auto inLeft = left, inRight = right;
    compressor.process (left.data(), right.data(), 512);

    for (size_t i = 0; i < 512; ++i)
        if (inLeft[i] != 0.0f && inRight[i] != 0.0f)
        {
            // The factor is recovered by division, hence the skipped zero inputs and a tolerance
            // that covers rounding.
            EXPECT_NEAR (left[i] / inLeft[i], right[i] / inRight[i], 1.0e-5f) << i;
        }
}

// With link 0 the silent right channel is judged alone: its level lies so far down that the range
// of 30 dB caps the boost. The left channel at 0.5 (about -6 dB) gets none, which shows that
// neither channel leaks into the other.
TEST_F (QRVDualCompressorTest, UnlinkedSilentChannelGetsTheFullUpwardBoost)
{
    auto s = neutralSettings();
    s.upwardRatio = 4.0f;
    s.upwardRange = 30.0f;
    s.stereoLink = 0.0f;
    compressor.applySettings (s, true);

    std::vector<float> left (64, 0.5f), right (64, 0.0f);
    compressor.process (left.data(), right.data(), 64);

    EXPECT_EQ (compressor.getUpward().getGainDb (1), 30.0f);
    EXPECT_EQ (compressor.getUpward().getGainDb (0), 0.0f);
    // Even at +30 dB a zero sample stays exactly zero.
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
    // One sample is enough: an immediate change skips the ramp, so this sample already has the
    // full -6 dB, 0.5 * 10^-0.3 or about 0.2506.
    compressor.process (left.data(), right.data(), 1);
    EXPECT_FLOAT_EQ (left[0], 0.5f * std::pow (10.0f, -0.3f));
}

TEST_F (QRVDualCompressorTest, ZeroLengthBlockChangesNoState)
{
    auto s = neutralSettings();
    s.gainDb = 6.0f;
    // Not immediate, so a ramp towards 6 dB is pending and a block that wrongly advanced it would
    // be noticed.
    compressor.applySettings (s, false);

    // Null pointers are allowed with a length of 0, as there is no sample to read or write.
    compressor.process (nullptr, nullptr, 0);

    // The ramp must still be waiting, with 0 dB applied and the follower at its start value.
    EXPECT_TRUE (compressor.getOutputGain().needsAdvance());
    EXPECT_EQ (compressor.getOutputGain().getAppliedDecibels(), 0.0f);
    EXPECT_EQ (compressor.getDownward().getFollower (0).output, 0.0f);
}

// The twin gets the same signal with zeros where this compressor gets NaN or infinity. If both
// outputs agree to the end, a bad sample counts as silence and leaves no trace in the followers,
// which would otherwise carry a NaN into later samples.
TEST_F (QRVDualCompressorTest, NonFiniteSamplesBecomeSilenceAndDoNotPoisonTheDetectors)
{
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

    // The left channel is hit at i and the right at i + 1, so there are single bad samples (3 and
    // 4), neighbouring ones (100 and 101 on the left) and one index, 101, where both channels are
    // bad.
    for (size_t i : { 3u, 100u, 101u, 400u })
    {
        left[i] = std::numeric_limits<float>::quiet_NaN();
        right[i + 1] = std::numeric_limits<float>::infinity();
        twinLeft[i] = 0.0f;
        twinRight[i + 1] = 0.0f;
    }

    compressor.process (left.data(), right.data(), 512);
    twin.process (twinLeft.data(), twinRight.data(), 512);

    // NaN compares unequal to everything, itself included, so this also proves that no NaN is left
    // in the output.
    EXPECT_EQ (left, twinLeft);
    EXPECT_EQ (right, twinRight);
}

// processSampleBySample() serves as the reference. Both compressors live inside the lambda, so a
// repeat of it starts from fresh state.
TEST (QRVDualCompressor, ChunkedProcessingMatchesTheSampleBySampleReference)
{
    DspTestHelpers::withEveryInstructionSet ([] {
        // Settings that cover knee and no knee, every kind of stereo link and both computers at work;
        // each run then glides to a second record half-way, and the blocks have uneven lengths.
        const auto settingsFor = bothComputersAtWork;

        // The gain glides from 3 dB to the row's second gain (-66 dB fades towards silence).
        struct Row
        {
            float link, knee;
            int blockSize;
            float secondGain;
        };
        // clang-format off
        const Row rows[] {
            { 1.0f, 6.0f, 512, -9.0f },
            { 0.0f, 0.0f, 64, -66.0f },
            { 0.5f, 4.5f, 65, -9.0f },
            { 0.25f, 12.0f, 7, -66.0f },
            { 1.0f, 0.0f, 1, 0.0f },
        };
        // clang-format on

        for (const auto& row : rows)
        {
            SCOPED_TRACE (testing::Message()
                          << "link " << row.link << " knee " << row.knee << " blocks of " << row.blockSize);

            QRVDualCompressor chunked, reference;
            const auto first = settingsFor (row.link, row.knee, 3.0f);
            // The second record mirrors the first: link 0.25 with knee 12 glides to link 0.75 with
            // knee 6. The rows with link 1 or 0 thus cross from one special case of the link to
            // the other.
            const auto second = settingsFor (1.0f - row.link, 18.0f - row.knee, row.secondGain);
            constexpr int length = 8192;

            // Noise whose level moves over 60 dB, with silent stretches and stray non-finite samples.
            auto left = DspTestHelpers::noise (length, 1.0f, 21), right = DspTestHelpers::noise (length, 1.0f, 22);

            for (int i = 0; i < length; ++i)
            {
                const auto envelope = std::pow (10.0f, -3.0f * (0.5f + 0.5f * std::sin ((float) i * 0.003f)));
                left[(size_t) i] *= envelope;
                // The right channel is silent in samples 1000 to 1999, 4000 to 4999 and 7000 to
                // 7999, so the settings change near the middle falls into a silent stretch.
                right[(size_t) i] *= (i / 1000) % 3 == 1 ? 0.0f : envelope * 0.3f;
            }

            // Set after the scaling, so that the envelope cannot alter them. Sample 2000 is the
            // first one after a silent stretch.
            left[100] = std::numeric_limits<float>::quiet_NaN();
            right[2000] = -std::numeric_limits<float>::infinity();

            auto referenceLeft = left, referenceRight = right;

            for (auto* c : { &chunked, &reference })
            {
                c->prepare (48000.0f, 512.0f);
                c->applySettings (first, true);
            }

            for (int start = 0; start < length; start += row.blockSize)
            {
                const auto n = std::min (row.blockSize, length - start);

                // Exactly one block start falls into a window one block long, so the change
                // happens once. With blocks of 65 the starts are multiples of 65, and 4160 is the
                // only one from 4096 up to 4160.
                if (start >= length / 2 && start < length / 2 + row.blockSize)
                    for (auto* c : { &chunked, &reference })
                        c->applySettings (second, false);

                chunked.process (left.data() + start, right.data() + start, n);
                reference.processSampleBySample (referenceLeft.data() + start, referenceRight.data() + start, n);
            }

            // Only the rounding of logarithm and power differs: a few parts in ten million.
            for (size_t i = 0; i < (size_t) length; ++i)
            {
                // The tolerance is relative, so quiet passages are checked as strictly as loud
                // ones. The tiny constant matters where the reference is 0 and only leaves room
                // for a zero result.
                ASSERT_NEAR (left[i], referenceLeft[i], 2.0e-6f * std::abs (referenceLeft[i]) + 1.0e-30f) << i;
                ASSERT_NEAR (right[i], referenceRight[i], 2.0e-6f * std::abs (referenceRight[i]) + 1.0e-30f) << i;
            }

            EXPECT_NEAR (chunked.getDownward().getGainDb (0), reference.getDownward().getGainDb (0), 1.0e-4f);
            EXPECT_NEAR (chunked.getUpward().getGainDb (1), reference.getUpward().getGainDb (1), 1.0e-4f);
            // Thresholds and knees glide without going through logarithm or power, so here both
            // routes must agree exactly.
            EXPECT_EQ (chunked.getDownward().getThreshold(), reference.getDownward().getThreshold());
            EXPECT_EQ (chunked.getUpward().getKneeHigh(), reference.getUpward().getKneeHigh());
            EXPECT_FLOAT_EQ (chunked.getOutputGain().getLinearGain(), reference.getOutputGain().getLinearGain());
        }
    });
}

// The mixed compressor changes its route from block to block while the reference keeps to one.
// State that a route fails to hand over shows up as a difference from the next switch on.
TEST (QRVDualCompressor, BlockAndSampleBySamplePathsTakingTurnsKeepTheFollowers)
{
    DspTestHelpers::withEveryInstructionSet ([] {
        // One compressor runs its blocks now through process() (a few samples or chunks), now
        // through processSampleBySample(), bypassed for a stretch on the way; the reference runs
        // every block sample by sample. The followers' state and the last results must go from
        // each path to the next at every switch; what is read in between must not matter.
        struct Block
        {
            int length;
            bool sampleBySample;
        };
        // One round is 757 samples, so the 8000 samples take ten full rounds and part of an
        // eleventh. The pattern has switches in both directions and also two process() blocks in a
        // row, at the end and across the wrap to the start.
        const Block blocks[] { { 1, false }, { 1, true },  { 512, false }, { 3, true },  { 1, false },
                               { 64, true }, { 3, false }, { 100, true },  { 2, false }, { 70, false } };
        constexpr int length = 8000;

        auto [left, right] = movingNoise (length, 71, 3.0f, 0.003f, 0.4f);

        auto referenceLeft = left, referenceRight = right;
        const auto settings = bothComputersAtWork (0.5f, 6.0f, 1.0f);
        auto bypassed = settings;
        bypassed.bypassed = true;
        QRVDualCompressor mixed, reference;

        for (auto* c : { &mixed, &reference })
        {
            c->prepare (48000.0f, 512.0f);
            c->applySettings (settings, true);
        }

        for (int start = 0, block = 0; start < length; ++block)
        {
            const auto& b = blocks[(size_t) block % std::size (blocks)];
            const auto n = std::min (b.length, length - start);

            // Block 23 starts at sample 2028 and block 31 at 2272, so the bypass lasts 244
            // samples. Both routes are used within it, and the followers have to come out of it in
            // the same state.
            if (block == 23 || block == 31)
                for (auto* c : { &mixed, &reference })
                    c->applySettings (block == 23 ? bypassed : settings, false);

            // This reads the state between a process() block of one sample and a sample-by-sample
            // block. The reads happen only at this one point of the run, so the other switches are
            // tested without a read in between.
            if (block == 15)
            {
                EXPECT_NEAR (mixed.getUpward().getGainDb (0), reference.getUpward().getGainDb (0), 1.0e-4f);
                EXPECT_NEAR (mixed.getDownward().getFollower (1).output,
                             reference.getDownward().getFollower (1).output,
                             1.0e-4f);
            }

            if (b.sampleBySample)
                mixed.processSampleBySample (left.data() + start, right.data() + start, n);
            else
                mixed.process (left.data() + start, right.data() + start, n);

            reference.processSampleBySample (referenceLeft.data() + start, referenceRight.data() + start, n);
            start += n;
        }

        for (size_t i = 0; i < (size_t) length; ++i)
        {
            ASSERT_NEAR (left[i], referenceLeft[i], 2.0e-6f * std::abs (referenceLeft[i]) + 1.0e-30f) << i;
            ASSERT_NEAR (right[i], referenceRight[i], 2.0e-6f * std::abs (referenceRight[i]) + 1.0e-30f) << i;
        }

        EXPECT_NEAR (mixed.getDownward().getGainDb (1), reference.getDownward().getGainDb (1), 1.0e-4f);
        EXPECT_NEAR (mixed.getUpward().getGainDb (0), reference.getUpward().getGainDb (0), 1.0e-4f);
        // The peak is internal state that the output shows only indirectly, so it is compared as
        // well.
        EXPECT_NEAR (mixed.getUpward().getFollower (0).peak, reference.getUpward().getFollower (0).peak, 1.0e-4f);
        EXPECT_EQ (mixed.getDownward().getThreshold(), reference.getDownward().getThreshold());
    });
}

namespace
{
    /** The band compressor's block form stated one sample at a time: the per-sample definition
        with the single-precision level and power kernels in place of log10 and pow. Whatever its
        loops, chunks and lanes, the block form must give exactly these bits. */
    struct PerSampleKernelModel
    {
        // The fade range is fixed here, so a compressor compared with this model needs
        // setOutputGainFadeRange (-72, -60) too.
        void prepare (float sampleRate)
        {
            up.prepare (sampleRate, 512.0f);
            down.prepare (sampleRate, 512.0f);
            gain.setFadeRange (-72.0f, -60.0f);
            gain.prepare (sampleRate, 512.0f);
        }

        void applySettings (const QRVBandSettings& s, bool immediate)
        {
            // The upward computer gets an attack of 0 whatever s.attack says, so only the release
            // shapes its boost. The model does not read s.bypassed and so stands for bands that
            // are not bypassed.
            up.configure (QRVDynamicsHQ::upward,
                          0.0f,
                          s.release,
                          s.upwardThreshold,
                          s.upwardRatio,
                          s.stereoLink,
                          s.upwardRange,
                          s.kneeWidth,
                          immediate);
            down.configure (QRVDynamicsHQ::downward,
                            s.attack,
                            s.release,
                            s.downwardThreshold,
                            s.downwardRatio,
                            s.stereoLink,
                            0.0f,
                            s.kneeWidth,
                            immediate);
            gain.setGainDecibels (s.gainDb, immediate);

            // Without this the gain would wait for its regular update, and a new gain could start
            // at a later sample than the settings.
            if (gain.isRamping() || immediate)
                gain.recomputeAtNextSample();
        }

        void process (float* left, float* right, int numSamples)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                // Replacing bad samples before anything else keeps them out of both the levels and
                // the output, as l and r are used for both.
                const auto l = std::isfinite (left[i]) ? left[i] : 0.0f;
                const auto r = std::isfinite (right[i]) ? right[i] : 0.0f;
                const auto a = std::abs (l), b = std::abs (r);
                const auto m = a < b ? b : a;

                float upLeft, upRight, upRange, downLeft, downRight, unusedRange;
                // Each computer is asked for one sample's parameters per pass, so glides move on
                // sample by sample and in step with the audio.
                curves (up, QRVDynamicsHQ::upward, a, b, m, upLeft, upRight, upRange);
                curves (down, QRVDynamicsHQ::downward, a, b, m, downLeft, downRight, unusedRange);

                // The Upward followers smooth the distance from full boost, the Downward ones the change.
                const auto upOut =
                    follow (up, { upRange - std::min (upRange, upLeft), upRange - std::min (upRange, upRight) });
                // With a range of 30, a wanted boost of 12 is followed as the distance 18, and a
                // wanted 45 is capped to distance 0. A louder signal raises the distance, which
                // the follower treats as attack; returning boost is the release.
                const auto downOut = follow (down, { downLeft, downRight });

                // Taking the distance from the range again gives the boost: 30 - 18 = 12. The
                // lower limit of 0 keeps a range that shrinks during a glide from turning a boost
                // into a cut.
                const auto boostLeft = std::max (0.0f, upRange - upOut[0]);
                const auto boostRight = std::max (0.0f, upRange - upOut[1]);
                // The follower holds the downward change as a positive amount, hence the minus
                // sign. A boost of 6 and a cut of 10 give (6 - 10) * 0.05 = -0.2, and 10^-0.2 is
                // about 0.631.
                const float exponents[] = { (boostLeft + -downOut[0]) * 0.05f, (boostRight + -downOut[1]) * 0.05f };
                float powers[2], linear;
                QRVBlockMath::fastPowersOfTen (exponents, powers, 2);
                gain.fillLinearGains (&linear, 1);

                // The brackets matter: float multiplication is not associative, and another
                // grouping could change the last bit that the tests compare.
                left[i] = l * (powers[0] * linear);
                right[i] = r * (powers[1] * linear);
            }
        }

        QRVDynamicsHQ up, down;
        QRVGain gain;

    private:
        /** One computer's gain changes (dB) for both channels, and its range for this sample. */
        static void curves (QRVDynamicsHQ& computer,
                            QRVDynamicsHQ::Mode mode,
                            float a,
                            float b,
                            float m,
                            float& changeLeft,
                            float& changeRight,
                            float& range)
        {
            float t, ratio, k, link;
            computer.fillParameters (&t, &ratio, &range, &k, &link, 1);

            // Link blends a channel's own level towards the louder one: levels 0.2 and 0.8 at link
            // 0.5 become 0.5 and 0.8. The ends are separate cases because x + 1 * (m - x) may
            // round to something other than m.
            const auto level = [&] (float x) { return link >= 1.0f ? m : (link > 0.0f ? x + link * (m - x) : x); };
            const float levels[] = { level (a), level (b) };
            float decibels[2];
            QRVBlockMath::fastLevelsInDecibels (levels, decibels, 2);

            const auto change = [&] (float x) {
                const auto slope = 1.0f / ratio - 1.0f;
                // The knee reaches from t - k to t + k, both ends excluded. The test for k > 0
                // also protects the division by k below.
                const auto inKnee = k > 0.0f && t - k < x && x < t + k;

                if (mode == QRVDynamicsHQ::downward)
                {
                    // d is the distance from the knee's lower end. At x = t with k = 3 and ratio 4
                    // the change is -0.75 * 9 / 12 = -0.5625 dB. At the upper end d is 2k and the
                    // change is slope * k, the same as the straight line gives, so the curve has
                    // no step.
                    const auto d = x - t + k;
                    return (inKnee ? x + slope * (d * d) / (4.0f * k) : (x > t ? (x - t) / ratio + t : x)) - x;
                }

                // The mirror image: d is now measured from the knee's upper end and is negative
                // inside the knee. The negative divisor turns the result into a boost, +0.5625 dB
                // for the same numbers at x = t.
                const auto d = x - t - k;
                return (inKnee ? x + slope * (d * d) / (-4.0f * k) : (x < t ? (x - t) / ratio + t : x)) - x;
            };

            changeLeft = change (decibels[0]);
            changeRight = change (decibels[1]);
        }

        /** One step of the computer's two smoothed-peak followers; a non-finite input counts as 0. */
        static std::array<float, 2> follow (QRVDynamicsHQ& computer, std::array<float, 2> inputs)
        {
            const auto lanes = computer.getFollowerLanes();
            float peaks[2], outputs[2];

            for (int c = 0; c < 2; ++c)
            {
                const auto x = std::isfinite (inputs[(size_t) c]) ? std::abs (inputs[(size_t) c]) : 0.0f;
                // The peak falls by the release coefficient but jumps up at once to a larger
                // input. With release 0.9, a peak of 10 and input 0 it becomes 9; with input 12 it
                // becomes 12.
                const auto held = lanes.release[c] * lanes.peak[c] + (1.0f - lanes.release[c]) * x;
                peaks[c] = held < x ? x : held;
                // The output follows the new peak, not the previous one. With attack 0.5, an
                // output of 8 and a peak of 9 it becomes 8.5.
                outputs[c] = lanes.attack[c] * lanes.output[c] + (1.0f - lanes.attack[c]) * peaks[c];
            }

            // Both states go back together after both channels are done; the next sample starts
            // from them.
            computer.setFollowerStates (peaks, outputs);
            return { outputs[0], outputs[1] };
        }
    };

    // Comparing bits is stricter than comparing floats: 0.0 and -0.0 count as different, while two
    // equal NaN patterns count as the same. The copy by memcpy reads the bytes without breaking
    // the aliasing rules.
    std::vector<std::uint32_t> bitsOf (const std::vector<float>& values)
    {
        std::vector<std::uint32_t> bits (values.size());
        std::memcpy (bits.data(), values.data(), sizeof (float) * values.size());
        return bits;
    }
}

// No tolerance is used here: any change to the order of operations in the block form or in the
// model can fail this test, even if it sounds the same.
TEST (QRVDualCompressor, BlockFormGivesThePerSampleKernelModelsBits)
{
    DspTestHelpers::withEveryInstructionSet ([] {
        // Every kind of stereo link, knee and no knee; the settings glide to a second record a third
        // of the way in; block lengths around the chunk and vector widths, and blocks of a few
        // samples taking turns with long ones (the paths hand the followers to each other); noise
        // whose level moves over 60 dB, a mono stretch, silent stretches and stray non-finite samples.
        const auto settingsFor = bothComputersAtWork;

        struct Row
        {
            float link, knee;
            std::vector<int> blockSizes; // in turn
        };
        // clang-format off
        const Row rows[] {
            { 1.0f, 6.0f, { 32 } },
            { 0.0f, 0.0f, { 7 } },
            { 0.4f, 4.5f, { 512 } },
            { 0.75f, 12.0f, { 65 } },
            { 0.5f, 3.0f, { 1 } },
            { 1.0f, 0.0f, { 64 } },
            { 0.2f, 9.0f, { 33 } },
            { 0.6f, 7.5f, { 3 } },
            { 0.3f, 1.5f, { 5 } },
            { 0.5f, 6.0f, { 1, 1, 512, 3, 1, 64, 2, 33 } },
            { 1.0f, 3.0f, { 2, 100, 1, 4, 3, 700 } },
        };
        // clang-format on

        for (const auto& row : rows)
        {
            SCOPED_TRACE (testing::Message() << "link " << row.link << " knee " << row.knee << " blocks of "
                                             << testing::PrintToString (row.blockSizes));
            constexpr int length = 6000;

            auto left = DspTestHelpers::noise (length, 1.0f, 31), right = DspTestHelpers::noise (length, 1.0f, 32);

            for (int i = 0; i < length; ++i)
            {
                const auto envelope = std::pow (10.0f, -3.0f * (0.5f + 0.5f * std::sin ((float) i * 0.004f)));
                left[(size_t) i] *= envelope;
                // In stretches of 700 samples the right channel is noise, silence, a copy of the
                // left, then noise again. The left sample is already scaled at this point, so the
                // copy is exact and both channels have the same level.
                right[(size_t) i] = (i / 700) % 4 == 1   ? 0.0f
                                    : (i / 700) % 4 == 2 ? left[(size_t) i]
                                                         : right[(size_t) i] * envelope * 0.4f;
            }

            left[90] = std::numeric_limits<float>::quiet_NaN();
            right[1500] = std::numeric_limits<float>::infinity();

            QRVDualCompressor compressor;
            PerSampleKernelModel model;
            compressor.setOutputGainFadeRange (-72.0f, -60.0f);
            compressor.prepare (48000.0f, 512.0f);
            model.prepare (48000.0f);
            compressor.applySettings (settingsFor (row.link, row.knee, 2.0f), true);
            model.applySettings (settingsFor (row.link, row.knee, 2.0f), true);

            auto modelLeft = left, modelRight = right;

            for (int start = 0, block = 0, changed = 0; start < length; ++block)
            {
                const auto n = std::min (row.blockSizes[(size_t) block % row.blockSizes.size()], length - start);

                // The change needs a flag because block lengths vary within a row. It takes effect
                // at the first block start from sample 2000 on, for example at 2048 with blocks of
                // 512.
                if (! changed && start >= length / 3)
                {
                    changed = 1;
                    // Link and knee are mirrored again: link 0.4 with knee 4.5 glides to 0.6 with
                    // 10.5, while the gain ramps from 2 to -8 dB.
                    const auto second = settingsFor (1.0f - row.link, 15.0f - row.knee, -8.0f);
                    compressor.applySettings (second, false);
                    model.applySettings (second, false);
                }

                compressor.process (left.data() + start, right.data() + start, n);
                model.process (modelLeft.data() + start, modelRight.data() + start, n);
                start += n;
            }

            ASSERT_EQ (bitsOf (left), bitsOf (modelLeft));
            ASSERT_EQ (bitsOf (right), bitsOf (modelRight));
        }
    });
}

// Stale coefficients would leave the samples right up to a change and wrong after it. The bit
// comparison with the model, which fetches its coefficients anew at every sample, catches even one
// late sample.
TEST (QRVDualCompressor, NewFollowerTimesAndRatesTakeEffectAtTheSampleTheModelTakesThem)
{
    DspTestHelpers::withEveryInstructionSet ([] {
        // The block form keeps its followers' coefficients between blocks; every change of the
        // times and every new rate between two blocks must reach the very next sample. Blocks of
        // 32 (one chunk each) and of 200 (several chunks, the last one short).
        for (const auto blockSize : { 32, 200 })
        {
            SCOPED_TRACE (testing::Message() << "blocks of " << blockSize);
            constexpr int length = 4800;

            auto [left, right] = movingNoise (length, 41, 2.5f, 0.005f, 0.5f);

            auto settings = bothComputersAtWork (0.5f, 6.0f, 0.0f);
            QRVDualCompressor compressor;
            PerSampleKernelModel model;
            compressor.setOutputGainFadeRange (-72.0f, -60.0f);
            compressor.prepare (48000.0f, 512.0f);
            model.prepare (48000.0f);
            compressor.applySettings (settings, true);
            model.applySettings (settings, true);

            auto modelLeft = left, modelRight = right;

            for (int block = 0, start = 0; start < length; ++block, start += blockSize)
            {
                const auto n = std::min (blockSize, length - start);

                // Faster, then slower times in the same settings otherwise, then a new rate as a host sets it.
                if (block == 3 || block == 9)
                {
                    // The attack goes from 2 ms to 0.5 ms and then to 20 ms, the release from 60
                    // ms to 10 ms and then to 300 ms. The link, knee, thresholds and gain stay as
                    // they were, so the new times alone must be enough to refresh the
                    // coefficients.
                    settings.attack = block == 3 ? 0.0005f : 0.02f;
                    settings.release = block == 3 ? 0.01f : 0.3f;
                    compressor.applySettings (settings, false);
                    model.applySettings (settings, false);
                }
                else if (block == 15)
                {
                    // After prepare() the settings are applied again at once, although their
                    // values are unchanged: the same times in seconds mean other coefficients at
                    // 96 kHz. Both sides get the calls in the same order.
                    compressor.prepare (96000.0f, 512.0f);
                    model.prepare (96000.0f);
                    compressor.applySettings (settings, true);
                    model.applySettings (settings, true);
                }

                compressor.process (left.data() + start, right.data() + start, n);
                model.process (modelLeft.data() + start, modelRight.data() + start, n);
            }

            ASSERT_EQ (bitsOf (left), bitsOf (modelLeft));
            ASSERT_EQ (bitsOf (right), bitsOf (modelRight));
        }
    });
}

// Running bands together may only save time. Each band has a twin that is processed alone, and
// samples and state must match exactly.
TEST (QRVDualCompressor, SideBySideBandsMatchBandsRunOneByOne)
{
    DspTestHelpers::withEveryInstructionSet ([] {
        // Six bands (more than run side by side at once): different links, knees, times and
        // levels, one bypassed in most rows, one whose settings change on the way so that it
        // ramps while the others have settled. Blocks of uneven length, and blocks of a few
        // samples (which run one sample at a time, up to four bands at once, or two, or one). With
        // five bands to run, four go together and one alone; with six, four and then two.
        struct Row
        {
            const char* name;
            std::vector<int> blockSizes; // in turn
            int length;
            // A value of -1 matches no band, so all six run.
            int bypassedBand;
        };
        const Row rows[] { { "long blocks", { 200, 77, 77 }, 4096, 4 },
                           { "one sample", { 1 }, 1500, 4 },
                           { "a few samples", { 3, 1, 2, 3, 5 }, 1500, 4 },
                           { "short and long blocks in turn", { 1, 1, 512, 3, 1, 64 }, 3000, 4 },
                           { "one sample, no band bypassed", { 1 }, 1500, -1 },
                           { "a few samples, no band bypassed", { 3, 1, 2, 3, 5 }, 1500, -1 } };

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            constexpr int numBands = 6;
            const auto length = row.length;
            std::array<QRVDualCompressor, numBands> together, alone;
            std::array<std::vector<float>, numBands> lefts, rights, aloneLefts, aloneRights;

            auto settingsFor = [&row] (int band, bool second) {
                QRVBandSettings s;
                s.attack = 0.001f * (float) (band + 1);
                s.release = 0.03f + 0.01f * (float) band;
                s.upwardThreshold = -44.0f + (float) band;
                s.upwardRatio = 3.0f;
                // In the second record only band 2 differs: its threshold goes from -24 to -12 dB
                // and its link from 0.4 to 0.9. The other bands get the same values again.
                s.downwardThreshold = (second && band == 2) ? -12.0f : -26.0f + (float) band;
                s.downwardRatio = 8.0f;
                // The knees repeat as 0, 4 and 8 dB and the links as 0, 0.2, 0.4 and 0.6, so
                // neighbouring bands need different cases at the same time.
                s.kneeWidth = (float) (band % 3) * 4.0f;
                s.stereoLink = (second && band == 2) ? 0.9f : 0.2f * (float) (band % 4);
                // Band 5 sits inside the fade range between -72 and -60 dB, so the fading gain is
                // covered too.
                s.gainDb = band == 5 ? -70.0f : 1.5f * (float) band;
                s.upwardRange = 24.0f;
                s.bypassed = band == row.bypassedBand;
                return s;
            };

            for (int b = 0; b < numBands; ++b)
            {
                for (auto* c : { &together[(size_t) b], &alone[(size_t) b] })
                {
                    c->setOutputGainFadeRange (-72.0f, -60.0f);
                    c->prepare (48000.0f, 512.0f);
                    c->applySettings (settingsFor (b, false), true);
                }

                // Levels differ between the bands (0.5 for band 0, about 0.083 for band 5), so
                // samples or state mixed up between bands would show.
                lefts[(size_t) b] = DspTestHelpers::noise (length, 0.5f / (float) (b + 1), (unsigned) (40 + b));
                rights[(size_t) b] = DspTestHelpers::noise (length, 0.3f, (unsigned) (50 + b));
                aloneLefts[(size_t) b] = lefts[(size_t) b];
                aloneRights[(size_t) b] = rights[(size_t) b];
            }

            std::array<QRVDualCompressor*, numBands> compressors {};
            std::array<float*, numBands> l {}, r {};

            for (int start = 0, block = 0, changed = 0; start < length; ++block)
            {
                const auto n = std::min (row.blockSizes[(size_t) block % row.blockSizes.size()], length - start);

                // Once, at the first block from a third of the way in.
                if (! changed && start >= length / 3)
                {
                    changed = 1;

                    for (int b = 0; b < numBands; ++b)
                        for (auto* c : { &together[(size_t) b], &alone[(size_t) b] })
                            c->applySettings (settingsFor (b, true), false);
                }

                for (int b = 0; b < numBands; ++b)
                {
                    // The pointer lists are filled again for every block because the sample
                    // pointers move on with start.
                    compressors[(size_t) b] = &together[(size_t) b];
                    l[(size_t) b] = lefts[(size_t) b].data() + start;
                    r[(size_t) b] = rights[(size_t) b].data() + start;
                    alone[(size_t) b].process (aloneLefts[(size_t) b].data() + start,
                                               aloneRights[(size_t) b].data() + start,
                                               n);
                }

                // The bands are processed in place, each through its own pair of pointers; the
                // list order ties a compressor to its samples.
                QRVDualCompressor::processSideBySide (compressors.data(), l.data(), r.data(), numBands, n);
                start += n;
            }

            for (int b = 0; b < numBands; ++b)
            {
                SCOPED_TRACE (b);
                EXPECT_EQ (bitsOf (lefts[(size_t) b]), bitsOf (aloneLefts[(size_t) b]));
                EXPECT_EQ (bitsOf (rights[(size_t) b]), bitsOf (aloneRights[(size_t) b]));
                // Equal samples do not prove equal state, for example in the bypassed band, so
                // gains, a peak and a glided threshold are compared as well.
                EXPECT_EQ (together[(size_t) b].getDownward().getGainDb (1),
                           alone[(size_t) b].getDownward().getGainDb (1));
                EXPECT_EQ (together[(size_t) b].getUpward().getGainDb (0), alone[(size_t) b].getUpward().getGainDb (0));
                EXPECT_EQ (together[(size_t) b].getUpward().getFollower (0).peak,
                           alone[(size_t) b].getUpward().getFollower (0).peak);
                EXPECT_EQ (together[(size_t) b].getDownward().getThreshold(),
                           alone[(size_t) b].getDownward().getThreshold());
            }
        }
    });
}

// The same run is done twice, first with the instructions normally chosen and then with the
// portable ones, and the outputs must be equal.
TEST (QRVDualCompressor, PortableInstructionsGiveTheSameBits)
{
    // Linked and unlinked, with and without a knee, with a ramp half-way; blocks of 100 leave
    // tails shorter than a vector.
    for (const auto link : { 1.0f, 0.35f })
    {
        std::vector<float> results[2][2];

        for (int run = 0; run < 2; ++run)
        {
            // The optional lets only the second run switch to portable instructions. It is
            // declared inside the loop body, so its scope ends with the run and the next link
            // value starts with the normal choice again.
            std::optional<DspTestHelpers::ScopedPortableInstructions> portable;

            if (run == 1)
                portable.emplace();

            QRVDualCompressor compressor;
            compressor.prepare (44100.0f, 512.0f);
            QRVBandSettings s;
            s.stereoLink = link;
            s.downwardRatio = 6.0f;
            s.upwardRatio = 2.0f;
            // Link 1 goes with a knee of 9 dB and link 0.35 with a hard knee, so two passes cover
            // both cases of each.
            s.kneeWidth = link < 1.0f ? 0.0f : 9.0f;
            compressor.applySettings (s, true);

            // Fixed seeds give both runs the same input, which is why no copy has to be kept.
            auto left = DspTestHelpers::noise (6000, 0.7f, 61), right = DspTestHelpers::noise (6000, 0.2f, 62);

            for (int start = 0; start < 6000; start += 100)
            {
                // Sample 3000 is a block start (30 * 100), so the change is met exactly once. The
                // link glides from 1 to 0 or from 0.35 to 0.65.
                if (start == 3000)
                {
                    s.downwardThreshold = -40.0f;
                    s.stereoLink = 1.0f - link;
                    compressor.applySettings (s, false);
                }

                compressor.process (left.data() + start, right.data() + start, 100);
            }

            results[run][0] = left;
            results[run][1] = right;
        }

        EXPECT_EQ (results[0][0], results[1][0]) << link;
        EXPECT_EQ (results[0][1], results[1][1]) << link;
    }
}
