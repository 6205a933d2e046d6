/*
 * Turns samples or their summaries into p-values, outlier marks, intervals, bin counts and
 * quantile pairs. The tests reduce their statistic to an argument of the incomplete beta or gamma
 * function, picking the tail to evaluate from the data or the caller's flag. Levene's test is the
 * t-test run on absolute deviations, and Grubbs' test shares the t-test's tail function.
 * Degenerate spreads and counts are mostly floored or answered by fixed values before a division.
 */
#include "toolkit/numerics/StatisticalTests.h"

#include "toolkit/numerics/DescriptiveStatistics.h"
#include "toolkit/numerics/ErrorFunctions.h"
#include "toolkit/numerics/GammaFunctions.h"
#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/numerics/StatisticsSupport.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>
#include <limits>

using statisticsSupport::ascendingNanLast;

namespace
{
    constexpr float smallestNormal = 1.1754943508222875e-38f;
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

    /** P(T > t) for Student's t with nu degrees of freedom. */
    float studentUpperTail (float t, float nu) noexcept
    {
        // Uses the symmetric incomplete beta, whose argument is 0.5 at t = 0 and falls towards 0
        // as t grows. For t = 1 and nu = 3 it is 0.5 - 0.5 / 2 = 0.25. The sign of t selects the
        // side, so no separate case is needed for negative t.
        return incompleteBeta (0.5f - 0.5f * t / std::sqrt (t * t + nu), nu / 2.0f, nu / 2.0f);
    }

    /** A doubled one-sided probability folded back into [0, 1] from above. */
    float twoSided (float q) noexcept { return q > 1.0f ? 2.0f - q : q; }

    /** 1 when 2·tail exceeds 1, else 2·tail. */
    float doubledTail (float tail) noexcept { return 2.0f * tail > 1.0f ? 1.0f : 2.0f * tail; }

    /** |x − centre| for each element of the sample, the centre being its median or its mean. */
    std::unique_ptr<float[]> absoluteDeviations (const float* x, int n, bool aboutMedian) noexcept
    {
        // A negative n would become a huge size_t, hence the clamp. A zero count still gets an
        // array, so a null result means only that allocation failed.
        auto deviations = allocateScratch<float> (static_cast<std::size_t> (std::max (n, 0)));
        if (deviations == nullptr)
            return deviations;

        const float centre = aboutMedian ? statsMedian (x, n) : statsMean (x, n);
        for (int i = 0; i < n; ++i)
            deviations[i] = std::fabs (x[i] - centre);
        return deviations;
    }
}

TTestResult statsTTest (float mu0,
                        int nA,
                        float meanA,
                        float varA,
                        bool oneSided,
                        int nB,
                        float meanB,
                        float varB,
                        float* tOut) noexcept
{
    // At least 2 observations and a positive variance keep the degrees of freedom at 1 or more and
    // the divisions below defined.
    const float countA = static_cast<float> (std::max (nA, 2));
    const float varianceA = std::max (varA, smallestNormal);
    float effect, t, nu;

    if (nB <= 0)
    {
        // The effect is the shift in standard deviations, free of the sample size. With mean 5,
        // mu0 4, variance 4 and 16 observations it is 0.5, and t is 0.5 * 4 = 2.
        effect = (meanA - mu0) / std::sqrt (varianceA);
        t = effect * std::sqrt (countA);
        nu = countA - 1.0f;
    }
    else
    {
        const float countB = static_cast<float> (std::max (nB, 2));
        const float varianceB = std::max (varB, smallestNormal);
        nu = countA + countB - 2.0f;
        // The root holds the reciprocal of the pooled variance, so both samples are taken to share
        // one variance. The next line brings in the sample sizes: for 8 and 8 the factor is
        // sqrt(64 / 16) = 2.
        effect = (meanA - meanB - mu0) * std::sqrt (nu / ((countA - 1.0f) * varianceA + (countB - 1.0f) * varianceB));
        t = effect * std::sqrt (countA * countB / (countA + countB));
    }

    if (tOut != nullptr)
        *tOut = t;

    // Beyond a million degrees of freedom the t distribution is practically normal, so capping nu
    // hardly moves the p-value.
    const float nuUsed = std::min (nu, 1e6f);
    const float limit = 28963.094f * nuUsed;
    float p;

    // One-sided asks whether A exceeds B (or mu0) by more than chance, so the sign of t is kept.
    // Two-sided doubles the tail of |t|.
    if (oneSided)
        p = std::fabs (t) < limit ? studentUpperTail (t, nuUsed) : (t > 0.0f ? 0.0f : 1.0f);
    else
        p = std::fabs (t) < limit ? 2.0f * studentUpperTail (std::fabs (t), nuUsed) : 0.0f;

    return { p, effect };
}

float statsFTest (float varA, int nA, float varB, int nB, bool oneSided) noexcept
{
    const float nu1 = static_cast<float> (std::max (nA, 2) - 1);

    if (nB <= 0)
    {
        // Chi-square test of varA against the known variance varB.
        if (varB < smallestNormal)
            return oneSided ? (varA < smallestNormal ? 0.5f : 0.0f) : (varA < smallestNormal ? 1.0f : 0.0f);

        const float a = nu1 / 2.0f;
        // Half the chi-square statistic, as the incomplete gamma function expects. With nA = 11,
        // varA = 3 and varB = 2, a is 5 and x is 7.5.
        const float x = a * varA / varB;
        if (oneSided)
            return 1.0f - incompleteGammaP (a, x);
        // The doubled lower tail passes 1 when varA is large, and folding gives twice the upper
        // tail instead: 0.9 becomes 1.8 and then 0.2.
        return twoSided (2.0f * incompleteGammaP (a, x));
    }

    const float nu2 = static_cast<float> (std::max (nB, 2) - 1);
    // Two zero variances would make the total below zero and the ratio 0 / 0, so they count as
    // equal.
    if (varA < smallestNormal && varB < smallestNormal)
        return oneSided ? 0.5f : 1.0f;

    const float total = varA * nu1 + varB * nu2;
    // The upper tail takes B's share of the total sum of squares, the lower tail A's share with
    // the parameters swapped. With varA = 4, nA = 6, varB = 2 and nB = 11 both sums are 20 and the
    // share is 0.5. Two-sided calls evaluate the tail on the side of the larger variance.
    if (oneSided || varA > varB)
    {
        const float upper = incompleteBeta (varB * nu2 / total, nu2 / 2.0f, nu1 / 2.0f);
        return oneSided ? upper : twoSided (2.0f * upper);
    }

    return twoSided (2.0f * incompleteBeta (varA * nu1 / total, nu1 / 2.0f, nu2 / 2.0f));
}

float statsLeveneTest (const float* xA, int nA, const float* xB, int nB, bool oneSided, bool aboutMedian) noexcept
{
    const auto a = absoluteDeviations (xA, nA, aboutMedian);
    const auto b = absoluteDeviations (xB, nB, aboutMedian);
    if (a == nullptr || b == nullptr)
        return notANumber;

    // Comparing mean deviations compares spreads, so one-sided asks whether A is the more spread
    // out. Deviations about the median give the Brown-Forsythe form, which skewed data disturb
    // less.
    return statsTTest (0.0f,
                       nA,
                       statsMean (a.get(), nA),
                       statsVariance (a.get(), nA),
                       oneSided,
                       nB,
                       statsMean (b.get(), nB),
                       statsVariance (b.get(), nB),
                       nullptr)
        .pValue;
}

ChiSquareResult statsChiSquareTest (const float* observed, float* expected, int n, int constraints, bool yates) noexcept
{
    // Expected values may be given as proportions, since they are scaled to the observed total.
    // The scaled values are written back to the caller's array.
    const float scale = vectorSum (observed, n) / vectorSum (expected, n);
    float chiSquare = 0.0f;

    for (int i = 0; i < n; ++i)
    {
        expected[i] *= scale;
        // Yates' correction takes half a count off each absolute difference: a difference of 3
        // against 10 expected adds 2.5² / 10 = 0.625 instead of 0.9.
        const float difference = yates ? std::fabs (expected[i] - observed[i]) - 0.5f : expected[i] - observed[i];
        chiSquare += difference * difference / expected[i];
    }

    const float nu = static_cast<float> (std::max (n - constraints, 1));
    return { 1.0f - incompleteGammaP (nu / 2.0f, chiSquare / 2.0f), chiSquare };
}

float statsBinomialTest (float p0, int k, int n, bool oneSided) noexcept
{
    if (k > n)
        return 0.0f;

    const float successes = static_cast<float> (k), trials = static_cast<float> (n);

    // The beta form needs a positive first parameter, so k <= 0 is answered directly: at least 0
    // successes is certain.
    if (oneSided)
        return k <= 0 ? 1.0f : incompleteBeta (p0, successes, trials - successes + 1.0f); // P(X >= k)

    // Doubles the tail on the side where k lies. For 8 of 10 at p0 = 0.5, 8 is above 5, the upper
    // tail is 56 / 1024 = 0.055 and the result 0.109.
    if (successes > trials * p0)
        return doubledTail (incompleteBeta (p0, successes, trials - successes + 1.0f));

    // The lower tail up to n is the whole distribution, and the beta parameter trials - successes
    // would be 0.
    if (k == n)
        return 1.0f;

    return doubledTail (incompleteBeta (1.0f - p0, trials - successes, successes + 1.0f)); // P(X <= k)
}

float statsGrubbsTest (const float* x, int n, int* extremeIndex, const float* meanAndVariance) noexcept
{
    const float mean = meanAndVariance != nullptr ? meanAndVariance[0] : statsMean (x, n);
    const float variance = meanAndVariance != nullptr ? meanAndVariance[1] : statsVariance (x, n);

    const int extreme = vectorArgFarthest (x, mean, n);
    if (extremeIndex != nullptr)
        *extremeIndex = extreme;

    // The t form needs n - 2 degrees of freedom; the index has already been written by this point.
    if (n < 3)
        return 0.0f;

    const float d = x[extreme] - mean;
    const float count = static_cast<float> (n);
    // The squared t that matches the largest deviation, with both parts multiplied by the variance
    // so that d is not divided by it first.
    const float tSquared =
        (count - 2.0f) * d * d * count / (variance * (count - 1.0f) * (count - 1.0f) - d * d * count);
    const float t = std::sqrt (tSquared);
    const float nu = std::min (count - 2.0f, 1e6f);

    // Two tails times count candidates, because the tested point was picked as the most extreme of
    // all.
    return 2.0f * count * studentUpperTail (t, nu);
}

int statsMadOutlierScores (float* scores, const float* x, int n, float k) noexcept
{
    if (n <= 0)
        return 0;

    const float median = statsMedian (x, n);
    for (int i = 0; i < n; ++i)
        scores[i] = std::fabs (x[i] - median);

    // scores holds the plain absolute deviations here, so this is their median times the cut-off
    // factor.
    const float threshold = statsMedian (scores, n) * (k * 5.18f);
    // Written as a negation so that a NaN threshold also ends here, with each score at -1 and no
    // outliers.
    if (! (threshold > smallestNormal))
    {
        std::fill (scores, scores + n, -1.0f);
        return 0;
    }

    const float reciprocal = 1.0f / threshold;
    int outliers = 0;
    for (int i = 0; i < n; ++i)
    {
        // The score is the excess over the threshold in units of the threshold: 0 lies on the
        // limit, and a deviation twice the threshold scores 1.
        scores[i] = scores[i] * reciprocal - 1.0f;
        if (scores[i] > 0.0f)
            ++outliers;
    }
    return outliers;
}

float statsNormalCdf (float x, float mean, float sd) noexcept
{
    if (sd > 0.0f)
        return 0.5f * complementaryErrorFunction ((mean - x) * 0.70710677f / sd);

    return x > mean ? 1.0f : (x < mean ? 0.0f : 0.5f);
}

float statsNormalUpperTail (float x, float mean, float sd) noexcept
{
    // Evaluated directly instead of as 1 minus the CDF, which would lose small tails to rounding.
    // An sd that is not positive gives a step at the mean.
    if (sd > 0.0f)
        return 0.5f * complementaryErrorFunction ((x - mean) * 0.70710677f / sd);

    return x > mean ? 0.0f : (x < mean ? 1.0f : 0.5f);
}

ConfidenceInterval statsConfidenceInterval (float mean, float sd, float level) noexcept
{
    // Splits the remaining probability between both tails: level 0.95 asks for the 0.975 quantile,
    // about 1.96.
    const float z = normalQuantile ((level + 1.0f) * 0.5f);
    return { mean - z * sd, z * sd + mean };
}

// Counts are added to what the array already holds, so the caller clears it first or accumulates
// over several calls.
int statsHistogram (const float* x, int* counts, int n, int bins, float lo, float hi) noexcept
{
    if (n <= 0)
        return 0;

    // Without a bin there is nowhere to count: everything lies outside (the last bin would be
    // counts[−1]).
    if (bins <= 0)
        return n;

    const float binCount = static_cast<float> (bins);
    const float scale = binCount / (hi - lo);
    int outside = 0;

    for (int i = 0; i < n; ++i)
    {
        const float position = (x[i] - lo) * scale;
        // Bins include their lower edge, and the last one also takes hi itself. With lo = 0, hi =
        // 10 and 5 bins, 3 goes to bin 1 and 10 to bin 4. NaN fails both comparisons and counts as
        // outside.
        if (position >= 0.0f && position < binCount)
            ++counts[std::min (static_cast<int> (position), bins - 1)];
        else if (position == binCount)
            ++counts[bins - 1];
        else
            ++outside;
    }
    return outside;
}

void statsNormalScores (float* reference, float* data, int n, bool normalReference) noexcept
{
    if (n <= 0)
        return;

    // Sorting both sides pairs equal ranks, so the original order of data is lost.
    std::sort (data, data + n, ascendingNanLast);

    if (! normalReference)
    {
        std::sort (reference, reference + n, ascendingNanLast);
        return;
    }

    // Blom's plotting positions, (i + 0.625) / (n + 0.25) with i from 0, stay clear of 0 and 1,
    // where the normal quantile is infinite. For n = 4 they are about 0.147, 0.382, 0.618 and
    // 0.853.
    const double step = 1.0 / (n + 0.25);
    double position = 0.625 * step;
    for (int i = 0; i < n; ++i)
    {
        reference[i] = normalQuantile (static_cast<float> (position));
        position += step;
    }
}
