/*
 * Checks conversion between Chebyshev series and power coefficients, fitting a series to samples,
 * and evaluating one, mostly against stored NumPy results. Coefficients are stored from the lowest
 * order up, so degree n takes n + 1 values. Conversions and evaluation overwrite the array they
 * are given, which is why the tests work on copies of the reference data. Small cases with known
 * exact results and degenerate inputs complete the checks.
 */
#include "toolkit/numerics/ChebyshevSeries.h"
#include "toolkit/vector/PolynomialEvaluation.h"

#include "tests/toolkit/numerics/ChebyshevReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // Gives the largest absolute difference over the length of a, so b must be at least as long.
    double largestDifference (const std::vector<double>& a, const std::vector<double>& b)
    {
        double worst = 0.0;

        for (size_t i = 0; i < a.size(); ++i)
            worst = std::max (worst, std::abs (a[i] - b[i]));

        return worst;
    }

    double largestMagnitude (const std::vector<double>& a)
    {
        double largest = 0.0;

        for (double v : a)
            largest = std::max (largest, std::abs (v));

        return largest;
    }
}

TEST (ChebyshevSeries, BasisPolynomialsMatchNumpyExactly)
{
    for (size_t n = 0; n < ChebyshevReference::basis.size(); ++n)
    {
        // The fill value 99 makes a coefficient that is not written stand out, zeros included.
        std::vector<double> t (n + 1, 99.0);
        chebyshevBasisPoly (t.data(), static_cast<int> (n));
        EXPECT_EQ (ChebyshevReference::basis[n], t) << n; // −0 compares equal to 0
    }

    std::vector<double> t2 (3);
    chebyshevBasisPoly (t2.data(), 2);
    // T2(x) = 2x² − 1, lowest power first.
    EXPECT_EQ ((std::vector<double> { -1, 0, 2 }), t2);
}

TEST (ChebyshevSeries, ConversionsMatchNumpyAndRoundTrip)
{
    for (const auto& reference : ChebyshevReference::conversions)
    {
        const int n = static_cast<int> (reference.series.size()) - 1;
        // The allowance grows with the largest power coefficient and the number of terms, since
        // the rounding errors of the sums grow with both.
        const double tolerance = 1e-15 * largestMagnitude (reference.power) * (n + 1);

        auto power = reference.series;
        chebyshevToPoly (power.data(), n);
        EXPECT_LE (largestDifference (reference.power, power), tolerance) << n;

        auto series = reference.power;
        chebyshevFromPoly (series.data(), n);
        EXPECT_LE (largestDifference (reference.series, series), tolerance) << n;

        // This starts from the computed power coefficients, not the stored ones, so the errors of
        // both conversions add up and the allowance is doubled.
        chebyshevFromPoly (power.data(), n);
        EXPECT_LE (largestDifference (reference.series, power), 2 * tolerance) << n;
    }

    std::vector<double> c { 0, 0, 1 };
    chebyshevToPoly (c.data(), 2);
    EXPECT_EQ ((std::vector<double> { -1, 0, 2 }), c);

    std::vector<double> one { 1 };
    chebyshevToPoly (one.data(), 0);
    EXPECT_EQ (1.0, one[0]);

    std::vector<double> square { 0, 0, 1 }, cube { 0, 0, 0, 1 };
    chebyshevFromPoly (square.data(), 2);
    chebyshevFromPoly (cube.data(), 3);
    // x² = (T0 + T2) / 2 and x³ = (3·T1 + T3) / 4. These fractions are exact in binary, so the
    // comparison can be exact too.
    EXPECT_EQ ((std::vector<double> { 0.5, 0, 0.5 }), square);
    EXPECT_EQ ((std::vector<double> { 0, 0.75, 0, 0.25 }), cube);

    std::vector<double> untouched { 4, 5 };
    // A degree of −1 means no coefficients, so the array has to stay as it is.
    chebyshevToPoly (untouched.data(), -1);
    chebyshevFromPoly (untouched.data(), -1);
    chebyshevBasisPoly (untouched.data(), -1);
    EXPECT_EQ ((std::vector<double> { 4, 5 }), untouched);
}

TEST (ChebyshevSeries, FitInterpolatesAtTheChebyshevNodesLikeNumpy)
{
    // With order N − 1 the cosine sums are the interpolant through the N node values.
    for (const auto& reference : ChebyshevReference::fits)
    {
        const int count = static_cast<int> (reference.samples.size());
        std::vector<double> c (static_cast<size_t> (count));
        const float error = chebyshevFit (c.data(), count - 1, reference.samples.data(), count);
        EXPECT_LE (largestDifference (reference.coefficients, c), 1e-14) << count;

        // The reported error is measured at the samples with Clenshaw's recurrence.
        double worst = 0.0, largest = 0.0;

        for (int i = 0; i < count; ++i)
        {
            // The samples are evenly spaced from −1 to 1, ends included. With 5 samples, i = 1
            // lies at −0.5.
            const double x = 2.0 * i / (count - 1) - 1.0;
            // The test sums upwards with T(k+1) = 2x·T(k) − T(k−1), starting from T0 = 1 and T1 =
            // x. The step is skipped at k = 0 because current already holds T1 for the next term.
            double sum = 0.0, previous = 1.0, current = x;

            for (int k = 0; k < count; ++k)
            {
                sum += c[static_cast<size_t> (k)] * (k == 0 ? 1.0 : current);

                if (k > 0)
                {
                    const double next = 2.0 * x * current - previous;
                    previous = current;
                    current = next;
                }
            }

            worst = std::max (worst, std::abs (sum - reference.samples[static_cast<size_t> (i)]));
            largest = std::max (largest, static_cast<double> (std::abs (reference.samples[static_cast<size_t> (i)])));
        }

        // The error is relative: the largest deviation divided by the largest sample magnitude.
        EXPECT_NEAR (worst / largest, error, 1e-6) << count;
    }
}

TEST (ChebyshevSeries, FitEdgeCases)
{
    // A straight line: [mean, half-span, ≈0, ...] and almost no error.
    std::vector<float> line (33);

    for (size_t i = 0; i < line.size(); ++i)
        line[i] = 3.0f + 2.0f * (2.0f * static_cast<float> (i) / 32.0f - 1.0f);

    std::vector<double> c (6);
    EXPECT_LT (chebyshevFit (c.data(), 5, line.data(), 33), 1e-6f);
    EXPECT_NEAR (3.0, c[0], 1e-6);
    EXPECT_NEAR (2.0, c[1], 1e-6);

    for (size_t k = 2; k < c.size(); ++k)
        EXPECT_NEAR (0.0, c[k], 1e-6) << k;

    std::vector<double> empty (3, 0.0);
    // Without samples there is nothing to average, so both the error and the coefficients become
    // NaN.
    EXPECT_TRUE (std::isnan (chebyshevFit (empty.data(), 2, line.data(), 0)));

    for (double v : empty)
        EXPECT_TRUE (std::isnan (v));

    std::vector<double> single (2);
    // A single sample has no spacing, as the positions divide by count − 1 = 0, so the error is
    // NaN.
    EXPECT_TRUE (std::isnan (chebyshevFit (single.data(), 1, line.data(), 1)));

    const std::vector<float> zeros (9, 0.0f);
    std::vector<double> flat (4, 7.0);
    // The relative error is 0 / 0 for all-zero samples, yet the coefficients are valid zeros that
    // replace the 7s.
    EXPECT_TRUE (std::isnan (chebyshevFit (flat.data(), 3, zeros.data(), 9)));
    EXPECT_EQ ((std::vector<double> (4, 0.0)), flat);
}

TEST (ChebyshevSeries, EvaluationMatchesNumpyChebval)
{
    for (const auto& reference : ChebyshevReference::evaluations)
    {
        const int degree = static_cast<int> (reference.series.size()) - 1;
        auto points = reference.points;
        // The points are replaced by the values of the series, so the second evaluation needs a
        // fresh copy.
        chebyshevEval (points.data(), static_cast<int> (points.size()), reference.series.data(), degree);

        std::vector<float> seriesInFloat (reference.series.begin(), reference.series.end());
        auto floatPoints = reference.points;
        chebyshevEval (floatPoints.data(), static_cast<int> (floatPoints.size()), seriesInFloat.data(), degree);

        for (size_t i = 0; i < points.size(); ++i)
        {
            const double expected = reference.values[i];
            // The tolerance is relative for values above 1 and absolute below, so results near
            // zero are not held to an impossible accuracy. Float coefficients get the wider
            // allowance on the next line.
            EXPECT_NEAR (expected, points[i], 1e-7 * std::max (1.0, std::abs (expected))) << degree;
            EXPECT_NEAR (expected, floatPoints[i], 3e-5 * std::max (1.0, std::abs (expected))) << degree;
        }
    }
}
