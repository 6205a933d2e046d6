/*
 * Checks hypothesis tests, outlier scores, histograms and normal scores. One table-driven test
 * compares p-values and statistics with stored reference results for two fixed samples; the others
 * use inputs small enough to work out by hand. Much of the coverage is of edge cases, such as zero
 * spread, no bins or impossible counts, where the functions return fixed values. Several functions
 * alter their input arrays, which the tests check as part of the result.
 */
#include "toolkit/numerics/DescriptiveStatistics.h"
#include "toolkit/numerics/StatisticalTests.h"

#include "tests/toolkit/numerics/StatisticsReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace statsRef = StatisticsReference;

namespace
{
    // Reduces a sample to the three numbers the t and F tests take. n must stay declared first,
    // because the mean and variance initialisers read it.
    struct Summary
    {
        explicit Summary (const std::vector<float>& v)
            : n (static_cast<int> (v.size())), mean (statsMean (v.data(), n)), variance (statsVariance (v.data(), n))
        {
        }
        int n;
        float mean, variance;
    };
}

TEST (StatisticalTests, MatchScipyStatsOnFixedData)
{
    const Summary a (statsRef::a), b (statsRef::b);
    struct Case
    {
        const char* name;
        double expected;
        float actual;
        double tolerance;
    };

    float tOne = 0.0f, tTwo = 0.0f;
    // A second count of 0 selects the one-sample test, here of the mean against 2.5; the call
    // after it supplies both samples.
    const auto oneTwoSided = statsTTest (2.5f, a.n, a.mean, a.variance, false, 0, 0.0f, 0.0f, &tOne);
    const auto twoTwoSided = statsTTest (0.0f, a.n, a.mean, a.variance, false, b.n, b.mean, b.variance, &tTwo);

    // Working copies, since the chi-square test rescales the expected counts in place.
    auto observed = statsRef::observed;
    auto expected = statsRef::expected;
    const auto chi =
        statsChiSquareTest (observed.data(), expected.data(), static_cast<int> (observed.size()), 2, false);

    auto outlier = statsRef::a;
    outlier.push_back (11.5f);
    int extreme = -1;

    // Entries are evaluated in order while the array is built, so the Grubbs call has set extreme
    // before it is checked below. Swapping the samples turns "A greater" into "B greater", and an
    // F test whose second count is 0 takes 2.0 as a known variance.
    const Case cases[] {
        { "t one sample two-sided", statsRef::tOneSampleTwoSided, oneTwoSided.pValue, 2e-5 },
        { "t one sample greater",
          statsRef::tOneSampleGreater,
          statsTTest (2.5f, a.n, a.mean, a.variance, true, 0, 0, 0, nullptr).pValue,
          2e-5 },
        { "t one sample statistic", statsRef::tOneSampleStatistic, tOne, 2e-6 },
        { "t two sample two-sided", statsRef::tTwoSampleTwoSided, twoTwoSided.pValue, 2e-5 },
        { "t two sample, B above A",
          statsRef::tTwoSampleLess,
          statsTTest (0.0f, b.n, b.mean, b.variance, true, a.n, a.mean, a.variance, nullptr).pValue,
          2e-5 },
        { "t two sample statistic", statsRef::tTwoSampleStatistic, tTwo, 2e-6 },
        { "F one-sided", statsRef::fUpper, statsFTest (b.variance, b.n, a.variance, a.n, true), 2e-5 },
        { "F two-sided", statsRef::fTwoSided, statsFTest (b.variance, b.n, a.variance, a.n, false), 2e-5 },
        { "F two-sided, smaller first",
          statsRef::fTwoSided,
          statsFTest (a.variance, a.n, b.variance, b.n, false),
          2e-5 },
        { "chi-square of one variance", statsRef::chiVarianceUpper, statsFTest (a.variance, a.n, 2.0f, 0, true), 2e-5 },
        { "Levene about the mean",
          statsRef::leveneMean,
          statsLeveneTest (statsRef::a.data(), a.n, statsRef::b.data(), b.n, false, false),
          2e-5 },
        { "Brown-Forsythe",
          statsRef::leveneMedian,
          statsLeveneTest (statsRef::a.data(), a.n, statsRef::b.data(), b.n, false, true),
          2e-5 },
        { "chi-square p", statsRef::chiSquareP, chi.pValue, 2e-5 },
        { "chi-square statistic", statsRef::chiSquareStatistic, chi.statistic, 2e-6 },
        { "binomial greater", statsRef::binomialGreater, statsBinomialTest (0.45f, 14, 20, true), 2e-5 },
        { "binomial two-sided above", statsRef::binomialDoubledUpper, statsBinomialTest (0.45f, 14, 20, false), 2e-5 },
        { "binomial two-sided below", statsRef::binomialDoubledLower, statsBinomialTest (0.45f, 3, 20, false), 2e-5 },
        { "Grubbs",
          statsRef::grubbs,
          statsGrubbsTest (outlier.data(), static_cast<int> (outlier.size()), &extreme, nullptr),
          1e-4 },
        { "normal cdf", statsRef::normalCdf, statsNormalCdf (1.3f, 0.4f, 0.75f), 2e-6 },
        { "normal upper tail", statsRef::normalUpperTail, statsNormalUpperTail (1.3f, 0.4f, 0.75f), 2e-6 },
        { "99 % interval", statsRef::interval99Upper, statsConfidenceInterval (1.0f, 2.0f, 0.99f).upper, 2e-6 },
    };

    // Tolerances are relative: each is multiplied by the size of the expected value.
    for (const auto& c : cases)
        EXPECT_NEAR (c.expected, c.actual, c.tolerance * std::fabs (c.expected)) << c.name;

    EXPECT_EQ (static_cast<int> (outlier.size()) - 1, extreme);
    float expectedTotal = 0.0f;
    for (const float e : expected)
        expectedTotal += e;
    EXPECT_NEAR (120.0f, expectedTotal, 1e-4f) << "expected counts rescaled in place to the observed total";
}

TEST (StatisticalTests, KeepTheirStatedValues)
{
    float t = 1.0f;
    // At t = 0 the distribution is split in half: both tails together give 1, a single tail 0.5.
    EXPECT_EQ (1.0f, statsTTest (0.0f, 10, 0.0f, 1.0f, false, 0, 0, 0, &t).pValue);
    EXPECT_EQ (0.0f, t);
    EXPECT_EQ (0.5f, statsTTest (0.0f, 10, 0.0f, 1.0f, true, 0, 0, 0, nullptr).pValue);
    EXPECT_EQ (0.0f, statsTTest (0.0f, 1, 0.5f, 0.0f, false, 0, 0, 0, nullptr).pValue) << "count 2, variance floor";

    EXPECT_NEAR (1.0f, statsFTest (1.0f, 10, 1.0f, 10, false), 1e-6f);
    EXPECT_NEAR (0.5f, statsFTest (1.0f, 10, 1.0f, 10, true), 1e-6f);

    std::vector<float> observed { 5.0f, 7.0f, 9.0f };
    std::vector<float> doubled { 10.0f, 14.0f, 18.0f };
    const auto chi = statsChiSquareTest (observed.data(), doubled.data(), 3, 1, false);
    // Rescaling the expected total of 42 to the observed 21 halves the counts to 5, 7 and 9, so
    // nothing differs.
    EXPECT_EQ (0.0f, chi.statistic);
    EXPECT_EQ (1.0f, chi.pValue);
    EXPECT_EQ (observed, doubled);

    // The upper tail for 5 of 10 is 638 / 1024 ≈ 0.623; doubled it passes 1, so the result is
    // capped.
    EXPECT_EQ (1.0f, statsBinomialTest (0.5f, 5, 10, false));
    EXPECT_NEAR (std::pow (0.5f, 10.0f), statsBinomialTest (0.5f, 10, 10, true), 1e-9f);
    EXPECT_EQ (0.0f, statsBinomialTest (0.5f, 11, 10, true));

    const float pair[] { 1.0f, 4.0f };
    int index = -1;
    EXPECT_EQ (0.0f, statsGrubbsTest (pair, 2, &index, nullptr));
    // 1 and 4 lie equally far from their mean of 2.5, so either index is a valid answer.
    EXPECT_TRUE (index == 0 || index == 1);

    const float mostlyEqual[] { 2.0f, 2.0f, 2.0f, 7.0f, -3.0f };
    float scores[5];
    // The median is 2 and the deviations 0, 0, 0, 5, 5 have median 0, which leaves no scale to
    // divide by: scores become −1 and nothing is counted, not even 7.
    EXPECT_EQ (0, statsMadOutlierScores (scores, mostlyEqual, 5, 3.0f));
    for (const float s : scores)
        EXPECT_EQ (-1.0f, s);

    const float spread[] { 1.0f, 2.0f, 3.0f, 4.0f, 5.0f, 6.0f, 100.0f };
    float spreadScores[7];
    // The median is 4 and the median deviation 2, so 100 lies 48 such deviations out and is the
    // one value counted.
    EXPECT_EQ (1, statsMadOutlierScores (spreadScores, spread, 7, 1.0f));
    EXPECT_GT (spreadScores[6], 0.0f);

    for (const float sd : { 0.5f, 3.0f })
        EXPECT_EQ (0.5f, statsNormalCdf (1.25f, 1.25f, sd));
    // A non-positive standard deviation turns the curve into a step: 0 below the mean, 0.5 at it
    // and 1 above, with the upper tail mirrored.
    EXPECT_EQ (1.0f, statsNormalCdf (2.0f, 1.0f, 0.0f));
    EXPECT_EQ (0.0f, statsNormalCdf (0.0f, 1.0f, 0.0f));
    EXPECT_EQ (0.5f, statsNormalCdf (1.0f, 1.0f, 0.0f));
    EXPECT_EQ (0.0f, statsNormalUpperTail (2.0f, 1.0f, -1.0f));
    EXPECT_EQ (1.0f, statsNormalUpperTail (0.0f, 1.0f, 0.0f));

    const auto interval = statsConfidenceInterval (0.0f, 1.0f, 0.95f);
    // 95 % leaves 2.5 % in each tail, so the bounds are the normal quantiles at 0.025 and 0.975.
    EXPECT_NEAR (-1.959964f, interval.lower, 2e-6f);
    EXPECT_NEAR (1.959964f, interval.upper, 2e-6f);
}

TEST (StatisticalTests, HistogramCountsEdgesAndOutsiders)
{
    const float x[] { 0.0f, 0.3f, 0.5f, 0.99f, 1.0f, 1.5f, -0.1f, std::numeric_limits<float>::quiet_NaN() };
    int counts[4] { 1, 0, 0, 0 };
    // Bins are 0.25 wide, so 0.3, 0.5 and 0.99 fall in bins 1, 2 and 3; 1.5, −0.1 and NaN make up
    // the 3 returned.
    EXPECT_EQ (3, statsHistogram (x, counts, 8, 4, 0.0f, 1.0f));
    const int expected[4] { 2, 1, 1, 2 }; // added to what was there; 1.0 joins the last bin
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (expected[i], counts[i]) << i;

    EXPECT_EQ (0, statsHistogram (x, counts, 0, 4, 0.0f, 1.0f));
}

TEST (StatisticalTests, HistogramWithoutBinsCountsEverythingOutside)
{
    // With no bins a value at the upper edge once landed in counts[−1].
    const float x[] { 0.0f, 0.5f, 1.0f };
    for (const int bins : { 0, -3 })
    {
        // The function is given the middle element as its counts, so a write to counts[−1] or
        // counts[0] would change a 7.
        int guarded[3] { 7, 7, 7 };
        EXPECT_EQ (3, statsHistogram (x, guarded + 1, 3, bins, 0.0f, 1.0f)) << bins;
        for (const int c : guarded)
            EXPECT_EQ (7, c) << bins;
    }
}

TEST (StatisticalTests, NormalScoresPrepareAQuantilePlot)
{
    float data[] { 3.0f, -1.0f, 2.0f, 0.5f };
    float reference[4];
    statsNormalScores (reference, data, 4, true);
    const float sorted[] { -1.0f, 0.5f, 2.0f, 3.0f };
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (sorted[i], data[i]);
        // The plotting positions are symmetric about 0.5, so the scores mirror each other around
        // 0.
        EXPECT_NEAR (-reference[3 - i], reference[i], 1e-6f);
    }
    EXPECT_NEAR (-1.0491314f, reference[0], 2e-6f); // Φ⁻¹(0.625/4.25), Blom

    float single[] { 9.0f };
    float singleReference[1];
    // A single value gets position 0.625 / 1.25 = 0.5, whose quantile is 0.
    statsNormalScores (singleReference, single, 1, true);
    EXPECT_EQ (0.0f, singleReference[0]);

    float other[] { 4.0f, 1.0f, 3.0f, 2.0f };
    // Without the flag the first array is an input too: it is sorted rather than replaced by
    // normal scores, which pairs two samples rank by rank.
    statsNormalScores (other, data, 4, false);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (static_cast<float> (i + 1), other[i]);
}
