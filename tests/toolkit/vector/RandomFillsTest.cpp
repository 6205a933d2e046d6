/*
 * Checks a fast approximate logarithm and the random fills by properties that do not depend on the
 * generators' current seeds. The logarithm is held to a scalar model bit for bit and to std::log
 * within error bounds. The fills are judged by range, grid and sample statistics over large
 * buffers, with tolerances wide enough for random variation. The last test covers term counts and
 * lengths of zero or less.
 */
#include "toolkit/vector/RandomFills.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

// The sequences from load (the seeds are process-wide) are checked in their own test process,
// RandomFillsFromLoadTest.cpp. These tests hold whatever the seeds are.

namespace
{
    float fromBits (std::uint32_t bits)
    {
        float f;
        // Copying the bytes reads the bit pattern without breaking the aliasing rules, as a
        // pointer cast would.
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }

    std::uint32_t toBits (float f)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof (bits));
        return bits;
    }

    /** The fast logarithm written out once more, element by element. */
    float logFastModel (float x)
    {
        // Splits x into exponent field E and fraction m in [0, 1), then adds (E - 127)·ln 2 to a
        // polynomial standing in for ln(1 + m). Each polynomial term carries a factor m, so powers
        // of two get no polynomial error: 0.5 has E = 126 and m = 0, giving -0.6931472. The
        // nesting fixes the rounding and must stay as it is for the bit comparison.
        const auto bits = toBits (x);
        const float m = static_cast<float> (bits & 0x7FFFFFu) * (1.0f / 8388608.0f);
        const float p =
            m
            * (fromBits (0x3F7FFE5A)
               + m
                     * (fromBits (0xBEFFACDA)
                        + m
                              * (fromBits (0x3EA7BD2F)
                                 + m
                                       * (fromBits (0xBE6586E1)
                                          + m
                                                * (fromBits (0x3E075436)
                                                   + m * (fromBits (0xBD5A7C17) + m * fromBits (0x3C27FFDC)))))));
        // The mask drops the sign bit, so -2 gives the same result as 2. Zero has E = 0 and m = 0
        // and gives -127·ln 2, about -88.03, instead of minus infinity.
        return static_cast<float> (static_cast<int> ((bits >> 23) & 0xFF) - 127) * 0.6931472f + p;
    }
}

TEST (VectorLogFast, EdgeValuesAndAccuracy)
{
    std::vector<float> v { 1.0f, 2.0f, 0.5f, -2.0f, 0.0f };
    vectorLogFast (v.data(), static_cast<int> (v.size()));
    EXPECT_EQ (v[0], 0.0f);
    EXPECT_EQ (v[1], 0.6931472f);
    EXPECT_EQ (v[2], -0.6931472f);
    EXPECT_EQ (v[3], 0.6931472f);
    EXPECT_NEAR (v[4], -88.029f, 1.0e-3f);

    // Normal positive floats across the whole range: the polynomial is good to 1e-6 near 1;
    // away from 1 the float rounding of (E - 127)·ln 2 and of the result adds its own share.
    double worstNearOne = 0.0, worstRelative = 0.0;
    std::vector<float> values;

    // Positive floats are ordered like their bit patterns, so stepping through the bits samples
    // each power of two equally densely.
    for (std::uint32_t bits = toBits (1.0e-30f); bits < toBits (1.0e30f); bits += 4099)
        values.push_back (fromBits (bits));

    // The call works in place, so the inputs are kept for std::log.
    const auto inputs = values;
    vectorLogFast (values.data(), static_cast<int> (values.size()));

    for (size_t i = 0; i < values.size(); ++i)
    {
        const double exact = std::log (static_cast<double> (inputs[i]));
        const double error = std::fabs (static_cast<double> (values[i]) - exact);

        // The logarithm crosses zero at 1, where a relative error means nothing, so this range
        // uses the absolute error. Elsewhere |ln x| is at least ln 4, about 1.39, and what exceeds
        // the absolute allowance of 1e-6 is measured relative to it.
        if (inputs[i] >= 0.25f && inputs[i] < 4.0f)
            worstNearOne = std::max (worstNearOne, error);
        else
            worstRelative = std::max (worstRelative, (error - 1.0e-6) / std::fabs (exact));
    }

    EXPECT_LT (worstNearOne, 1.0e-6);
    EXPECT_LT (worstRelative, 2.0e-7);
}

TEST (VectorLogFast, FourWidePathGivesThePlainFormulasBits)
{
    // The lengths fall on and around multiples of four, so full groups and leftovers are both
    // exercised.
    for (int n : { 0, 1, 3, 4, 5, 8, 13, 64 })
    {
        // The extra element is a guard that must still be 7 after the call.
        std::vector<float> v (static_cast<size_t> (n) + 1, 7.0f);

        for (int i = 0; i < n; ++i)
            v[static_cast<size_t> (i)] = fromBits (
                0x00012345u
                + static_cast<std::uint32_t> (i) * 0x0F0F0F3u); // subnormals, negatives, infinities and NaNs among them

        const auto inputs = v;
        vectorLogFast (v.data(), n);

        for (int i = 0; i < n; ++i)
        {
            const float expected = logFastModel (inputs[static_cast<size_t> (i)]);
            EXPECT_EQ (toBits (v[static_cast<size_t> (i)]), toBits (expected)) << "n = " << n << ", i = " << i;
        }

        EXPECT_EQ (v.back(), 7.0f);
    }
}

//==============================================================================
TEST (RandomFills, UniformValuesAreOnTheirGrid)
{
    std::vector<float> v (100001);
    randomUniform (v.data(), static_cast<int> (v.size()));
    double sum = 0, sumOfSquares = 0;

    for (float x : v)
    {
        ASSERT_GE (x, -1.0f);
        ASSERT_LT (x, 1.0f);
        // Scaling by a power of two is exact, so truncation changes nothing only if x·2^22 is a
        // whole number.
        ASSERT_EQ (std::ldexp (std::trunc (std::ldexp (x, 22)), -22), x); // a multiple of 2^-22
        sum += x;
        sumOfSquares += static_cast<double> (x) * x;
    }

    EXPECT_NEAR (sum / static_cast<double> (v.size()), 0.0, 0.01);
    // A uniform value on [-1, 1) has a mean square of 1/3.
    EXPECT_NEAR (sumOfSquares / static_cast<double> (v.size()), 1.0 / 3.0, 0.01);
}

TEST (RandomFills, DistributionsHaveTheirMoments)
{
    constexpr int n = 200000;
    std::vector<float> v (n);

    struct Case
    {
        int terms;
        double low, high;
    };

    // A sum of uniform values scaled by √(3 / terms) has unit variance and stays within
    // √(3·terms): 6 for 12 terms, about 1.7321 for one. The 300 is clamped to 255 terms, whose
    // bound of about 27.7 fits inside 28.
    for (auto c :
         { Case { 12, -6.0, 6.0 }, Case { 1, -1.7321, 1.7321 }, Case { 4, -3.4642, 3.4642 }, Case { 300, -28, 28 } })
    {
        SCOPED_TRACE ("terms = " + std::to_string (c.terms));
        randomGaussian (v.data(), n, c.terms);
        double sum = 0, sumOfSquares = 0;

        for (float x : v)
        {
            ASSERT_GE (x, c.low);
            ASSERT_LT (x, c.high);
            sum += x;
            sumOfSquares += static_cast<double> (x) * x;
        }

        EXPECT_NEAR (sum / n, 0.0, 0.02);
        EXPECT_NEAR (sumOfSquares / n, 1.0, 0.02);
    }

    randomExponential (v.data(), n);
    double sum = 0;

    for (float x : v)
    {
        // The bounds follow the fast logarithm: it may stray slightly past zero near 1, and its
        // value at 0 is about -88.0297, so the negated result stays below 88.03.
        ASSERT_GE (x, -1.0e-6f);
        ASSERT_LE (x, 88.03f);
        sum += x;
    }

    EXPECT_NEAR (sum / n, 1.0, 0.02);

    // The median of |Cauchy| is 1; no value is infinite.
    randomCauchy (v.data(), n);
    // A Cauchy distribution has no mean to test, so the share of values inside ±1 is counted
    // instead, which should be one half.
    int inside = 0;

    for (float x : v)
    {
        ASSERT_TRUE (std::isfinite (x));
        inside += std::fabs (x) < 1.0f ? 1 : 0;
    }

    EXPECT_NEAR (static_cast<double> (inside) / n, 0.5, 0.01);
}

TEST (RandomFills, NonPositiveTermsFillNaNAndCountsOfZeroWriteNothing)
{
    std::vector<float> v (5, 3.0f);
    // Only the four requested values may turn into NaN; the fifth is a guard.
    randomGaussian (v.data(), 4, 0);

    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE (std::isnan (v[static_cast<size_t> (i)]));

    EXPECT_EQ (v[4], 3.0f);

    std::vector<float> untouched (3, 3.0f);
    randomUniform (untouched.data(), 0);
    randomGaussian (untouched.data(), -1, 12);
    randomExponential (untouched.data(), 0);
    randomCauchy (untouched.data(), -5);
    vectorLogFast (untouched.data(), 0);
    EXPECT_EQ (untouched, (std::vector<float> (3, 3.0f)));
}
