/*
 * Drives an envelope follower one sample at a time and checks how times in seconds become
 * smoothing coefficients and how each mode uses them. Times reach it either through setTimes, with
 * the sample rate assigned directly, or through prepare followed by setParameters. The two routes
 * differ in how the summed mode forms its release. The other tests cover peak decay, the decibel
 * floor and non-finite input.
 */
#include "dsp/QRVEnvelopeFollower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST (QRVEnvelopeFollower, CoefficientsFollowTheTimesInSamples)
{
    QRVEnvelopeFollower follower { -1.0f, QRVEnvelopeFollower::smoothedPeak };
    follower.sampleRate = 48000.0f;
    follower.setTimes (0.005f, 0.05f);

    // 240 samples, which gives a coefficient of exp(-1/240), about 0.9958. The comparisons are
    // exact, so the follower has to evaluate the same float expression.
    EXPECT_EQ (follower.attackSamples, 48000.0f * 0.005f);
    EXPECT_EQ (follower.attackCoefficient, std::exp (-1.0f / (48000.0f * 0.005f)));
    EXPECT_EQ (follower.releaseCoefficient, std::exp (-1.0f / (48000.0f * 0.05f)));

    // Zero and negative times both give a coefficient of 0, which means no smoothing, and keep a
    // zero out of the division.
    follower.setTimes (0.0f, -1.0f);
    EXPECT_EQ (follower.attackCoefficient, 0.0f);
    EXPECT_EQ (follower.releaseCoefficient, 0.0f);
}

TEST (QRVEnvelopeFollower, UnchangedTimesAreNotRecomputed)
{
    QRVEnvelopeFollower follower { -1.0f, QRVEnvelopeFollower::smoothedPeak };
    follower.sampleRate = 44100.0f;
    follower.setTimes (0.01f, 0.1f);

    // Planted values that no calculation from these times would give. They survive only if
    // setTimes skips its work when both times are unchanged.
    follower.attackCoefficient = 0.125f;
    follower.releaseCoefficient = 0.25f;
    follower.setTimes (0.01f, 0.1f);

    EXPECT_EQ (follower.attackCoefficient, 0.125f);
    EXPECT_EQ (follower.releaseCoefficient, 0.25f);
}

TEST (QRVEnvelopeFollower, ModeOneReleaseIncludesTheAttackWhenTheAttackChanged)
{
    QRVEnvelopeFollower follower { -1.0f, QRVEnvelopeFollower::attackReleaseSummed };
    follower.sampleRate = 1000.0f;
    follower.setTimes (0.01f, 0.1f);
    EXPECT_EQ (follower.releaseSamples, 1000.0f * (0.01f + 0.1f));

    // Only the release changes here, so the attack is not added: 200 samples, not 210. The first
    // call changed both and gave 110.
    follower.setTimes (0.01f, 0.2f);
    EXPECT_EQ (follower.releaseSamples, 1000.0f * 0.2f);
}

TEST (QRVEnvelopeFollower, SmoothedPeakJumpsUpAndDecaysWithTheRelease)
{
    QRVEnvelopeFollower follower { -1.0f, QRVEnvelopeFollower::smoothedPeak };
    follower.sampleRate = 1000.0f;
    follower.setTimes (0.0f, 0.01f);
    const auto r = follower.releaseCoefficient;

    // The magnitude is followed, and a zero attack takes it over at once. With a release of 10
    // samples r is about 0.905, so the next two outputs are near 1.81 and 1.64.
    EXPECT_EQ (follower.process (-2.0f), 2.0f);
    EXPECT_FLOAT_EQ (follower.process (0.0f), 2.0f * r);
    EXPECT_FLOAT_EQ (follower.process (0.0f), 2.0f * r * r);
    EXPECT_EQ (follower.process (3.0f), 3.0f);
}

TEST (QRVEnvelopeFollower, DecibelOutputIsFlooredAtMinusOneHundred)
{
    QRVEnvelopeFollower follower { -1.0f, QRVEnvelopeFollower::attackRelease };
    follower.decibelOutput = true;
    // Silence has no finite level in dB, so the floor stands in for it. The last input would be
    // -140 dB and is raised to the same floor.
    EXPECT_EQ (follower.process (0.0f), -100.0f);
    EXPECT_FLOAT_EQ (follower.process (0.1f), -20.0f);
    EXPECT_EQ (follower.process (1.0e-7f), -100.0f);
}

TEST (QRVEnvelopeFollower, NonFiniteInputCountsAsSilence)
{
    QRVEnvelopeFollower follower { -1.0f, QRVEnvelopeFollower::smoothedPeak };
    follower.sampleRate = 1000.0f;
    follower.setTimes (0.0f, 0.01f);
    follower.process (0.5f);

    // The copy starts from the same envelope and is fed zeros, so exact equality shows that a bad
    // sample decays the state like silence.
    QRVEnvelopeFollower twin = follower;
    EXPECT_EQ (follower.process (std::numeric_limits<float>::quiet_NaN()), twin.process (0.0f));
    EXPECT_EQ (follower.process (std::numeric_limits<float>::infinity()), twin.process (0.0f));

    // Taken literally, an infinite release would give exp(0) = 1 and hold a peak for ever. The
    // coefficients must instead remain those of 0 and 0.01 seconds.
    follower.setTimes (std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity());
    EXPECT_EQ (follower.attackCoefficient, twin.attackCoefficient);
    EXPECT_EQ (follower.releaseCoefficient, twin.releaseCoefficient);
}

TEST (QRVEnvelopeFollower, FrameSteppedPeakHoldDecaysByTheReleaseCoefficient)
{
    // The pad animation's use: mode 2 at 1000 steps per second, times divided by the frame interval.
    QRVEnvelopeFollower follower;
    follower.prepare (1000.0f);
    follower.setParameters (QRVEnvelopeFollower::peakHold, 0.0f, 0.05f / 17.0f, false);

    EXPECT_EQ (follower.attackCoefficient, 0.0f);
    // The release is about 2.94 steps, and exp(-0.34) is about 0.7118.
    EXPECT_NEAR (follower.releaseCoefficient, 0.7118f, 1.0e-4f);
    EXPECT_EQ (follower.process (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (follower.process (0.0f), follower.releaseCoefficient);

    // A new rate clears the state and, with the same seconds, recomputes the coefficients.
    follower.prepare (2000.0f);
    // Read before setParameters runs, so the cleared state is due to prepare alone.
    EXPECT_EQ (follower.process (0.0f), 0.0f);
    follower.setParameters (QRVEnvelopeFollower::peakHold, 0.0f, 0.05f / 17.0f, false);
    EXPECT_NEAR (follower.releaseCoefficient, std::exp (-1.0f / (2000.0f * 0.05f / 17.0f)), 1.0e-6f);
}

TEST (QRVEnvelopeFollower, SetParametersModeOneReleaseIncludesAnyPositiveAttack)
{
    QRVEnvelopeFollower follower;
    follower.prepare (1000.0f);
    follower.setParameters (QRVEnvelopeFollower::attackReleaseSummed, 0.01f, 0.1f, true);
    EXPECT_EQ (follower.releaseSamples, 1000.0f * (0.01f + 0.1f));

    // The attack is unchanged, yet it is added again: 210 samples, where setTimes would give 200.
    follower.setParameters (QRVEnvelopeFollower::attackReleaseSummed, 0.01f, 0.2f, true);
    EXPECT_EQ (follower.releaseSamples, 1000.0f * (0.01f + 0.2f));
    EXPECT_EQ (follower.process (1.0e-6f), -100.0f);
}
