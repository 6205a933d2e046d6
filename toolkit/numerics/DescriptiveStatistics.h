#pragma once

/**
    Summary statistics of float sample arrays: central values (mean, weighted, geometric and
    harmonic mean, median, percentile), spreads (variance, weighted variance, mean and median
    absolute deviation) and association (covariance, Pearson, Spearman and Kendall coefficients).

    Plain sums follow vectorSum's blocked order; sums of products and squared deviations collect
    single-precision partials of four terms in a double total. Inputs are never changed; median,
    percentile and Spearman work on scratch copies allocated per call. When a copy cannot be
    allocated those functions return NaN instead of throwing.

    Re-entrant: any number of threads may call them at once.
*/

/** (float)Σx / n; NaN (0/0) for n = 0. */
float statsMean (const float* x, int n) noexcept;

/** Σw·x / Σw; statsMean (x, n) when Σw is below the smallest normal float or NaN. */
float statsWeightedMean (const float* w, const float* x, int n) noexcept;

/** Σ(x − mean)² / (n − 1); 0 when n < 2. */
float statsVariance (const float* x, int n) noexcept;

/** Unbiased variance with reliability weights, S·V1/(V1² − V2); statsVariance (x, n) when
    V1² <= V2 (at most one nonzero weight, or none).
*/
float statsWeightedVariance (const float* w, const float* x, int n) noexcept;

/** Σ|x − centre| / n; NaN for n = 0. */
float statsMeanAbsoluteDeviation (const float* x, int n, float centre) noexcept;

/** The median (the mean of the two middle values for even n), by selection; NaN for n < 1. */
float statsMedian (const float* x, int n) noexcept;

/** Median of |x − median|, without a scale factor; NaN for n < 1. */
float statsMedianAbsoluteDeviation (const float* x, int n) noexcept;

/** The order statistic at position n·p − 0.5, interpolated linearly; the smallest value when
    that position is at most 0 and the largest when it is at least n − 1. NaN for n < 1.
*/
float statsPercentile (const float* x, float p, int n) noexcept;

/** exp of the mean of log x, from two running double products moved into a log sum before they
    leave the normal range; 0 when a value is zero or negative. NaN for n = 0.
*/
float statsGeometricMean (const float* x, int n) noexcept;

/** n / Σ(1/x); 0 as soon as a value is below the smallest normal float (or NaN). */
float statsHarmonicMean (const float* x, int n) noexcept;

/** Population covariance Σ(x − mx)(y − my) / n; NaN for n = 0. */
float statsCovariance (const float* x, const float* y, int n) noexcept;

/** Pearson's r; 0 when sqrt(Sxx·Syy) is below the smallest normal float. */
float statsCorrelation (const float* x, const float* y, int n) noexcept;

/** Spearman's rank coefficient 1 − 6Σd²/(n(n² − 1)); ties take distinct ranks in sort order, with
    no correction. 0 for n < 2.
*/
float statsSpearmanCorrelation (const float* x, const float* y, int n) noexcept;

/** Kendall's tau over all pairs, 2Σsign/(n² − n), the sign taken from the sign bit of the product
    of the differences (so +0 counts +1 and −0 counts −1). 0 for n < 2.
*/
float statsKendallTau (const float* x, const float* y, int n) noexcept;
