/*
 * Feeds constant or scripted samples to a stereo gain computer and compares the gain changes in dB
 * that it returns with an independent reference curve or with worked numbers. The static tests
 * build a computer with zero attack and release, so one sample is enough to read the curve at a
 * level. The timed tests recompute the follower's recursion beside it from the coefficients it
 * exposes. The rest cover stereo linking, gliding settings, odd modes, non-finite samples and the
 * record of settled parameters. In all of them prepare comes before configure.
 */
#include "dsp/QRVDynamicsHQ.h"

#include "tests/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    struct Curve
    {
        // Initialised by position throughout: mode, threshold, ratio, knee, range. The order
        // matters because configure takes the range before the knee, and both are plain floats
        // that swap without a compile error.
        QRVDynamicsHQ::Mode mode;
        float threshold, ratio, kneeWidth, range;
    };

    /** The textbook soft-knee curve (full knee width W), as a gain change in dB. */
    double referenceGainChange (const Curve& c, double x)
    {
        // Twice the distance from the threshold, so comparing it with W tests half a knee width on
        // either side. With T = -24 and W = 6, a level of -21 gives 6, the upper edge of the knee.
        const double T = c.threshold, R = c.ratio, W = c.kneeWidth;
        const auto overshoot = 2.0 * (x - T);

        if (c.mode == QRVDynamicsHQ::downward)
        {
            // The test for W > 0 keeps a hard knee away from the division by W. At the threshold
            // with R = 4 and W = 6 the result is -0.75 * 9 / 12 = -0.5625 dB.
            if (W > 0.0 && std::abs (overshoot) <= W)
                return (1.0 / R - 1.0) * std::pow (x - T + W / 2.0, 2.0) / (2.0 * W);

            return overshoot > W ? (T + (x - T) / R) - x : 0.0;
        }

        // Upward mode mirrors the curve: the change is positive below the threshold and 0 above
        // the knee. At the threshold with R = 4 and W = 6 it is -0.75 * 9 / -12 = +0.5625 dB.
        double change = 0.0;

        if (W > 0.0 && std::abs (overshoot) <= W)
            change = (1.0 / R - 1.0) * std::pow (x - T - W / 2.0, 2.0) / (-2.0 * W);
        else if (overshoot < -W)
            change = (T + (x - T) / R) - x;

        // Only upward mode uses the range. With T = -36 and R = 4, a level of -90 asks for 40.5 dB
        // of boost and a range of 24 limits it to 24.
        return std::min ((double) c.range, change);
    }

    /** A gain computer that follows its static curve without delay (attack and release 0). */
    QRVDynamicsHQ makeInstant (const Curve& c, float link = 1.0f, float rate = 48000.0f)
    {
        QRVDynamicsHQ computer;
        // Has to precede configure, since preparing puts every smoother back to 1 and would
        // discard the settings. The final true makes the settings apply at once, without a ramp.
        computer.prepare (rate, 512.0f);
        computer.configure (c.mode, 0.0f, 0.0f, c.threshold, c.ratio, link, c.range, c.kneeWidth, true);
        return computer;
    }

    // Runs one sample at the given level and returns its gain change in dB. The right channel gets
    // the inverted sample, so equal gains also show that the sign plays no part in the level.
    float gainForLevel (QRVDynamicsHQ& computer, float levelDb)
    {
        const auto amplitude = DspTestHelpers::dbToGain (levelDb);
        float left, right;
        computer.process (amplitude, -amplitude, left, right);
        EXPECT_EQ (left, right);
        return left;
    }
}

TEST (QRVDynamicsHQ, StaticCurvesMatchTheSoftKneeCurveUpwardAndDownward)
{
    const Curve curves[] = {
        { QRVDynamicsHQ::downward, -24.0f, 4.0f, 0.0f, 0.0f },
        { QRVDynamicsHQ::downward, -24.0f, 4.0f, 6.0f, 0.0f },
        { QRVDynamicsHQ::downward, -20.0f, 8.0f, 12.0f, 0.0f },
        { QRVDynamicsHQ::downward, -30.0f, 128.0f, 2.25f, 0.0f },
        { QRVDynamicsHQ::upward, -36.0f, 4.0f, 0.0f, 24.0f },
        { QRVDynamicsHQ::upward, -36.0f, 4.0f, 6.0f, 24.0f },
        { QRVDynamicsHQ::upward, -30.0f, 2.0f, 10.0f, 12.0f },
        { QRVDynamicsHQ::upward, -48.0f, 16.0f, 24.0f, 48.0f },
    };

    for (const auto& c : curves)
    {
        auto computer = makeInstant (c);

        // Steps of 0.25 are exact in binary, so the counter does not drift and the last level is
        // exactly 6. One computer serves the whole sweep because zero times leave no trace of the
        // previous level.
        for (float level = -90.0f; level <= 6.0f; level += 0.25f)
            EXPECT_NEAR (gainForLevel (computer, level), referenceGainChange (c, level), 2.0e-3)
                << "mode " << c.mode << " threshold " << c.threshold << " knee " << c.kneeWidth << " level " << level;
    }
}

TEST (QRVDynamicsHQ, DownwardWorkedExamples)
{
    auto hard = makeInstant ({ QRVDynamicsHQ::downward, -24.0f, 4.0f, 0.0f, 0.0f });
    // The input is 12 dB over the threshold, and a ratio of 4 leaves 3 of them, hence 9 dB of
    // reduction.
    EXPECT_NEAR (gainForLevel (hard, -12.0f), -9.0f, 1.0e-4f);

    // The knee spans -27 to -21. It must start at zero reduction and meet the hard curve at its
    // upper edge, where 3 dB over becomes 0.75, a change of -2.25.
    auto soft = makeInstant ({ QRVDynamicsHQ::downward, -24.0f, 4.0f, 6.0f, 0.0f });
    EXPECT_NEAR (gainForLevel (soft, -24.0f), -0.5625f, 1.0e-4f);
    EXPECT_NEAR (gainForLevel (soft, -27.0f), 0.0f, 1.0e-4f);
    EXPECT_NEAR (gainForLevel (soft, -21.0f), -2.25f, 1.0e-4f);
}

TEST (QRVDynamicsHQ, UpwardBoostIsCappedAtTheRange)
{
    auto computer = makeInstant ({ QRVDynamicsHQ::upward, -36.0f, 4.0f, 0.0f, 24.0f });

    float left, right;
    // Digital silence has no finite level in dB, yet the boost must come out as exactly the range.
    // The later level of -30 lies above the threshold and must give exactly no boost.
    computer.process (0.0f, 0.0f, left, right);
    EXPECT_EQ (left, 24.0f);
    EXPECT_EQ (right, 24.0f);
    EXPECT_EQ (gainForLevel (computer, -30.0f), 0.0f);
}

TEST (QRVDynamicsHQ, StereoLinkDecidesWhatASilentChannelSees)
{
    const Curve down { QRVDynamicsHQ::downward, -24.0f, 4.0f, 0.0f, 0.0f };
    const Curve up { QRVDynamicsHQ::upward, -36.0f, 4.0f, 0.0f, 24.0f };
    const auto loud = DspTestHelpers::dbToGain (-12.0f);
    float left, right;

    // Fully linked, the silent channel is measured at the louder one's level and takes the same 9
    // dB of reduction.
    auto linked = makeInstant (down, 1.0f);
    linked.process (loud, 0.0f, left, right);
    EXPECT_NEAR (left, -9.0f, 1.0e-4f);
    EXPECT_EQ (right, left);

    auto independent = makeInstant (down, 0.0f);
    independent.process (loud, 0.0f, left, right);
    EXPECT_NEAR (left, -9.0f, 1.0e-4f);
    EXPECT_EQ (right, 0.0f);

    // Unlinked and upward, the two channels go to opposite extremes: the loud one is above the
    // threshold and gets nothing, the silent one gets the full range.
    auto independentUp = makeInstant (up, 0.0f);
    independentUp.process (loud, 0.0f, left, right);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 24.0f);

    // Half linked: each channel's level moves half way towards the louder one.
    auto halfLinked = makeInstant (down, 0.5f);
    halfLinked.process (loud, 0.0f, left, right);
    // The silent channel's amplitude rises to half the loud one, about -18.02 dB. That is 5.98 dB
    // over the threshold, so its gain change is close to -4.48 dB.
    const auto halfLevel = DspTestHelpers::toDecibels (loud * 0.5);
    EXPECT_NEAR (right, referenceGainChange (down, halfLevel), 1.0e-3);
}

TEST (QRVDynamicsHQ, UpwardBoostDropsOnTheLoudSampleAndReturnsWithTheRelease)
{
    QRVDynamicsHQ computer;
    computer.prepare (48000.0f, 512.0f);
    computer.configure (QRVDynamicsHQ::upward, 0.0f, 0.05f, -36.0f, 4.0f, 1.0f, 24.0f, 0.0f, true);

    float left, right;

    // One second of silence is 20 release times, enough for the boost to settle at the range.
    for (int i = 0; i < 48000; ++i)
        computer.process (0.0f, 0.0f, left, right);

    EXPECT_NEAR (left, 24.0f, 1.0e-3f);

    // An amplitude of 0.5 is about -6 dB, far above the threshold. With zero attack the boost must
    // vanish on this very sample, or the loud sample would be amplified.
    computer.process (0.5f, 0.5f, left, right);
    EXPECT_EQ (left, 0.0f);

    // Back in silence the distance from full boost decays by the release coefficient per sample.
    const auto r = computer.getFollower (0).releaseCoefficient;
    computer.process (0.0f, 0.0f, left, right);
    // The release lasts 2400 samples, so r is about 0.99958 and the first silent sample regains
    // only about 0.01 dB.
    EXPECT_NEAR (left, 24.0f - 24.0f * r, 1.0e-3f);
}

TEST (QRVDynamicsHQ, DownwardReductionAttacksAndReleasesWithTheFollowerTimes)
{
    QRVDynamicsHQ computer;
    computer.prepare (48000.0f, 512.0f);
    computer.configure (QRVDynamicsHQ::downward, 0.001f, 0.02f, -24.0f, 4.0f, 1.0f, 0.0f, 0.0f, true);

    const auto a = computer.getFollower (0).attackCoefficient;
    const auto r = computer.getFollower (0).releaseCoefficient;
    // The times become 48 and 960 samples at this rate.
    EXPECT_FLOAT_EQ (a, std::exp (-1.0f / 48.0f));
    EXPECT_FLOAT_EQ (r, std::exp (-1.0f / 960.0f));

    const auto loud = DspTestHelpers::dbToGain (-12.0f);
    float left = 0.0f, right;

    // Starting from no reduction, n samples cover 1 - a^n of the way to -9 dB. The first sample
    // gives about -0.19 dB.
    for (int n = 1; n <= 20; ++n)
    {
        computer.process (loud, loud, left, right);
        EXPECT_NEAR (left, -9.0 * (1.0 - std::pow ((double) a, n)), 1.0e-3) << n;
    }

    // More than 100 attack times, so the state is settled before the release is traced from
    // exactly 9 dB.
    for (int i = 0; i < 5000; ++i)
        computer.process (loud, loud, left, right);

    EXPECT_NEAR (left, -9.0f, 1.0e-3f);

    // The held peak decays by r per silent sample; the output follows it with the attack.
    double peak = 9.0, output = -left;

    for (int n = 1; n <= 50; ++n)
    {
        computer.process (0.0f, 0.0f, left, right);
        // The peak decays before the output reads it. Swapping these two steps would put the model
        // one sample behind.
        peak *= r;
        output = a * output + (1.0 - a) * peak;
        EXPECT_NEAR (-left, output, 1.0e-3) << n;
    }
}

TEST (QRVDynamicsHQ, SettingsGlideOverTheRampUnlessImmediate)
{
    auto computer = makeInstant ({ QRVDynamicsHQ::downward, -24.0f, 4.0f, 0.0f, 0.0f });
    computer.configure (QRVDynamicsHQ::downward, 0.0f, 0.0f, -12.0f, 4.0f, 1.0f, 0.0f, 0.0f, false);

    float previous = gainForLevel (computer, -6.0f);
    // With the old threshold the gain is -13.5 dB. One ramp step may move it only slightly,
    // whereas an immediate change would jump to -4.5.
    EXPECT_LT (previous, -13.4f);

    // With the call above this makes 278 samples, the full ramp at 48 kHz. The threshold only
    // rises, so the reduction may only shrink.
    for (int i = 1; i < 278; ++i)
    {
        const auto g = gainForLevel (computer, -6.0f);
        EXPECT_GE (g, previous);
        previous = g;
    }

    EXPECT_EQ (computer.getThreshold(), -12.0f);
    EXPECT_NEAR (previous, -4.5f, 1.0e-4f);
}

TEST (QRVDynamicsHQ, UnknownModeGivesZeroGains)
{
    auto computer = makeInstant ({ (QRVDynamicsHQ::Mode) 2, -24.0f, 4.0f, 0.0f, 24.0f });
    // Starting from 1 shows that the zeros were written by process and not simply left in place.
    float left = 1.0f, right = 1.0f;
    computer.process (0.9f, 0.0f, left, right);
    EXPECT_EQ (left, 0.0f);
    EXPECT_EQ (right, 0.0f);
}

TEST (QRVDynamicsHQ, NonFiniteSamplesAreMeasuredAsSilence)
{
    QRVDynamicsHQ computer, twin;

    // Both computers get the same settings. Non-zero times would carry a bad sample's effect into
    // later ones, and the half link would carry it into the right channel.
    for (auto* c : { &computer, &twin })
    {
        c->prepare (44100.0f, 512.0f);
        c->configure (QRVDynamicsHQ::downward, 0.002f, 0.05f, -24.0f, 4.0f, 0.5f, 0.0f, 6.0f, true);
    }

    const float bad[] = { std::numeric_limits<float>::quiet_NaN(),
                          std::numeric_limits<float>::infinity(),
                          -std::numeric_limits<float>::infinity() };

    for (int i = 0; i < 64; ++i)
    {
        const auto x = 0.5f * std::sin (0.1f * (float) i);
        const auto badIndex = (size_t) i % 3;
        // Every fifth sample is bad. As 5 and 3 share no factor, the index cycles through NaN and
        // both infinities.
        const auto isBad = i % 5 == 2;
        float l1, r1, l2, r2;
        computer.process (isBad ? bad[badIndex] : x, x, l1, r1);
        twin.process (isBad ? 0.0f : x, x, l2, r2);
        ASSERT_TRUE (std::isfinite (l1) && std::isfinite (r1));
        EXPECT_EQ (l1, l2);
        EXPECT_EQ (r1, r2);
    }
}

TEST (QRVDynamicsHQ, SettledParametersAreTheTargetsOnceEveryRampEndsAndFollowEachNewSetting)
{
    // The record is kept between blocks: every way a smoother can be set again must drop it.
    const auto expectSettled =
        [] (QRVDynamicsHQ& computer, float threshold, float ratio, float range, float knee, float link) {
            const auto* settled = computer.findSettledParameters();
            // A failed ASSERT leaves only this lambda. That is enough to avoid reading through a
            // null pointer, and the test then carries on.
            ASSERT_NE (settled, nullptr);
            EXPECT_EQ (settled->threshold, threshold);
            EXPECT_EQ (settled->ratio, ratio);
            EXPECT_EQ (settled->range, range);
            EXPECT_EQ (settled->kneeHalfWidth, knee);
            EXPECT_EQ (settled->link, link);
        };

    auto computer = makeInstant ({ QRVDynamicsHQ::upward, -30.0f, 2.0f, 6.0f, 12.0f }, 0.5f);
    expectSettled (computer, -30.0f, 2.0f, 12.0f, 3.0f, 0.5f);

    // A ramp of 278 steps at 48 kHz, taken in blocks.
    computer.configure (QRVDynamicsHQ::upward, 0.0f, 0.0f, -20.0f, 2.0f, 0.5f, 12.0f, 6.0f, false);
    float t[278], r[278], range[278], k[278], link[278];
    EXPECT_EQ (computer.findSettledParameters(), nullptr);
    // Stops one step short of the end, so the record must still be absent. The single step after
    // it completes the ramp.
    computer.fillParameters (t, r, range, k, link, 277);
    EXPECT_EQ (computer.findSettledParameters(), nullptr);
    computer.fillParameters (t, r, range, k, link, 1);
    expectSettled (computer, -20.0f, 2.0f, 12.0f, 3.0f, 0.5f);

    // The same ramp taken sample by sample.
    computer.configure (QRVDynamicsHQ::upward, 0.0f, 0.0f, -20.0f, 4.0f, 1.0f, 12.0f, 6.0f, false);
    float left, right;

    for (int i = 0; i < 278; ++i)
    {
        // Checked before each sample, so even ahead of the last step the record must be null. Here
        // the ratio and link are moving while the threshold is already at its target.
        EXPECT_EQ (computer.findSettledParameters(), nullptr) << i;
        computer.process (0.1f, 0.1f, left, right);
    }

    expectSettled (computer, -20.0f, 4.0f, 12.0f, 3.0f, 1.0f);

    // The working values a settled block leaves are those of a sample taken with these parameters.
    computer.setSettledWorkingValues (1.5f, 2.5f);
    EXPECT_EQ (computer.getThreshold(), -20.0f);
    EXPECT_EQ (computer.getRatio(), 4.0f);
    // The upper knee edge is the threshold plus half the knee width: -20 + 3.
    EXPECT_EQ (computer.getKneeHigh(), -17.0f);
    EXPECT_EQ (computer.getGainDb (1), 2.5f);

    // Preparing sets every smoother to stand at 1.
    computer.prepare (44100.0f, 512.0f);
    expectSettled (computer, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
}
