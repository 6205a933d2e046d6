#pragma once

/**
    Hypothesis tests and related estimators over float data or summary statistics: Student's
    t-tests, the F-test of two variances (and the chi-square test of one), Levene and
    Brown-Forsythe, chi-square goodness of fit, the exact binomial test, Grubbs' outlier test,
    robust outlier scores, normal probabilities and confidence intervals, a histogram and the
    arrays of a quantile-quantile plot.

    p-values come from incompleteGammaP and incompleteBeta; a failure value of those (−1, or −2
    once doubled) is passed to the caller uncorrected, so any p outside [0, 1] means "failed".
    Functions that copy their data allocate per call; when they cannot, they return NaN.

    Re-entrant: any number of threads may call them at once.
*/

/** p-value and the standardised difference of means. */
struct TTestResult
{
    float pValue;
    float effectSize;
};

/** p-value and the chi-square statistic. */
struct ChiSquareResult
{
    float pValue;
    float statistic;
};

/** Lower and upper bound. */
struct ConfidenceInterval
{
    float lower;
    float upper;
};

/** Student's t-test from summary statistics: one-sample against mu0 when nB <= 0, otherwise the
    pooled two-sample test of meanA − meanB against mu0. Counts below 2 count as 2 and variances
    below the smallest normal float as that value. One-sided p is P(T > t) (above 0.5 for a
    negative t). t is written to a non-null tOut.
*/
TTestResult statsTTest (float mu0,
                        int nA,
                        float meanA,
                        float varA,
                        bool oneSided,
                        int nB,
                        float meanB,
                        float varB,
                        float* tOut) noexcept;

/** F-test of varA (nA samples) against varB (nB samples); with nB <= 0 the chi-square test of
    varA against the known variance varB. One-sided p is P(F > varA/varB).
*/
float statsFTest (float varA, int nA, float varB, int nB, bool oneSided) noexcept;

/** Levene's test of equal spread (Brown-Forsythe's when aboutMedian) through statsTTest on the
    absolute deviations from each sample's mean (or median).
*/
float statsLeveneTest (const float* xA, int nA, const float* xB, int nB, bool oneSided, bool aboutMedian) noexcept;

/** Chi-square goodness of fit of n observed counts against expected counts, which are rescaled in
    place to the observed total first; constraints is subtracted from n for the degrees of freedom
    (at least 1). yates applies the continuity correction.
*/
ChiSquareResult statsChiSquareTest (const float* observed,
                                    float* expected,
                                    int n,
                                    int constraints,
                                    bool yates) noexcept;

/** Exact binomial test of k successes in n trials against success probability p0; one-sided
    gives P(X >= k). 0 when k > n.
*/
float statsBinomialTest (float p0, int k, int n, bool oneSided) noexcept;

/** Grubbs' test for the single most extreme value, whose index is written to a non-null
    extremeIndex first. meanAndVariance (two floats) may be null: the sample mean and variance are
    then used. 0 for n < 3; the p-value (2·n·P(T > t)) is not capped at 1.
*/
float statsGrubbsTest (const float* x, int n, int* extremeIndex, const float* meanAndVariance) noexcept;

/** scores[i] := |x − median| / (k·5.18·MAD) − 1, positive for outliers; returns their number.
    A vanishing MAD sets every score to −1 and returns 0.
*/
int statsMadOutlierScores (float* scores, const float* x, int n, float k) noexcept;

/** P(X < x) for X normal (mean, sd); for sd <= 0 or NaN a step: 1 above the mean, 0 below, 0.5 at
    it (or NaN).
*/
float statsNormalCdf (float x, float mean, float sd) noexcept;

/** P(X > x) for X normal (mean, sd); for sd <= 0 or NaN the mirrored step. */
float statsNormalUpperTail (float x, float mean, float sd) noexcept;

/** The two-sided normal interval mean ± z·sd holding the given probability level. */
ConfidenceInterval statsConfidenceInterval (float mean, float sd, float level) noexcept;

/** Adds the values within [lo, hi] into bins equal-width bins of counts (hi itself joins the last
    bin; the caller clears counts) and returns the number of values outside (NaN included).
    bins <= 0 counts every value as outside and writes nothing; n <= 0 returns 0.
*/
int statsHistogram (const float* x, int* counts, int n, int bins, float lo, float hi) noexcept;

/** Sorts data ascending in place and fills reference for a quantile-quantile plot: with
    normalReference the normal quantiles of the Blom positions (i + 0.625)/(n + 0.25), otherwise
    reference is a second sample and is sorted ascending as well.
*/
void statsNormalScores (float* reference, float* data, int n, bool normalReference) noexcept;
