/*
 * Checks the float statistics routines against stored reference values and GSL, then fixes what
 * they return where a textbook formula is undefined or open to choice. The reference data and
 * expected doubles come from StatisticsReference, and small helpers turn its vectors into the
 * pointer and int count the routines take. The later tests use literal arrays to pin the results
 * for empty, constant, tied, zero-weighted and NaN input. Callers may depend on those results, so
 * a change to one of them is a change of behaviour.
 */
#include "toolkit/numerics/DescriptiveStatistics.h"

#include "tests/toolkit/numerics/StatisticsReference.h"

#include <gsl/gsl_statistics_float.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace statsRef = StatisticsReference;

namespace
{
    const float* data (const std::vector<float>& v) { return v.data(); }
    int size (const std::vector<float>& v) { return static_cast<int> (v.size()); }

    // The bound scales with the expected value, so an expected value of exactly 0 would leave no
    // tolerance at all.
    void expectRelative (double expected, double actual, double tolerance, const char* what)
    {
        EXPECT_NEAR (expected, actual, tolerance * std::fabs (expected)) << what;
    }
}

TEST (DescriptiveStatistics, MatchNumpyAndScipyOnFixedData)
{
    const auto& a = statsRef::a;
    // The paired statistics need equal lengths, so only the first 18 values of a are matched with
    // y.
    const std::vector<float> pairedA (a.begin(), a.begin() + 18);
    const int n = size (a);

    expectRelative (statsRef::mean, statsMean (data (a), n), 1e-6, "mean");
    expectRelative (statsRef::variance, statsVariance (data (a), n), 1e-5, "variance");
    // Weights come before the data in the weighted calls. Both are float pointers, so swapping
    // them would still compile.
    expectRelative (statsRef::weightedMean,
                    statsWeightedMean (data (statsRef::weights), data (a), n),
                    1e-6,
                    "weighted mean");
    expectRelative (statsRef::weightedVariance,
                    statsWeightedVariance (data (statsRef::weights), data (a), n),
                    1e-5,
                    "weighted variance");
    // The reference is narrowed to float first and must then match exactly, unlike the statistics
    // compared with a tolerance.
    EXPECT_EQ (static_cast<float> (statsRef::median), statsMedian (data (a), n));
    EXPECT_EQ (static_cast<float> (statsRef::medianOfEven), statsMedian (data (statsRef::b), size (statsRef::b)));
    expectRelative (statsRef::medianAbsoluteDeviation, statsMedianAbsoluteDeviation (data (a), n), 1e-6, "MAD");
    expectRelative (statsRef::meanAbsoluteDeviation,
                    statsMeanAbsoluteDeviation (data (a), n, 2.5f),
                    1e-6,
                    "mean absolute deviation");
    expectRelative (statsRef::geometricMean,
                    statsGeometricMean (data (statsRef::positive), size (statsRef::positive)),
                    2e-6,
                    "geometric mean");
    expectRelative (statsRef::harmonicMean,
                    statsHarmonicMean (data (statsRef::positive), size (statsRef::positive)),
                    1e-6,
                    "harmonic mean");
    expectRelative (statsRef::covariance, statsCovariance (data (pairedA), data (statsRef::y), 18), 1e-5, "covariance");
    expectRelative (statsRef::pearson, statsCorrelation (data (pairedA), data (statsRef::y), 18), 1e-5, "pearson");
    expectRelative (statsRef::spearman,
                    statsSpearmanCorrelation (data (pairedA), data (statsRef::y), 18),
                    1e-6,
                    "spearman");
    expectRelative (statsRef::kendall, statsKendallTau (data (pairedA), data (statsRef::y), 18), 1e-6, "kendall");

    // The bound here is absolute, so it does not shrink for percentile values near 0. The
    // percentile is a fraction, placed before the count in the call.
    for (size_t i = 0; i < statsRef::percentiles.size(); ++i)
        EXPECT_NEAR (statsRef::percentileValues[i], statsPercentile (data (a), statsRef::percentiles[i], n), 2e-6)
            << statsRef::percentiles[i];

    // GSL's own float statistics agree as well.
    EXPECT_NEAR (gsl_stats_float_variance (data (a), 1, a.size()), statsVariance (data (a), n), 1e-5);
    // The literal ones are GSL's strides, meaning consecutive elements.
    EXPECT_NEAR (gsl_stats_float_correlation (data (pairedA), 1, data (statsRef::y), 1, 18),
                 statsCorrelation (data (pairedA), data (statsRef::y), 18),
                 1e-6);
}

TEST (DescriptiveStatistics, SmallCountsGiveTheirDefinedValues)
{
    const float one[] { 4.5f };
    // The pointer stays valid although the count is 0, so these cases test the count and say
    // nothing about null pointers.
    const float* none = one;
    for (const float value : { statsMean (none, 0),
                               statsMeanAbsoluteDeviation (none, 0, 1.0f),
                               statsCovariance (none, none, 0),
                               statsGeometricMean (none, 0),
                               statsHarmonicMean (none, 0),
                               statsWeightedMean (none, none, 0) })
        EXPECT_TRUE (std::isnan (value));

    // Variance and the correlations return 0 for no data, whereas the means above return NaN. A
    // caller therefore cannot tell an empty set from a constant one by its variance.
    EXPECT_EQ (0.0f, statsVariance (none, 0));
    EXPECT_EQ (0.0f, statsWeightedVariance (none, none, 0));
    EXPECT_EQ (0.0f, statsCorrelation (none, none, 0));
    EXPECT_EQ (0.0f, statsSpearmanCorrelation (none, none, 0));
    EXPECT_EQ (0.0f, statsKendallTau (none, none, 0));
    // One value gives 0 here, where dividing by n - 1 would be 0 / 0.
    EXPECT_EQ (0.0f, statsVariance (one, 1));
    EXPECT_EQ (4.5f, statsMedian (one, 1));
    EXPECT_EQ (4.5f, statsPercentile (one, 0.3f, 1));
    EXPECT_NEAR (4.5f, statsGeometricMean (one, 1), 1e-6f);
    EXPECT_TRUE (std::isnan (statsMedian (one, 0)));
    EXPECT_TRUE (std::isnan (statsPercentile (one, 0.5f, 0)));
}

TEST (DescriptiveStatistics, KeepTheirStatedQuirks)
{
    const float four[] { 4.0f, 1.0f, 3.0f, 2.0f };
    const float three[] { 5.0f, 1.0f, 3.0f };
    // Sorted, the values are 1 2 3 4, and an even count averages the middle two: (2 + 3) / 2 =
    // 2.5.
    EXPECT_EQ (2.5f, statsMedian (four, 4));
    EXPECT_EQ (3.0f, statsMedian (three, 3));

    const float ascending[] { 1.0f, 2.0f, 3.0f, 4.0f };
    EXPECT_EQ (2.5f, statsPercentile (ascending, 0.5f, 4));
    EXPECT_EQ (1.0f, statsPercentile (ascending, 0.0f, 4));
    EXPECT_EQ (4.0f, statsPercentile (ascending, 1.0f, 4));
    // Interpolating at position p * (n - 1) would give 1.3 for p = 0.1. The expected 1 shows that
    // low percentiles are held at the smallest value instead.
    EXPECT_EQ (1.0f, statsPercentile (ascending, 0.1f, 4));

    // Weights that sum to 0 fall back to the unweighted mean, here 2.5, instead of dividing by
    // zero.
    const float zeros[] { 0.0f, 0.0f, 0.0f, 0.0f };
    EXPECT_EQ (statsMean (four, 4), statsWeightedMean (zeros, four, 4));
    // A single non-zero weight leaves no spread to measure, so the result falls back to the
    // unweighted variance.
    const float single[] { 0.0f, 3.0f, 0.0f, 0.0f };
    EXPECT_EQ (statsVariance (four, 4), statsWeightedVariance (single, four, 4));

    // One zero or negative value makes either mean 0. For the harmonic mean a NaN does the same
    // and is not passed on.
    const float withZero[] { 2.0f, 0.0f, 5.0f };
    const float withNegative[] { 2.0f, 5.0f, -1.0f };
    const float withNan[] { 2.0f, std::numeric_limits<float>::quiet_NaN(), 5.0f };
    EXPECT_EQ (0.0f, statsGeometricMean (withZero, 3));
    EXPECT_EQ (0.0f, statsGeometricMean (withNegative, 3));
    EXPECT_EQ (0.0f, statsHarmonicMean (withZero, 3));
    EXPECT_EQ (0.0f, statsHarmonicMean (withNegative, 3));
    EXPECT_EQ (0.0f, statsHarmonicMean (withNan, 3));

    // Multiplying the values directly would overflow, as 1e30 to the power 10000 is far beyond
    // even double; the tiny values below would underflow to 0 in the same way. The bounds allow a
    // relative error of 1e-5.
    const std::vector<float> huge (10000, 1e30f);
    EXPECT_NEAR (1e30f, statsGeometricMean (huge.data(), 10000), 1e25f);
    const std::vector<float> tiny (10001, 1e-30f);
    EXPECT_NEAR (1e-30f, statsGeometricMean (tiny.data(), 10001), 1e-35f);

    const float constant[] { 2.0f, 2.0f, 2.0f, 2.0f };
    // A constant series has zero variance, so the quotient would be 0 / 0; the defined answer is
    // 0.
    EXPECT_EQ (0.0f, statsCorrelation (constant, four, 4));
    EXPECT_NEAR (1.0f, statsCorrelation (four, four, 4), 1e-6f);

    // The first array is 5 minus each value of four, which reverses the ranks; the second is ten
    // times four, which keeps them. Only ranks count, so the results are exactly -1 and 1.
    const float reversed[] { 1.0f, 4.0f, 2.0f, 3.0f };
    const float same[] { 40.0f, 10.0f, 30.0f, 20.0f };
    EXPECT_EQ (1.0f, statsSpearmanCorrelation (four, same, 4));
    EXPECT_EQ (-1.0f, statsSpearmanCorrelation (four, reversed, 4));

    // The pair is tied in x, which the usual tau would count as neither concordant nor discordant.
    // Here the direction of y decides, so the result depends on the order in which tied samples
    // are stored.
    const float tiedX[] { 1.0f, 1.0f };
    const float fallingY[] { 2.0f, 1.0f };
    const float risingY[] { 1.0f, 2.0f };
    EXPECT_EQ (-1.0f, statsKendallTau (tiedX, fallingY, 2));
    EXPECT_EQ (1.0f, statsKendallTau (tiedX, risingY, 2));
}

TEST (DescriptiveStatistics, MedianSurvivesNanInTheData)
{
    // The order is 1 2 3 5 NaN, so the middle of the five is 3. The NaN still counts as an element
    // and shifts the middle upwards.
    const float x[] { 3.0f, std::numeric_limits<float>::quiet_NaN(), 1.0f, 2.0f, 5.0f };
    EXPECT_EQ (3.0f, statsMedian (x, 5)); // NaN orders last
}
