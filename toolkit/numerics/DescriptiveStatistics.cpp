/*
 * Computes summary statistics of float arrays, keeping nothing between calls. The spread and
 * association measures that need a centre first take a mean rounded to float, then add up float
 * terms in a double total. The weighted forms fall back to the plain ones when their weights give
 * no usable divisor. Order statistics select on a scratch copy instead of sorting it fully, and
 * Spearman's coefficient comes from two sorts that carry positions along.
 */
#include "toolkit/numerics/DescriptiveStatistics.h"

#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/numerics/StatisticsSupport.h"
#include "toolkit/vector/SortingAndSearching.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

using statisticsSupport::ascendingNanLast;
using statisticsSupport::sumOfBlocksOf4;

namespace
{
    constexpr double smallestNormalFloat = 1.1754943508222875e-38;
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

    /** The median of values[0..n − 1], reordering them by selection; n >= 1. */
    float medianInPlace (float* values, int n) noexcept
    {
        // Selection leaves the value of rank k at place k with nothing larger before it, so for
        // even n the lower middle value is the maximum of the first k places. For {4, 1, 3, 2}, k
        // = 2 and upper is 3, the maximum before it is 2, and the result is 2.5.
        const int k = n / 2;
        std::nth_element (values, values + k, values + n, ascendingNanLast);
        const float upper = values[k];
        if (n % 2 != 0)
            return upper;

        float lower = values[0];
        for (int i = 1; i < k; ++i)
            if (values[i] > lower)
                lower = values[i];
        return (upper + lower) * 0.5f;
    }
}

float statsMean (const float* x, int n) noexcept { return vectorSum (x, n) / static_cast<float> (n); }

float statsWeightedMean (const float* w, const float* x, int n) noexcept
{
    const double sumWx = sumOfBlocksOf4 (n, [&] (int i) { return w[i] * x[i]; });
    const double sumW = sumOfBlocksOf4 (n, [&] (int i) { return w[i]; });

    // A NaN or negative weight sum fails this comparison too and takes the unweighted mean.
    if (sumW >= smallestNormalFloat)
        return static_cast<float> (sumWx / sumW);

    return statsMean (x, n);
}

float statsVariance (const float* x, int n) noexcept
{
    if (n < 2)
        return 0.0f;

    const float m = statsMean (x, n);
    const double sum = sumOfBlocksOf4 (n, [&] (int i) {
        const float d = x[i] - m;
        return d * d;
    });
    return static_cast<float> (sum) / static_cast<float> (n - 1);
}

float statsWeightedVariance (const float* w, const float* x, int n) noexcept
{
    const float m = statsWeightedMean (w, x, n);
    const double v1 = sumOfBlocksOf4 (n, [&] (int i) { return w[i]; });
    const double v2 = sumOfBlocksOf4 (n, [&] (int i) { return w[i] * w[i]; });
    const double s = sumOfBlocksOf4 (n, [&] (int i) {
        const float d = x[i] - m;
        return w[i] * (d * d);
    });

    // With all weights 1 and n = 3, v1 = v2 = 3 and the factor is 3/(9 − 3) = 1/2, the usual 1/(n
    // − 1). A single nonzero weight makes both sides equal in exact arithmetic, leaving no
    // divisor. NaN weights also fail the test.
    if (v1 * v1 > v2)
        return static_cast<float> (s * v1 / (v1 * v1 - v2));

    return statsVariance (x, n);
}

float statsMeanAbsoluteDeviation (const float* x, int n, float centre) noexcept
{
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += std::fabs (x[i] - centre);
    return static_cast<float> (total) / static_cast<float> (n);
}

float statsMedian (const float* x, int n) noexcept
{
    if (n < 1)
        return notANumber;

    const auto copy = copyToScratch (x, static_cast<std::size_t> (n));
    return copy != nullptr ? medianInPlace (copy.get(), n) : notANumber;
}

float statsMedianAbsoluteDeviation (const float* x, int n) noexcept
{
    if (n < 1)
        return notANumber;

    auto copy = copyToScratch (x, static_cast<std::size_t> (n));
    if (copy == nullptr)
        return notANumber;

    const float m = medianInPlace (copy.get(), n);
    // The deviations are taken from x, so the reordered copy can be reused as their buffer. For
    // {1, 2, 3, 4, 100} the median is 3, the deviations are 2, 1, 0, 1, 97 and the result is 1.
    for (int i = 0; i < n; ++i)
        copy[i] = std::fabs (x[i] - m);
    return medianInPlace (copy.get(), n);
}

float statsPercentile (const float* x, float p, int n) noexcept
{
    if (n < 1)
        return notANumber;

    // p is a fraction, not a percentage: n = 4 and p = 0.5 give position 1.5, halfway between the
    // two middle values. Once both end cases have returned, a numeric position has a neighbour at
    // k + 1.
    const double pos = n * static_cast<double> (p) - 0.5;
    if (pos <= 0.0)
        return x[vectorArgMin (x, n)];
    if (pos >= n - 1)
        return x[vectorArgMax (x, n)];

    auto copy = copyToScratch (x, static_cast<std::size_t> (n));
    if (copy == nullptr)
        return notANumber;

    const int k = static_cast<int> (pos);
    std::nth_element (copy.get(), copy.get() + k, copy.get() + n, ascendingNanLast);
    const float lower = copy[k];
    float upper = copy[k + 1];
    // Places after k hold nothing smaller than lower but are otherwise unordered, so the next
    // order statistic is their minimum. For {40, 10, 30, 20} at position 1.5, lower is 20, upper
    // 30 and the result 25.
    for (int i = k + 2; i < n; ++i)
        if (copy[i] < upper)
            upper = copy[i];

    return (upper - lower) * static_cast<float> (pos - k) + lower;
}

float statsGeometricMean (const float* x, int n) noexcept
{
    constexpr double smallestNormal = 2.2250738585072014e-308;
    // A product within these bounds can take one more normal float factor and stay in double's
    // normal range: at the top, 5.28e269 times the largest float, about 3.4e38, is about 1.8e308.
    constexpr double moveBelow = 1.8928853907503372e-270, moveAbove = 5.282940343299123e269;
    constexpr double productBelow = 1.4916696379081875e-154, productAbove = 1.3407794522134665e154;

    double even = 1.0, odd = 1.0, logSum = 0.0;
    const auto keepInRange = [&] (double& product) {
        if (product < moveBelow || product > moveAbove)
        {
            logSum += std::log (product);
            product = 1.0;
        }
    };

    int i = 0;
    for (; i < n - 1; i += 2)
    {
        even *= x[i];
        odd *= x[i + 1];
        // Checked after each pair of factors, before the next can multiply in, so two negative
        // values in the same product cannot cancel their signs.
        if (even < smallestNormal || odd < smallestNormal)
            return 0.0f;
        keepInRange (even);
        keepInRange (odd);
    }

    if (i < n)
    {
        even *= x[i];
        if (even < smallestNormal)
            return 0.0f;
    }

    // Two products within these bounds can be multiplied without leaving the normal range, so one
    // logarithm is enough; otherwise each gets its own.
    if (even < productBelow || even > productAbove || odd < productBelow || odd > productAbove)
        logSum += std::log (even) + std::log (odd);
    else
        logSum += std::log (even * odd);

    return std::exp (static_cast<float> (logSum) / static_cast<float> (n));
}

float statsHarmonicMean (const float* x, int n) noexcept
{
    double sum = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The negated comparison also catches NaN. For values that pass, the float reciprocal
        // stays finite, at most about 8.5e37.
        if (! (x[i] >= static_cast<float> (smallestNormalFloat)))
            return 0.0f;
        sum += 1.0f / x[i];
    }
    return static_cast<float> (n / sum);
}

float statsCovariance (const float* x, const float* y, int n) noexcept
{
    const float mx = statsMean (x, n), my = statsMean (y, n);
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += (x[i] - mx) * (y[i] - my);
    // Dividing by n means that the covariance of {1, 2, 3} with itself is 2/3, while statsVariance
    // gives 1.
    return static_cast<float> (total) / static_cast<float> (n);
}

float statsCorrelation (const float* x, const float* y, int n) noexcept
{
    const float mx = statsMean (x, n), my = statsMean (y, n);
    double sxy = 0.0, sxx = 0.0, syy = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float dx = x[i] - mx, dy = y[i] - my;
        sxy += dx * dy;
        sxx += dx * dx;
        syy += dy * dy;
    }

    const double root = std::sqrt (sxx * syy);
    // The common factor 1/n cancels, so raw sums are enough. A constant array gives root 0, and a
    // NaN root fails the test, so both return 0.
    return root >= smallestNormalFloat ? static_cast<float> (sxy / root) : 0.0f;
}

float statsSpearmanCorrelation (const float* x, const float* y, int n) noexcept
{
    if (n < 2)
        return 0.0f;

    auto values = copyToScratch (x, static_cast<std::size_t> (n));
    auto reordered = allocateScratch<float> (static_cast<std::size_t> (n));
    auto index = allocateScratch<std::int32_t> (static_cast<std::size_t> (n));
    if (values == nullptr || reordered == nullptr || index == nullptr)
        return notANumber;

    // Sort x with its positions, carry y into that order, then rank the reordered y: position l
    // of the second sort holds the x-rank of the element whose y-rank is l.
    for (int i = 0; i < n; ++i)
        index[i] = i;
    vectorSortWithIndexRange (values.get(), index.get(), n - 1, 0);
    for (int i = 0; i < n; ++i)
        reordered[i] = y[index[i]];
    for (int i = 0; i < n; ++i)
        index[i] = i;
    vectorSortWithIndexRange (reordered.get(), index.get(), n - 1, 0);

    double sumOfSquares = 0.0;
    for (int l = 0; l < n; ++l)
    {
        // For x = {10, 30, 20} and y = {1, 2, 3}, y is reordered to {1, 3, 2} and the second sort
        // leaves index {0, 2, 1}. The differences are 0, 1, −1, giving 1 − 6·2/24 = 0.5.
        const float d = static_cast<float> (index[l]) - static_cast<float> (l);
        sumOfSquares += d * d;
    }

    // The cube is formed in float because n³ overflows a 32-bit int from n = 1291.
    const float count = static_cast<float> (n);
    return 1.0f + static_cast<float> (sumOfSquares) * -6.0f / ((count * count - 1.0f) * count);
}

float statsKendallTau (const float* x, const float* y, int n) noexcept
{
    if (n < 2)
        return 0.0f;

    double sum = 0.0;
    // Visits all n(n − 1)/2 pairs, so the time grows with n². Only the sign bit counts, so a
    // product that underflows or overflows still scores correctly. For x = {1, 2, 3} and y = {1,
    // 3, 2} the scores 1, 1, −1 sum to 1, and the result is 2/6.
    for (int i = 0; i < n - 1; ++i)
        for (int j = i + 1; j < n; ++j)
            sum += std::signbit ((x[j] - x[i]) * (y[j] - y[i])) ? -1.0 : 1.0;

    const float count = static_cast<float> (n);
    return 2.0f * static_cast<float> (sum) / (count * count - count);
}
