/*
 * Checks functions that fill a float array with a window shape, and the Bessel function besselI0.
 * A map from kind to callable gives the windows one signature, so that reference cases can select
 * them by name, and a helper runs each fill between guard values and returns the result. Expected
 * values come from reference tables, closed forms, small hand-worked windows and the standard
 * library. The last tests cover besselI0 over its range, at listed edge points and where it
 * overflows.
 */
#include "toolkit/vector/WindowFunctions.h"

#include "tests/toolkit/vector/BesselI0Reference.h"
#include "tests/toolkit/vector/WindowReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <vector>

namespace
{
    using WindowFill = std::function<void (float*, int, const std::vector<double>&)>;

    // Windows with a fixed shape ignore the parameter vector. The others index it without a bounds
    // check, so a caller must supply one value for gaussian and kaiser, two for cosineTwoTerm and
    // four for cosineFourTerm. kaiser and kaiserWide make the same call; only their reference
    // cases can differ.
    const std::map<std::string, WindowFill>& windowsByKind()
    {
        static const std::map<std::string, WindowFill> all {
            { "hann", [] (float* v, int n, const auto&) { windowHann (v, n); } },
            { "hamming", [] (float* v, int n, const auto&) { windowHamming (v, n); } },
            { "blackman", [] (float* v, int n, const auto&) { windowBlackman (v, n); } },
            { "blackmanHarris3", [] (float* v, int n, const auto&) { windowBlackmanHarris3 (v, n); } },
            { "blackmanHarris4", [] (float* v, int n, const auto&) { windowBlackmanHarris4 (v, n); } },
            { "flatTop", [] (float* v, int n, const auto&) { windowFlatTop (v, n); } },
            { "cosineTwoTerm", [] (float* v, int n, const auto& p) { windowCosineTwoTerm (v, n, p[0], p[1]); } },
            { "cosineFourTerm",
              [] (float* v, int n, const auto& p) { windowCosineFourTerm (v, n, p[0], p[1], p[2], p[3]); } },
            { "triangular", [] (float* v, int n, const auto&) { windowTriangular (v, n); } },
            { "gaussian", [] (float* v, int n, const auto& p) { windowGaussian (v, n, p[0]); } },
            { "kaiser", [] (float* v, int n, const auto& p) { windowKaiser (v, n, p[0]); } },
            { "kaiserWide", [] (float* v, int n, const auto& p) { windowKaiser (v, n, p[0]); } },
        };
        return all;
    }

    /** Runs a window into the middle of a guarded buffer; returns the n values and checks that
        nothing outside them was written. */
    std::vector<float> runWindow (const std::function<void (float*, int)>& fill, int n)
    {
        constexpr float guard = -12345.0f;
        // A negative n still gives a buffer of eight guards, four on each side of an empty middle.
        std::vector<float> buffer (static_cast<size_t> (std::max (n, 0)) + 8, guard);
        // The fill gets n as passed, even when negative, so it has to deal with such a count
        // itself.
        fill (buffer.data() + 4, n);

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (buffer[static_cast<size_t> (i)], guard);
            // Counting back from the end reaches the four trailing guards for any n; with n = 0
            // these are indices 7 down to 4.
            EXPECT_EQ (buffer[buffer.size() - 1 - static_cast<size_t> (i)], guard);
        }

        return { buffer.begin() + 4, buffer.end() - 4 };
    }
}

TEST (WindowFunctions, MatchScipyAndAreExactlySymmetric)
{
    for (const auto& c : WindowReference::cases())
    {
        const int n = static_cast<int> (c.values.size());
        SCOPED_TRACE (c.kind + " n = " + std::to_string (n));
        // A kind without an entry in the map makes at throw, so a reference case cannot be skipped
        // unnoticed.
        const auto& fill = windowsByKind().at (c.kind);
        const auto values = runWindow ([&] (float* v, int count) { fill (v, count, c.parameters); }, n);

        for (int i = 0; i < n; ++i)
        {
            // Computed in double and rounded once to float: within a float step of the value.
            EXPECT_NEAR (values[static_cast<size_t> (i)],
                         c.values[static_cast<size_t> (i)],
                         2.0e-7 * std::max (1.0, std::fabs (c.values[static_cast<size_t> (i)])) + 1.0e-12)
                << "i = " << i;
            // Mirrored elements must be equal exactly, which is stricter than both being close to
            // the reference.
            EXPECT_EQ (values[static_cast<size_t> (i)], values[static_cast<size_t> (n - 1 - i)]) << "i = " << i;
        }
    }
}

TEST (WindowFunctions, SingleValuesAndEmptyWindows)
{
    const std::vector<double> twoTerm { 0.5, 0.25 }, fourTerm { 0.4, 0.3, 0.2, 0.05 }, one { 1.0 };

    for (const auto& [kind, fill] : windowsByKind())
    {
        SCOPED_TRACE (kind);
        // The single 1.0 serves gaussian and kaiser as their parameter, and the fixed windows
        // ignore it.
        const auto& parameters = kind == "cosineTwoTerm" ? twoTerm : kind == "cosineFourTerm" ? fourTerm : one;
        const auto single = runWindow ([&] (float* v, int n) { fill (v, n, parameters); }, 1);
        // A window of one value is its centre, where the coefficients add up: 0.5 + 0.25 = 0.75
        // and 0.4 + 0.3 + 0.2 + 0.05 = 0.95. The other shapes peak at 1.
        const float expected = kind == "cosineTwoTerm" ? 0.75f : kind == "cosineFourTerm" ? 0.95f : 1.0f;
        EXPECT_FLOAT_EQ (single[0], expected);

        // The lambda drops the count it is given and passes 0, then -3, while the buffer holds
        // only guards. The returned vector is empty; the check is the one inside runWindow.
        runWindow ([&] (float* v, int) { fill (v, 0, parameters); }, 0);
        runWindow ([&] (float* v, int) { fill (v, -3, parameters); }, 0);
    }

    // The sinc window is not in the map, so its single value is tested here.
    EXPECT_EQ (runWindow ([] (float* v, int n) { windowSinc (v, n, 2.0); }, 1)[0], 1.0f);
}

TEST (WindowFunctions, KnownValues)
{
    const auto hann = runWindow (windowHann, 5);
    // Positions are divided by n - 1, so both ends reach zero: element 1 is 0.5 - 0.5 cos(2 pi /
    // 4) = 0.5.
    EXPECT_EQ (hann, (std::vector<float> { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f }));

    const auto hamming = runWindow (windowHamming, 3);
    EXPECT_FLOAT_EQ (hamming[0], 0.07672f);
    EXPECT_FLOAT_EQ (hamming[1], 1.0f);

    const auto flatTop = runWindow (windowFlatTop, 3);
    EXPECT_NEAR (flatTop[0], 0.001f, 1.0e-7f);
    EXPECT_FLOAT_EQ (flatTop[1], 1.0f);

    EXPECT_EQ (runWindow (windowTriangular, 5), (std::vector<float> { 0.0f, 0.5f, 1.0f, 0.5f, 0.0f }));
    // With an even length the peak falls between two elements. The centre is 1.5, so element 1 is
    // 1 - 0.5 / 1.5 = 2/3.
    EXPECT_EQ (runWindow (windowTriangular, 4),
               (std::vector<float> { 0.0f, float (2.0 / 3.0), float (2.0 / 3.0), 0.0f }));

    const auto gaussian = runWindow ([] (float* v, int n) { windowGaussian (v, n, 0.5); }, 3);
    // The spread is 0.5 times n / 2, that is 0.75. One step from the centre gives exp(-1 / (2 *
    // 0.5625)), which equals exp(-2 / 2.25). Scaling by (n - 1) / 2 would give exp(-2) instead.
    EXPECT_FLOAT_EQ (gaussian[0], float (std::exp (-2.0 / 2.25)));
    EXPECT_EQ (gaussian[1], 1.0f);

    // With parameter 0 each element is I0(0) / I0(0), so the window is flat.
    for (float v : runWindow ([] (float*v, int n) { windowKaiser (v, n, 0.0); }, 9))
        EXPECT_EQ (v, 1.0f);

    // The generic four-term form with Blackman's constants is Blackman.
    const auto blackman = runWindow (windowBlackman, 31);
    const auto generic = runWindow ([] (float* v, int n) { windowCosineFourTerm (v, n, 0.42, 0.5, 0.08, 0.0); }, 31);

    for (size_t i = 0; i < blackman.size(); ++i)
        EXPECT_NEAR (blackman[i], generic[i], 1.0e-7f);
}

TEST (WindowFunctions, SincMatchesItsClosedForm)
{
    for (int n : { 2, 5, 8, 63, 200 })
    {
        for (double x : { 1.0, 2.5, 7.0 })
        {
            SCOPED_TRACE ("n = " + std::to_string (n) + ", x = " + std::to_string (x));
            const auto values = runWindow ([x] (float* v, int count) { windowSinc (v, count, x); }, n);

            for (int i = 0; i < n; ++i)
            {
                // The bracket runs from -1 at the first element to 1 at the last, so n must be at
                // least 2. The work is in long double to keep the reference's own error far below
                // the tolerance.
                const long double phi = 3.14159265358979323846264338327950288L * x * (2.0L * i / (n - 1) - 1.0L);
                // At the centre of an odd window phi is exactly zero, and the limit 1 replaces 0 /
                // 0.
                const long double expected = phi == 0.0L ? 1.0L : std::sin (phi) / phi;
                EXPECT_NEAR (values[static_cast<size_t> (i)], static_cast<double> (expected), 2.0e-7) << "i = " << i;
            }

            // Here the first phi is -pi, a zero of the sine.
            if (x == 1.0)
                EXPECT_NEAR (values[0], 0.0f, 1.0e-7f);
        }
    }

    // x = 0 is 0/0 everywhere but an odd window's centre.
    const auto degenerate = runWindow ([] (float* v, int n) { windowSinc (v, n, 0.0); }, 5);
    EXPECT_TRUE (std::isnan (degenerate[0]) && std::isnan (degenerate[1]));
    EXPECT_EQ (degenerate[2], 1.0f);
}

//==============================================================================
TEST (BesselI0, MatchesTheStandardLibraryAcrossEverySegment)
{
    double worst = 0.0, worstAt = 0.0;

    // Steps are fine below 20 and coarse above. The range stops at 700, where the function is
    // still below the largest double.
    for (double x = 0.0; x < 700.0; x += (x < 20.0 ? 0.0037 : 0.77))
    {
        for (double signedX : { x, -x })
        {
            // The function is even, so the value at x also serves for -x; the library function is
            // defined for non-negative arguments.
            const double expected = std::cyl_bessel_i (0.0, x);
            // The error is relative, since the values grow by hundreds of orders of magnitude. I0
            // is at least 1, so the division is sound.
            const double error = std::fabs (besselI0 (signedX) - expected) / expected;

            if (error > worst)
            {
                worst = error;
                worstAt = signedX;
            }
        }
    }

    // The fit is good to a few units in the last place; the standard library's own value is
    // not exact either.
    EXPECT_LT (worst, 4.0e-15) << "worst at x = " << worstAt;
}

TEST (BesselI0, SegmentEdgesMatchTheMpmathReference)
{
    for (const auto& point : BesselI0Reference::edges)
    {
        SCOPED_TRACE ("x = " + std::to_string (point.x));
        // Dividing by the reference makes the tolerance relative, so one limit fits both small and
        // huge values.
        EXPECT_NEAR (besselI0 (point.x) / point.i0, 1.0, 2.0e-15);
        EXPECT_EQ (besselI0 (-point.x), besselI0 (point.x));
    }

    EXPECT_EQ (besselI0 (0.0), 1.0);
    // Doubles near 1.27 are about 2.2e-16 apart, so this allows one step of error.
    EXPECT_NEAR (besselI0 (1.0), 1.2660658777520082, 4.0e-16);
}

TEST (BesselI0, NonFiniteArgumentsGiveDefinedResults)
{
    EXPECT_TRUE (std::isnan (besselI0 (std::nan (""))));
    EXPECT_EQ (besselI0 (HUGE_VAL), HUGE_VAL);
    EXPECT_EQ (besselI0 (-HUGE_VAL), HUGE_VAL);
    // A finite argument can overflow too: I0(800) is about 1e345, beyond the largest double of
    // about 1.8e308, and the result is infinity.
    EXPECT_EQ (besselI0 (800.0), HUGE_VAL);
}
