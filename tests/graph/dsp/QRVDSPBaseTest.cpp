/*
 * Checks that 44100 Hz gives a ramp of 255 steps.
 */
#include <graph/dsp/QRVDSPBase.h>
#include <graph/dsp/QRVGain.h>

#include <gtest/gtest.h>

TEST (QRVDSPBase, RampLengthFollowsSampleRate)
{
    EXPECT_EQ (computeRampSteps (44100.0f), 255);
}
