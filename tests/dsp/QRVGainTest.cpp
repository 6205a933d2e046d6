/*
 * Sets a gain in decibels, advances it and checks the linear gain that results. A new setting
 * reaches the linear gain only through advance, so each test calls it before reading. The cases
 * cover the fade to silence at the bottom of the range, the ramp length and non-finite settings.
 */
#include "dsp/QRVGain.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    /** A gain as the band compressors build it, set to db and settled. */
    float settledBandGain (float db)
    {
        QRVGain gain;
        gain.setFadeRange (-72.0f, -60.0f);
        gain.prepare (44100.0f, 512.0f);
        gain.setGainDecibels (db, true);
        gain.advance();
        return gain.getLinearGain();
    }
}

TEST (QRVGain, BandGainLawFadesLinearlyInDecibelsToExactSilence)
{
    EXPECT_FLOAT_EQ (settledBandGain (0.0f), 1.0f);
    EXPECT_FLOAT_EQ (settledBandGain (15.0f), std::pow (10.0f, 0.75f));
    EXPECT_FLOAT_EQ (settledBandGain (-60.0f), 0.001f);
    // Halfway through the fade range, (-66 + 72) / 12 = 0.5, which scales the plain gain of -66
    // dB.
    EXPECT_FLOAT_EQ (settledBandGain (-66.0f), std::pow (10.0f, -3.3f) * 0.5f);
    EXPECT_EQ (settledBandGain (-72.0f), 0.0f);
}

TEST (QRVGain, StandaloneDefaultsReachSilenceAtMinusSixty)
{
    QRVGain gain;
    gain.prepare (48000.0f, 512.0f);
    gain.setGainDecibels (-54.0f, true);
    gain.advance();
    // Six decibels above silence the fade factor is again 0.5.
    EXPECT_FLOAT_EQ (gain.getLinearGain(), std::pow (10.0f, -2.7f) * 0.5f);

    gain.setGainDecibels (-60.0f, true);
    gain.advance();
    EXPECT_EQ (gain.getLinearGain(), 0.0f);
}

TEST (QRVGain, RampRunsForRampStepsAndIsNotRestartedByTheSameTarget)
{
    QRVGain gain;
    gain.prepare (44100.0f, 512.0f);
    gain.setGainDecibels (0.0f, true);
    gain.advance();

    gain.setGainDecibels (-12.0f, false);
    gain.advance();
    EXPECT_TRUE (gain.needsAdvance());

    // Counts the advance already made above.
    int advances = 1;

    while (gain.needsAdvance())
    {
        // Sets the same target in mid-ramp. A restart would push the count well past 255.
        if (advances == 100)
            gain.setGainDecibels (-12.0f, false);

        gain.advance();
        ++advances;
    }

    EXPECT_EQ (advances, 255);
    EXPECT_EQ (gain.getAppliedDecibels(), -12.0f);
    EXPECT_FLOAT_EQ (gain.getLinearGain(), std::pow (10.0f, -0.6f));
}

TEST (QRVGain, NonFiniteDecibelsKeepTheLastGain)
{
    QRVGain gain;
    gain.prepare (44100.0f, 512.0f);
    gain.setGainDecibels (-6.0f, true);
    gain.advance();
    const auto before = gain.getLinearGain();

    gain.setGainDecibels (std::numeric_limits<float>::quiet_NaN(), false);
    gain.setGainDecibels (std::numeric_limits<float>::infinity(), true);

    // Longer than a ramp, so a wrongly accepted target would have arrived.
    for (int i = 0; i < 300; ++i)
        gain.advance();

    EXPECT_EQ (gain.getLinearGain(), before);
}
