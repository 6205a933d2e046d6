/*
 * Checks how a sample rate becomes a ramp length in steps, and how a smoother travels from its
 * current value to a new target. A block's prepare() puts its smoothers at 1 and fixes the ramp
 * length; setSmoothedParameter() then gives a target, its last argument choosing a jump (true) or
 * a ramp (false). The cases pull getNextValue() one step at a time and compare the values, or the
 * number of steps until isSmoothing() turns false, with expected figures.
 */
#include "dsp/QRVDSPBase.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    /** A block that hands out its smoothers, as a derived block uses them. */
    template <int N>
    struct SmoothedBlock : QRVDSPBase<N>
    {
        using QRVDSPBase<N>::smoothers;
        using QRVDSPBase<N>::setSmoothedParameter;
    };
}

// The rows pin the factor to a narrow band: 96000 Hz needs at least 557 / 96000, about 0.005802,
// and 44100 Hz must stay below 256 / 44100, about 0.005805. Rounding to the nearest step could not
// satisfy both.
TEST (QRVDSPBase, RampLengthIsTheFloatFactorTimesTheRateFloored)
{
    const struct
    {
        float rate;
        int steps;
        // clang-format off
    } cases[] = {
        { 44100.0f, 255 },
        { 48000.0f, 278 },
        { 88200.0f, 511 },
        { 96000.0f, 557 },
        { 192000.0f, 1114 },
    };
    // clang-format on

    for (const auto& c : cases)
        EXPECT_EQ (computeRampSteps (c.rate), c.steps) << c.rate;
}

// At 5.0e11 the product is about 2.9e9, above the largest int, and converting such a float or a
// NaN to int is undefined in C++. Oversized ramps therefore stop at the largest int, while NaN,
// zero and negative rates give no steps.
TEST (QRVDSPBase, RampLengthStaysAnIntForRatesFarBeyondAudio)
{
    const struct
    {
        float rate;
        int steps;
        // clang-format off
    } cases[] = {
        { 5.0e11f, std::numeric_limits<int>::max() },
        { FLT_MAX, std::numeric_limits<int>::max() },
        { std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max() },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { 0.0f, 0 },
        { -48000.0f, 0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        EXPECT_EQ (computeRampSteps (c.rate), c.steps) << c.rate;

        // Prepared with such a rate, a block still ramps to its target and never past it.
        SmoothedBlock<1> block;
        block.prepare (c.rate, 256.0f);
        block.setSmoothedParameter (0, 0.5f, false);
        const auto value = block.smoothers[0].getNextValue();
        // The range admits both extremes: the longest ramp barely leaves 1, and one without steps
        // may already stand at 0.5. A NaN fails both comparisons, so it is caught too.
        EXPECT_TRUE (value >= 0.5f && value <= 1.0f) << c.rate << ": " << value;
    }
}

TEST (QRVDSPBase, PrepareLeavesEverySmootherAtOneWithoutARamp)
{
    SmoothedBlock<3> block;
    // Values set before prepare() must not survive it: 7 and -3 are dropped, and the
    // multiplicative smoother stands at 1 like the linear ones.
    block.smoothers[1].isMultiplicative = true;
    block.setSmoothedParameter (0, 7.0f, true);
    block.setSmoothedParameter (2, -3.0f, true);

    block.prepare (48000.0f, 256.0f);

    EXPECT_TRUE (block.hasBeenPrepared());
    EXPECT_FLOAT_EQ (block.getNyquist(), 24000.0f);

    for (auto& s : block.smoothers)
    {
        EXPECT_FALSE (s.isSmoothing());
        EXPECT_EQ (s.getNextValue(), 1.0f);
    }

    // The new ramp length applies to the next change.
    block.setSmoothedParameter (0, 2.0f, false);
    int steps = 0;

    while (block.smoothers[0].isSmoothing())
    {
        block.smoothers[0].getNextValue();
        ++steps;
    }

    EXPECT_EQ (steps, 278);
}

TEST (QRVDSPBase, LinearRampLandsExactlyOnTheTarget)
{
    SmoothedBlock<1> block;
    block.prepare (44100.0f, 512.0f);
    block.setSmoothedParameter (0, 0.3f, false);

    const auto step = (0.3f - 1.0f) / 255.0f;
    float previous = 1.0f;

    for (int i = 1; i <= 255; ++i)
    {
        const auto v = block.smoothers[0].getNextValue();

        // The last step is exempt from the size check because it lands on the target itself,
        // taking up the rounding gathered by the 254 steps before it.
        if (i < 255)
        {
            EXPECT_NEAR (v - previous, step, 1.0e-6f) << i;
        }

        previous = v;
    }

    EXPECT_EQ (previous, 0.3f);
    EXPECT_FALSE (block.smoothers[0].isSmoothing());
}

TEST (QRVDSPBase, MultiplicativeRampKeepsAConstantRatio)
{
    SmoothedBlock<1> block;
    // The flag is set before prepare() and has to outlast it. A linear ramp from 1000 to 2000
    // would open with a ratio near 1.0039, against the expected 1.0027, far outside the tolerance.
    block.smoothers[0].isMultiplicative = true;
    block.prepare (44100.0f, 512.0f);
    block.setSmoothedParameter (0, 1000.0f, true);
    block.setSmoothedParameter (0, 2000.0f, false);

    const auto ratio = std::pow (2.0, 1.0 / 255.0);
    double previous = 1000.0;

    for (int i = 1; i < 255; ++i)
    {
        const double v = block.smoothers[0].getNextValue();
        EXPECT_NEAR (v / previous, ratio, 1.0e-5) << i;
        previous = v;
    }

    EXPECT_EQ (block.smoothers[0].getNextValue(), 2000.0f);
}

TEST (QRVDSPBase, ARepeatedTargetDoesNotRestartTheRamp)
{
    SmoothedBlock<1> block;
    block.prepare (44100.0f, 512.0f);
    block.setSmoothedParameter (0, 5.0f, false);

    for (int i = 0; i < 100; ++i)
        block.smoothers[0].getNextValue();

    const auto midRamp = block.smoothers[0].getCurrentValue();

    // Exactly equal, and equal within float rounding: neither restarts the ramp.
    block.setSmoothedParameter (0, 5.0f, false);
    // The next float after 5 is about 4.8e-7 away, within 5 * FLT_EPSILON, about 6.0e-7. The
    // stored target stays exactly 5 and does not take the neighbour's value.
    block.setSmoothedParameter (0, std::nextafter (5.0f, 6.0f), false);

    EXPECT_EQ (block.smoothers[0].getCurrentValue(), midRamp);
    EXPECT_EQ (block.smoothers[0].getTargetValue(), 5.0f);

    int remaining = 0;

    while (block.smoothers[0].isSmoothing())
    {
        block.smoothers[0].getNextValue();
        ++remaining;
    }

    // 255 steps less the 100 already taken; a restarted ramp would need 255 again.
    EXPECT_EQ (remaining, 155);
}

TEST (QRVDSPBase, NearEqualityFollowsTheRelativeAndAbsoluteRule)
{
    EXPECT_TRUE (QRVDSPSmoother::isApproximatelyEqual (1.0f, 1.0f + FLT_EPSILON));
    EXPECT_FALSE (QRVDSPSmoother::isApproximatelyEqual (1.0f, 1.0f + 2.0f * FLT_EPSILON));
    EXPECT_TRUE (QRVDSPSmoother::isApproximatelyEqual (0.0f, FLT_MIN));
    EXPECT_FALSE (QRVDSPSmoother::isApproximatelyEqual (0.0f, 2.0f * FLT_MIN));

    // Infinity minus infinity is NaN, so equal infinities need a direct comparison, and a
    // tolerance scaled by infinity would wrongly accept FLT_MAX.
    const auto inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE (QRVDSPSmoother::isApproximatelyEqual (inf, inf));
    EXPECT_FALSE (QRVDSPSmoother::isApproximatelyEqual (inf, FLT_MAX));
}

TEST (QRVDSPBase, ImmediateOrDisabledSmoothingJumps)
{
    SmoothedBlock<1> block;
    block.prepare (44100.0f, 512.0f);

    block.setSmoothedParameter (0, 4.0f, true);
    EXPECT_FALSE (block.smoothers[0].isSmoothing());
    EXPECT_EQ (block.smoothers[0].getCurrentValue(), 4.0f);

    // With smoothing disabled, even a call that asks for a ramp jumps.
    block.setSmoothingEnabled (false);
    block.setSmoothedParameter (0, 8.0f, false);
    EXPECT_FALSE (block.smoothers[0].isSmoothing());
    EXPECT_EQ (block.smoothers[0].getCurrentValue(), 8.0f);
}

TEST (QRVDSPBase, NonFiniteParameterValuesAreIgnored)
{
    SmoothedBlock<2> block;
    block.smoothers[1].isMultiplicative = true;
    block.prepare (44100.0f, 512.0f);
    block.setSmoothedParameter (0, 3.0f, true);
    block.setSmoothedParameter (1, 3.0f, true);

    // Both the ramp and the jump path must reject the value, for a linear and a multiplicative
    // smoother, leaving 3 in place with no ramp begun.
    for (auto bad : { std::numeric_limits<float>::quiet_NaN(),
                      std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity() })
    {
        for (int i = 0; i < 2; ++i)
        {
            block.setSmoothedParameter (i, bad, false);
            block.setSmoothedParameter (i, bad, true);
            EXPECT_EQ (block.smoothers[(size_t) i].getNextValue(), 3.0f);
            EXPECT_FALSE (block.smoothers[(size_t) i].isSmoothing());
        }
    }
}
