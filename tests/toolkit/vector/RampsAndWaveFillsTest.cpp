/*
 * Checks fills that write ramps and periodic waves over n evenly spaced samples, with the first
 * sample at the start of the span and the last at its end. Expected values come from short
 * hand-made tables or from closed formulas in long double with t = i / (n - 1). The wave fills
 * also return their end phase wrapped into one cycle, and the tests check that value and pass it
 * on to a following call. A final test covers counts of zero or less.
 */
#include "toolkit/vector/RampsAndWaveFills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double pi = 3.141592653589793238;

    // Counts of zero or less still get four sentinels, so there is something to inspect after a
    // call that should write nothing. Positive counts get two values each, enough for interleaved
    // pairs.
    std::vector<float> filled (int n, float sentinel = 99.0f)
    {
        return std::vector<float> (static_cast<std::size_t> (n > 0 ? 2 * n : 4), sentinel);
    }
}

TEST (RampsAndWaveFills, RampsHitTheirDocumentedValues)
{
    struct Case
    {
        const char* name;
        std::vector<float> got;
        std::vector<float> expected;
    };
    std::vector<Case> cases;

    auto run = [] (int n, auto&& fill) {
        std::vector<float> v (static_cast<std::size_t> (n));
        fill (v.data());
        return v;
    };

    cases.push_back (
        { "linear", run (5, [] (float* v) { rampLinear (v, 5, 0.0f, 1.0f); }), { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f } });
    // One sample cannot be both ends, so the linear ramp gives the midpoint.
    cases.push_back ({ "linear single", run (1, [] (float* v) { rampLinear (v, 1, 0.0f, 1.0f); }), { 0.5f } });
    // A time constant of 0 turns the curve into a step: the first sample keeps the start and the
    // rest are already at the end.
    cases.push_back ({ "exponential step",
                       run (3, [] (float* v) { rampExponential (v, 3, 0.0f, 1.0f, 0.0f); }),
                       { 0.0f, 1.0f, 1.0f } });
    cases.push_back ({ "exponential short single",
                       run (1, [] (float* v) { rampExponential (v, 1, 2.0f, 3.0f, 0.01f); }),
                       { 3.0f } });
    // Equal ratios instead of equal steps: the middle of 1 and 4 is √(1·4) = 2. Ends of opposite
    // sign have no such curve and give zeros, while a single sample between -1 and -4 is their
    // geometric mean with the sign kept, -2.
    cases.push_back (
        { "geometric", run (3, [] (float* v) { rampGeometric (v, 3, 1.0f, 4.0f); }), { 1.0f, 2.0f, 4.0f } });
    cases.push_back ({ "geometric mixed signs",
                       run (3, [] (float* v) { rampGeometric (v, 3, -1.0f, 4.0f); }),
                       { 0.0f, 0.0f, 0.0f } });
    cases.push_back (
        { "geometric single negative", run (1, [] (float* v) { rampGeometric (v, 1, -1.0f, -4.0f); }), { -2.0f } });

    for (const auto& c : cases)
    {
        // Fatal on a mismatch, because the loop below indexes both vectors by the length of one.
        ASSERT_EQ (c.expected.size(), c.got.size()) << c.name;

        for (std::size_t i = 0; i < c.got.size(); ++i)
            EXPECT_NEAR (c.expected[i], c.got[i], 1e-6f) << c.name << " at " << i;
    }
}

TEST (RampsAndWaveFills, LongRampsFollowTheirCurvesAndLandOnTheEnd)
{
    // Lengths start at 2, since t divides by n - 1.
    for (int n : { 2, 3, 4, 5, 7, 8, 33, 1000, 4097 })
    {
        std::vector<float> lin (static_cast<std::size_t> (n)), ex (lin), geo (lin), straight (lin);
        rampLinear (lin.data(), n, -3.0f, 5.0f);
        rampExponential (ex.data(), n, 1.0f, -2.0f, 0.3f);
        rampGeometric (geo.data(), n, 0.5f, 200.0f);
        rampExponential (straight.data(), n, -3.0f, 5.0f, 1e9f);

        // The exponential heads for an asymptote beyond its end so that it lands exactly on the
        // end at t = 1. Here l is about 0.036 and the asymptote about -2.11, which puts the curve
        // at 1 for t = 0 and at -2 for t = 1.
        const long double l = std::exp (-1.0L / 0.3L);
        const long double asymptote = (-3.0L) / (1.0L - l) + 1.0L;

        for (int i = 0; i < n; ++i)
        {
            const long double t = static_cast<long double> (i) / (n - 1);
            EXPECT_NEAR (static_cast<double> (-3.0L + 8.0L * t), lin[i], 2e-6) << n << " " << i;
            EXPECT_NEAR (static_cast<double> (asymptote + (1.0L - asymptote) * std::exp (-t / 0.3L)), ex[i], 2e-6)
                << n << " " << i;
            // The geometric ramp runs from 0.5 to 200, so its error is judged as a ratio; one
            // absolute bound could not suit both ends.
            EXPECT_NEAR (1.0, geo[i] / static_cast<double> (0.5L * std::pow (400.0L, t)), 2e-7) << n << " " << i;
            EXPECT_EQ (lin[i], straight[i]) << "a very long time constant is a straight line";
        }

        EXPECT_FLOAT_EQ (5.0f, lin.back());
        EXPECT_FLOAT_EQ (-2.0f, ex.back());
        EXPECT_FLOAT_EQ (200.0f, geo.back());
    }
}

TEST (RampsAndWaveFills, SineAndPhasorRotateFromTheStartPhase)
{
    std::vector<float> v (5);
    EXPECT_EQ (0.0f, waveSine (v.data(), 5, 1.0f, 0.0f, false));
    const float expected[] = { 0.0f, 1.0f, 0.0f, -1.0f, 0.0f };

    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (expected[i], v[i], 1e-7f);

    // With the last argument true the start phase applies to the middle of the span: sampling
    // begins half the cycles earlier, at -0.5, and ends at 0.5.
    EXPECT_EQ (0.5f, waveSine (v.data(), 5, 1.0f, 0.0f, true));
    EXPECT_NEAR (0.0f, v[0], 1e-7f);

    const int n = 3001;
    std::vector<float> sine (n), pairs (2 * n);
    const float end = waveSine (sine.data(), n, 37.3f, 0.21f, true);
    EXPECT_EQ (end, wavePhasor (pairs.data(), n, 37.3f, 0.21f, true));
    // The end phase is 0.21 + 18.65 = 18.86, wrapped to 0.86.
    EXPECT_NEAR (0.21 + 37.3 / 2 - std::floor (0.21 + 37.3 / 2), end, 1e-5);

    // Computed in float on purpose: near 18 the rounding of a float phase, multiplied by 2π, can
    // exceed the 1e-6 allowed below, so the formula must start from the same rounded phase.
    const float phase0 = 0.21f - 37.3f * 0.5f;

    for (int i = 0; i < n; ++i)
    {
        const long double theta =
            2.0L * pi * (static_cast<long double> (phase0) + static_cast<long double> (37.3f) * i / (n - 1));
        EXPECT_NEAR (static_cast<double> (std::sin (theta)), sine[i], 1e-6) << i;
        // Pairs hold the cosine first and the sine second, and the sine must equal that of
        // waveSine exactly.
        EXPECT_EQ (sine[i], pairs[2 * i + 1]);
        EXPECT_NEAR (static_cast<double> (std::cos (theta)), pairs[2 * i], 1e-6) << i;
    }
}

TEST (RampsAndWaveFills, ChirpsFollowTheirPhaseLaws)
{
    const int n = 2049;
    const float f0 = 3.0f, f1 = 45.0f, phase = 0.125f;
    std::vector<float> lin (n), ex (n), steady (n), sine (n);

    // The phase advances by the mean frequency, (3 + 45) / 2 = 24 whole cycles, so the end phase
    // is the start phase of 0.125 again.
    EXPECT_NEAR (std::fmod ((f0 + f1) * 0.5 + phase, 1.0), waveChirpLinear (lin.data(), n, f0, f1, phase), 1e-6);
    const float exEnd = waveChirpExponential (ex.data(), n, f0, f1, phase);

    // The integral of the geometric sweep is (f1 - f0) / ln(f1 / f0) = 42 / ln 15, about 15.51
    // cycles, which ends near phase 0.634.
    const long double k = std::log (static_cast<long double> (f1) / f0);
    const long double exTotal = f0 * (f1 / f0 - 1.0L) / k;
    EXPECT_NEAR (static_cast<double> (std::fmod (phase + exTotal, 1.0L)), exEnd, 1e-4);

    for (int i = 0; i < n; ++i)
    {
        const long double t = static_cast<long double> (i) / (n - 1);
        const long double linPhase = phase + f0 * t + (f1 - f0) * t * t / 2;
        EXPECT_NEAR (static_cast<double> (std::sin (2 * pi * linPhase)), lin[i], 2e-6) << i;

        // The geometric sweep sums its per-sample increments, the integral of f0·(f1/f0)^t.
        const long double exPhase = phase + f0 * (std::pow (static_cast<long double> (f1) / f0, t) - 1.0L) / k;
        EXPECT_NEAR (static_cast<double> (std::sin (2 * pi * exPhase)), ex[i], 1e-3) << i;
    }

    // With equal end frequencies the chirp has to reduce to a plain sine of 7.5 cycles.
    waveChirpLinear (steady.data(), n, 7.5f, 7.5f, phase);
    waveSine (sine.data(), n, 7.5f, phase, false);

    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (sine[i], steady[i], 1e-6) << i;
}

TEST (RampsAndWaveFills, TriangleRisesToItsPeakAndBack)
{
    std::vector<float> v (5);
    EXPECT_EQ (0.0f, waveTriangle (v.data(), 5, 1.0f, 0.5f, 0.0f, false));
    EXPECT_EQ ((std::vector<float> { 0.0f, 1.0f, 0.0f, -1.0f, 0.0f }), v);

    // A quarter peak: +1 at phase 1/8, 0 at 1/2, −1 at 7/8.
    std::vector<float> q (17);
    // Seventeen samples over one cycle step the phase by 1/16, so q[2] lies at 1/8, q[8] at 1/2
    // and q[14] at 7/8.
    waveTriangle (q.data(), 17, 1.0f, 0.25f, 0.0f, false);
    EXPECT_FLOAT_EQ (1.0f, q[2]);
    EXPECT_FLOAT_EQ (0.5f, q[1]);
    EXPECT_NEAR (0.0f, q[8], 1e-6f);
    EXPECT_FLOAT_EQ (-1.0f, q[14]);
    EXPECT_NEAR (0.0f, q[16], 1e-6f);

    // The end phase carries on: two half spans join into the whole one.
    std::vector<float> whole (9), first (5), second (5);
    waveTriangle (whole.data(), 9, 2.0f, 0.3f, 0.1f, false);
    const float mid = waveTriangle (first.data(), 5, 1.0f, 0.3f, 0.1f, false);
    waveTriangle (second.data(), 5, 1.0f, 0.3f, mid, false);

    // Both spans step by a quarter cycle, and the last sample of the first half is also the first
    // of the second, so the second half lines up with whole[4].
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (whole[4 + i], second[i], 1e-6f) << i;
}

TEST (RampsAndWaveFills, CountsOfZeroOrLessWriteNothing)
{
    for (int n : { 0, -1, -1000 })
    {
        auto v = filled (n);
        rampLinear (v.data(), n, 0.0f, 1.0f);
        rampExponential (v.data(), n, 0.0f, 1.0f, 0.5f);
        // The step and mixed-sign cases are called separately because they give a different kind
        // of result from the ordinary curves and must respect the count too.
        rampExponential (v.data(), n, 0.0f, 1.0f, 0.0f);
        rampGeometric (v.data(), n, 1.0f, 2.0f);
        rampGeometric (v.data(), n, -1.0f, 2.0f);
        waveSine (v.data(), n, 1.0f, 0.0f, false);
        wavePhasor (v.data(), n, 1.0f, 0.0f, false);
        waveChirpLinear (v.data(), n, 1.0f, 2.0f, 0.0f);
        // The phase is still wrapped and returned when nothing is written: 3.25 comes back as
        // 0.25.
        EXPECT_EQ (0.25f, waveChirpExponential (v.data(), n, 1.0f, 2.0f, 3.25f));
        waveTriangle (v.data(), n, 1.0f, 0.5f, 0.0f, false);

        for (float value : v)
            EXPECT_EQ (99.0f, value) << n;
    }
}
