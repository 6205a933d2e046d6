/*
 * Tests small signal units: an offset table, a noise source with a colouring filter, a ring
 * modulator, a gain with selectable curves and a phase modulation input. Expected values come from
 * recursions or formulas computed in double, or from constants worked out by hand. Several tests
 * preset or read internal state, because a unit's smoothed values carry over between calls. A ramp
 * argument of 1 / count reaches the target at the end of the block, and 0 holds the current value.
 */
#include "toolkit/synth/GainCurve.h"
#include "toolkit/synth/NoiseGenerator.h"
#include "toolkit/synth/PhaseModulationInput.h"
#include "toolkit/synth/RingModulator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

TEST (DenormalGuard, EvenOffsetsArePositiveAndOddOnesSmallAndTheIndexCycles)
{
    DenormalGuard guard;
    guard.build();

    // Entries are used in pairs, an even one and the odd one after it. Within the checked bounds
    // their sum stays positive, at least about 6e-16.
    for (int i = 0; i < 16; i += 2)
    {
        EXPECT_GE (guard.guard[i], 1e-15f * 0.999f);
        EXPECT_LE (guard.guard[i], 1.5e-15f * 1.001f);
        EXPECT_GE (guard.guard[i + 1], -4e-16f * 1.001f);
        EXPECT_LE (guard.guard[i + 1], 1e-16f * 1.001f);
    }

    // Eight pairs fill the 16 entries, so the ninth call has to return to the start of the table.
    for (int call = 0; call < 9; ++call)
        EXPECT_EQ (guard.takePair(), guard.guard + (2 * call) % 16);
}

TEST (NoiseGenerator, PinkFilterMatchesItsRecursionInDoubleAndFallsAboutThreeDecibelsPerOctave)
{
    constexpr int n = 1 << 15;
    std::vector<float> impulse (n, 0.0f);
    impulse[0] = 1.0f;

    NoiseGenerator noise;
    noise.init();
    // Any non-zero choice is stored as 1, as the next check shows for 5.
    noise.setColoured (5);
    EXPECT_EQ (noise.coloured, 1);
    noise.colour (impulse.data(), n);
    EXPECT_FLOAT_EQ (impulse[0], 0.57735f);

    double s1 = 0, s2 = 0, s3 = 0;
    double lowBand = 0, highBand = 0;

    for (int i = 0; i < n; ++i)
    {
        const double x = i == 0 ? 1.0 : 0.0;
        // The reference runs the same filter in double. The new w has to use the three old states,
        // and these are then shifted oldest first so that none is overwritten before it is copied.
        const double w = x + 2.479309 * s1 - 1.9850127 * s2 + 0.5056004 * s3;
        const double y = 0.57735 * w - 1.093526 * s1 + 0.553428 * s2 - 0.035872 * s3;
        s3 = s2;
        s2 = s1;
        s1 = w;
        ASSERT_NEAR (impulse[(size_t) i], y, 2e-4) << i; // poles near 1: float rounding builds up
    }

    // Magnitude at 1 kHz against 4 kHz (at 48 kHz): two octaves, about -6 dB.
    const auto magnitudeAt = [&] (double hz) {
        double re = 0, im = 0;
        for (int i = 0; i < n; ++i)
        {
            // Correlating the impulse response with a cosine and a sine gives the filter's
            // frequency response at hz.
            re += impulse[(size_t) i] * std::cos (2 * M_PI * hz / 48000 * i);
            im -= impulse[(size_t) i] * std::sin (2 * M_PI * hz / 48000 * i);
        }
        return std::hypot (re, im);
    };

    lowBand = magnitudeAt (1000);
    highBand = magnitudeAt (4000);
    EXPECT_NEAR (20 * std::log10 (highBand / lowBand), -6.0, 0.6);
}

TEST (NoiseGenerator, WhiteNoiseStaysInItsRange)
{
    NoiseGenerator noise;
    noise.init();
    std::vector<float> out (4096);
    noise.render (out.data(), (int) out.size());

    for (float v : out)
    {
        // The range is half open: -1 may occur, 1 may not.
        EXPECT_GE (v, -1.0f);
        EXPECT_LT (v, 1.0f);
    }
}

TEST (RingModulator, DcCornerAndConstantInputsSettleAtTheirProduct)
{
    RingModulator ring;
    ring.init (44100.0f);
    EXPECT_FLOAT_EQ (ring.dcCoefficient, 31.4f / 44100.0f);
    // 31.4 / 10 would be 3.14, so the coefficient is capped at 0.5.
    ring.init (10.0f);
    EXPECT_FLOAT_EQ (ring.dcCoefficient, 0.5f);

    ring.init (48000.0f);
    std::vector<float> a (512, 1.0f), b (512, 1.0f), out (512);
    ring.process (a.data(), b.data(), out.data(), 512);
    EXPECT_NEAR (ring.feedback, 1.0f, 1e-6f);

    // Products of opposite signs: (-0.5)(0.5) settles at -0.25 before the blocker.
    std::fill (a.begin(), a.end(), -0.5f);
    std::fill (b.begin(), b.end(), 0.5f);
    // Starts from the value 1 left by the previous block, so the state has to travel all the way
    // to the new product.
    ring.process (a.data(), b.data(), out.data(), 512);
    EXPECT_NEAR (ring.feedback, -0.25f, 1e-6f);
}

TEST (GainCurve, CurveChangesKeepTheAppliedGain)
{
    // Ramp to a gain on one curve, switch, run one sample at the same gain: the applied gain stays.
    for (int from = 0; from < 3; ++from)
        for (int to = 0; to < 3; ++to)
        {
            GainCurve gain;
            gain.init();
            gain.setCurve (from);
            std::vector<float> ones (64, 1.0f);
            gain.process (ones.data(), 64, 1.0f / 64.0f, 0.5f);
            const float before = ones[63];

            gain.setCurve (to);
            float one = 1.0f;
            // A ramp of 0 leaves the gain where it is, so only the curve change can alter the
            // result.
            gain.process (&one, 1, 0.0f, 0.5f);
            EXPECT_NEAR (one, before, 1e-5f) << from << " -> " << to;
        }

    GainCurve gain;
    gain.init();
    // Sets the current and the requested curve together, so that the following setCurve is the
    // only change pending.
    gain.curve = gain.requestedCurve = GainCurve::fourthPower;
    gain.state = 0.5f;
    gain.setCurve (0);
    // No samples are processed, so the null pointer is not read and only the conversion happens:
    // 0.5 to the fourth power is 0.0625, the linear state with the same applied gain.
    gain.process (nullptr, 0, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ (gain.state, 0.0625f);

    gain.setCurve (7);
    EXPECT_EQ (gain.requestedCurve, 2);
    gain.setCurve (-1);
    EXPECT_EQ (gain.requestedCurve, 0);
}

TEST (GainCurve, RampReachesTheFlooredTargetAtTheEndOfTheBlock)
{
    // The state is raised to the power 1, 2 or 4. The floors of 1e-8, 1e-4 and 0.01 therefore all
    // give the same smallest applied gain of 1e-8, and gains above 1 are held at 1.
    const struct
    {
        int curve;
        float gain, expectedState;
        // clang-format off
    } cases[] {
        { 0, 0.25f, 0.25f },
        { 1, 0.25f, 0.25f },
        { 2, 0.25f, 0.25f },
        { 2, 0.0f, 0.01f },
        { 1, 0.0f, 1e-4f },
        { 0, 0.0f, 1e-8f },
        { 0, 3.0f, 1.0f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        GainCurve gain;
        gain.init();
        gain.setCurve (c.curve);
        std::vector<float> values (100, 2.0f);
        gain.process (values.data(), 100, 0.01f, c.gain);
        EXPECT_NEAR (gain.state, c.expectedState, 1e-6f);
        const float applied = std::pow (c.expectedState, c.curve == 0 ? 1.0f : (c.curve == 1 ? 2.0f : 4.0f));
        EXPECT_NEAR (values[99], 2.0f * applied, 1e-6f + 1e-5f * applied);
    }
}

TEST (PhaseModulationInput, SteadyStateScaleAndCornerChoice)
{
    PhaseModulationInput pm;
    pm.init (48000.0f, 0.0f); // 5 Hz corner
    const float k5 = 1.0f - pm.pole;
    const double angle = M_PI * 5.0 / 48000.0;
    // With angle = pi * corner / rate this equals 2 tan / (1 + tan). A requested corner of 0 is
    // raised to 5 Hz.
    EXPECT_NEAR (k5, 2 * std::sin (angle) / (std::sin (angle) + std::cos (angle)), 1e-6);

    pm.init (48000.0f, 30000.0f);
    // 1.5676548 is pi * 0.499: a corner of 30000 is lowered to 0.499 of the rate, just short of pi
    // / 2.
    EXPECT_NEAR (1.0f - pm.pole, 2 * std::sin (1.5676548) / (std::sin (1.5676548) + std::cos (1.5676548)), 1e-6);

    // A wide corner settles fast: an input of 1/16 at amount 1 gives 2^30 phase units.
    pm.init (48000.0f, 2000.0f);
    std::vector<float> in (48000, 1.0f / 16.0f);
    std::vector<std::int32_t> out (in.size());
    // The first call ramps the amount up to 1 and the second holds it while the filter settles.
    pm.process (in.data(), out.data(), 64, 1.0f / 64.0f, 1.0f);
    pm.process (in.data(), out.data(), (int) in.size(), 0.0f, 1.0f);
    EXPECT_NEAR ((double) out.back(), 1073741824.0, 1073741824.0 * 1e-5);
}

TEST (PhaseModulationInput, LargeAndNonFiniteInputsWrapDefinedly)
{
    // With the state cleared the output is round (y) x 16 wrapped to 32 bits, formed in 64 bits;
    // beyond the 64-bit range the value saturates there, and NaN gives 0.
    PhaseModulationInput pm;
    pm.init (48000.0f, 20000.0f);
    // Puts the amount at its full value at once, since the ramp of 0 below would keep it where it
    // is.
    pm.depth = pm.depthScale;

    const float inputs[] { 1e3f, -1e6f, 3e9f, 1e30f, -1e30f, INFINITY, NAN };

    for (float x : inputs)
    {
        pm.state = 0.0f;
        // Preset to a value that no case expects, so an output left unwritten is not taken for the
        // 0 that NaN should give.
        std::int32_t out = 12345;
        pm.process (&x, &out, 1, 0.0f, 1.0f);
        const double y = (double) pm.state;

        std::int32_t expected = 0;

        // The bound lies just under 2^63, so the conversion to 64 bits is defined. Multiplying as
        // unsigned wraps instead of overflowing, and the low 32 bits are kept.
        if (std::fabs (y) < 9.2e18)
            expected = (std::int32_t) (std::uint32_t) ((std::uint64_t) (std::int64_t) std::round (y) * 16u);
        else if (! std::isnan (y))
            expected = y > 0 ? -16384 : 16384; // (±(2^63 - 1024)) x 16 modulo 2^32

        EXPECT_EQ (out, expected) << x;
    }
}
