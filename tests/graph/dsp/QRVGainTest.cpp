/*
 * Sets a gain in decibels through setSmoothedParameter, steps it with advance and reads the
 * resulting factor from linearGain. Between fadeStartDb and silenceDb the factor is scaled by a
 * further weight that falls linearly to exactly zero. A target that is not immediate is reached
 * over a fixed number of advances, and a non-finite one is ignored.
 */
#include "graph/dsp/QRVGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    /** A gain as the band compressors build it, set to db and settled. */
    float settledBandGain (float db)
    {
        QRVGain gain;
        gain.silenceDb = -72.0f;
        gain.fadeStartDb = -60.0f;
        gain.prepare (44100.0f, 512.0f);
        gain.setSmoothedParameter (0, db, true);
        gain.advance();
        return gain.linearGain;
    }
}

TEST (QRVGain, BandGainLawFadesLinearlyInDecibelsToExactSilence)
{
    EXPECT_FLOAT_EQ (settledBandGain (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (settledBandGain (15.0f), std::pow (10.0f, 0.75f));
    EXPECT_FLOAT_EQ (settledBandGain (-60.0f), 0.001f);
    // -66 lies halfway between -60 and -72, so the weight is 0.5 on top of 10^(-66/20) = 10^-3.3.
    EXPECT_FLOAT_EQ (settledBandGain (-66.0f), std::pow (10.0f, -3.3f) * 0.5f);
    EXPECT_EQ (settledBandGain (-72.0f), 0.0f);
}

TEST (QRVGain, StandaloneDefaultsReachSilenceAtMinusSixty)
{
    QRVGain gain;
    gain.prepare (48000.0f, 512.0f);
    gain.setSmoothedParameter (0, -54.0f, true);
    gain.advance();
    // With silence at -60 dB, a weight of one half at -54 dB means that the default fade starts at
    // -48 dB.
    EXPECT_FLOAT_EQ (gain.linearGain, std::pow (10.0f, -2.7f) * 0.5f);

    gain.setSmoothedParameter (0, -60.0f, true);
    gain.advance();
    EXPECT_EQ (gain.linearGain, 0.0f);
}

TEST (QRVGain, RampRunsForRampStepsAndIsNotRestartedByTheSameTarget)
{
    QRVGain gain;
    gain.prepare (44100.0f, 512.0f);
    gain.setSmoothedParameter (0, 0.0f, true);
    gain.advance();

    gain.setSmoothedParameter (0, -12.0f, false);
    gain.advance();
    EXPECT_TRUE (gain.isSmoothing);

    int advances = 1;

    while (gain.isSmoothing)
    {
        // Sends the same target again in mid-ramp; a restart would bring the count to 100 + 255 =
        // 355.
        if (advances == 100)
            gain.setSmoothedParameter (0, -12.0f, false);

        gain.advance();
        ++advances;
    }

    EXPECT_EQ (advances, 255);
    EXPECT_EQ (gain.appliedDb, -12.0f);
    EXPECT_FLOAT_EQ (gain.linearGain, std::pow (10.0f, -0.6f));
}

TEST (QRVGain, NonFiniteDecibelsKeepTheLastGain)
{
    QRVGain gain;
    gain.prepare (44100.0f, 512.0f);
    gain.setSmoothedParameter (0, -6.0f, true);
    gain.advance();
    const auto before = gain.linearGain;

    gain.setSmoothedParameter (0, std::numeric_limits<float>::quiet_NaN(), false);
    gain.setSmoothedParameter (0, std::numeric_limits<float>::infinity(), true);

    // More advances than the 255 of a full ramp, so a change started by either call would have
    // shown by now.
    for (int i = 0; i < 300; ++i)
        gain.advance();

    EXPECT_EQ (gain.linearGain, before);
}
