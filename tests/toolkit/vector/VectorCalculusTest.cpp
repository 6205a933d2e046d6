/*
 * Checks running sums, derivatives and integrals that replace a block with their result.
 * Derivative and integral treat the n samples as evenly spaced over [0, 1], so the spacing is 1 /
 * (n − 1) and results scale with the length. Exact polynomials confirm the order of each formula,
 * while float reference loops pin down the rounding.
 */
#include "toolkit/vector/VectorCalculus.h"

#include "tests/toolkit/vector/VectorTestSupport.h"

using namespace vector_test;

TEST (VectorCalculus, CumulativeSumRunsInDouble)
{
    std::vector<float> values { 1, 2, 3 };
    vectorCumulativeSum (values.data(), 3);
    EXPECT_EQ (values, (std::vector<float> { 1, 3, 6 }));

    // 2^24 + 1 + 1: a float running total would stall at 2^24.
    std::vector<float> large { 16777216.0f, 1.0f, 1.0f };
    vectorCumulativeSum (large.data(), 3);
    EXPECT_EQ (large[2], 16777218.0f);

    const auto data = plainValues<float> (1000, 4u);
    auto sums = data;
    vectorCumulativeSum (sums.data(), 1000);
    // The total stays in double for the whole run and only the stored copy is rounded, so rounding
    // errors from storage do not feed back into later sums.
    double total = 0.0;

    for (std::size_t i = 0; i < data.size(); ++i)
    {
        total = static_cast<double> (data[i]) + total;
        ASSERT_EQ (sums[i], static_cast<float> (total));
    }
}

TEST (VectorCalculus, DerivativeOfLinesAndPolynomials)
{
    std::vector<float> line { 0, 1, 2, 3, 4 };
    // The line rises by 4 over the unit interval, so its slope is 4, not the difference of 1
    // between neighbours.
    vectorDerivative (line.data(), 5);
    EXPECT_EQ (line, std::vector<float> (5, 4.0f));

    std::vector<float> pair { 5, 7 };
    vectorDerivative (pair.data(), 2);
    EXPECT_EQ (pair, (std::vector<float> { 2, 2 }));

    std::vector<float> single { 3 };
    // A single sample has no neighbour to difference with; its derivative is defined as 0.
    vectorDerivative (single.data(), 1);
    EXPECT_EQ (single[0], 0.0f);

    // A quadratic is differentiated exactly by every stencil (ends included); a cubic exactly by
    // the five-point interior stencil. t runs over [0, 1].
    for (int n : { 3, 4, 5, 6, 9, 33 })
    {
        SCOPED_TRACE (n);
        std::vector<double> quadratic (static_cast<std::size_t> (n)), cubic (quadratic);

        for (int i = 0; i < n; ++i)
        {
            const double t = double (i) / (n - 1);
            quadratic[static_cast<std::size_t> (i)] = 3 * t * t - 2 * t + 1;
            cubic[static_cast<std::size_t> (i)] = t * t * t;
        }

        vectorDerivative (quadratic.data(), n);
        vectorDerivative (cubic.data(), n);

        for (int i = 0; i < n; ++i)
        {
            const double t = double (i) / (n - 1);
            // Differences are multiplied by a factor that grows with n, and rounding errors grow
            // with them, so the tolerance does too.
            EXPECT_NEAR (quadratic[static_cast<std::size_t> (i)], 6 * t - 2, 1e-9 * n);

            // The five-point stencil needs two neighbours on each side. For n = 5 that leaves only
            // index 2, and for 3 or 4 none.
            if (i >= 2 && i <= n - 3)
            {
                EXPECT_NEAR (cubic[static_cast<std::size_t> (i)], 3 * t * t, 1e-9 * n);
            }
        }
    }
}

TEST (VectorCalculus, FloatDerivativeFollowsItsStencilsInSinglePrecision)
{
    for (int n : { 3, 4, 5, 6, 7, 40 })
    {
        SCOPED_TRACE (n);
        const auto s = plainValues<float> (n, 17u + static_cast<unsigned> (n));
        auto values = s;
        vectorDerivative (values.data(), n);

        const float e = static_cast<float> (n - 1) * 0.5f, g = e / 6.0f;
        const auto at = [&s] (int i) { return s[static_cast<std::size_t> (i)]; };
        std::vector<float> expected (static_cast<std::size_t> (n));
        expected[0] = (-3.0f * at (0) + (4.0f * at (1) - at (2))) * e;
        expected[1] = (at (2) - at (0)) * e;

        // The grouping of terms is part of the expectation: another order could round differently
        // in float.
        for (int i = 2; i <= n - 3; ++i)
            expected[static_cast<std::size_t> (i)] =
                (8.0f * g) * (at (i + 1) - at (i - 1)) + (at (i + 2) - at (i - 2)) * (-g);

        expected[static_cast<std::size_t> (n - 2)] = (at (n - 1) - at (n - 3)) * e;
        expected[static_cast<std::size_t> (n - 1)] = e * ((3.0f * at (n - 1) + (-4.0f) * at (n - 2)) + at (n - 3));
        EXPECT_TRUE (sameArrays (values.data(), expected.data(), n));
    }
}

TEST (VectorCalculus, IntegralByBothRules)
{
    std::vector<float> ones { 1, 1, 1 };
    // The trapezoid rule ignores the two outside samples, so 99 must leave no trace. Each step
    // adds 0.5 · (1 + 1) / 2 = 0.5, starting from 0.
    vectorIntegral (ones.data(), 3, false, 99.0f, 99.0f);
    EXPECT_EQ (ones, (std::vector<float> { 0, 0.5f, 1 }));

    std::vector<float> ramp { 0, 1 };
    vectorIntegral (ramp.data(), 2, false, 0, 0);
    EXPECT_EQ (ramp, (std::vector<float> { 0, 0.5f }));

    std::vector<float> pair { 1, 1 };
    // The cubic rule weighs four neighbouring samples by -1, 13, 13, -1 over 24. With zeros
    // outside, the one interval gives 26 / 24 = 13 / 12.
    vectorIntegral (pair.data(), 2, true, 0.0f, 0.0f);
    EXPECT_EQ (pair[0], 0.0f);
    EXPECT_FLOAT_EQ (pair[1], 13.0f / 12.0f);

    for (int n : { 2, 3, 7, 50 })
    {
        std::vector<float> constant (static_cast<std::size_t> (n), 2.5f);
        vectorIntegral (constant.data(), n, true, 2.5f, 2.5f);

        for (int i = 0; i < n; ++i)
            EXPECT_NEAR (constant[static_cast<std::size_t> (i)], 2.5 * i / (n - 1), 1e-6);
    }

    // The cubic rule integrates a cubic exactly when the outside samples continue it.
    const int n = 21;
    std::vector<double> cubic (static_cast<std::size_t> (n));
    const auto f = [] (double t) { return 4 * t * t * t - t * t + 0.5; };
    const auto integralOf = [] (double t) { return t * t * t * t - t * t * t / 3 + 0.5 * t; };

    for (int i = 0; i < n; ++i)
        cubic[static_cast<std::size_t> (i)] = f (double (i) / (n - 1));

    // The outside samples lie one spacing beyond the ends, at t = -1/20 and 21/20.
    vectorIntegral (cubic.data(), n, true, f (-1.0 / (n - 1)), f (double (n) / (n - 1)));

    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (cubic[static_cast<std::size_t> (i)], integralOf (double (i) / (n - 1)), 1e-12);
}

TEST (VectorCalculus, SingleSamplesAndEmptyCounts)
{
    std::vector<float> one { 5.0f };
    // One sample spans no interval, so the integral is 0 whatever the outside samples are.
    vectorIntegral (one.data(), 1, true, 1.0f, 1.0f);
    EXPECT_EQ (one[0], 0.0f);

    Guarded<float> untouched (0, 0);

    for (int n : { 0, -4 })
    {
        vectorCumulativeSum (untouched.data(), n);
        vectorDerivative (untouched.data(), n);
        vectorIntegral (untouched.data(), n, true, 1.0f, 1.0f);
        vectorIntegral (untouched.data(), n, false, 1.0f, 1.0f);
    }

    EXPECT_TRUE (untouched.untouchedOutside());
}
