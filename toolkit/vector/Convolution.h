#pragma once

/*  Linear convolution, cross-correlation and autocorrelation of float arrays.

    The direct forms sum products in single precision, one after another in ascending order of
    the kernel (or inner) index starting from 0, through 4-way unrolled loops; they cost about
    n·m multiply-adds. The FFT forms zero-pad to a power of two N, multiply spectra through the
    real transform (three transforms of size N) and are the choice for long kernels; they use
    both argument arrays as work space of N floats each, and their results carry rounding of the
    order of the transforms'.

    Contract: n >= 1 and m >= 1 for the two-array forms, lagCount >= 0, every array as long as
    stated, and a transform length (n, n + m or 2n) of at most 2^30; outside it nothing is
    touched. Nothing is reported.

    Stateless; nothing allocates: any thread may call them at once on different arrays.
*/

/** values holds n samples and room for n + m - 1; afterwards values[j] = sum_k x[j - k]·kernel[k]
    for j = 0 .. n + m - 2, x the signal as passed in (zero outside 0 .. n - 1). In place: the
    outputs are produced from the last down, each reading only samples not yet overwritten. */
void convolve (float* values, const float* kernel, int n, int m) noexcept;

/** values holds n samples and room for max (n, outCount); afterwards
    values[i] = sum_{j = 0 .. m - 1} x[i + j]·kernel[j] for i = 0 .. outCount - 1, with x[i] = 0
    for i >= n (so outputs at i >= n are 0). */
void correlate (float* values, const float* kernel, int n, int m, int outCount) noexcept;

/** out[i] = sum_{j = 0 .. n - lagCount} values[i + j]·values[j] for i = 0 .. lagCount - 1: every
    lag sums the same number of products, n - lagCount + 1. n < lagCount sets every output to 0.
    values is only read. */
void autocorrelateFixedLength (float* out, const float* values, int lagCount, int n) noexcept;

/** out[i] = sum_{j = 0 .. n - 1 - i} values[i + j]·values[j] for i = 0 .. lagCount - 1 (the
    overlap shrinks with the lag; lags i >= n give 0). values is only read. */
void autocorrelate (float* out, const float* values, int lagCount, int n) noexcept;

/** The smallest power of two >= n, 1 for n <= 1: the transform size the FFT forms choose (for
    n + m, or 2n). Above 2^30 it gives 2^30. */
int nextPowerOfTwo (int n) noexcept;

/** convolve through the FFT. Both arrays hold N = nextPowerOfTwo (n + m) floats; afterwards
    values[0 .. n + m - 2] holds the convolution, values[n + m - 1 .. N - 1] values that are zero
    up to rounding, and kernel its own spectrum. */
void convolveFft (float* values, float* kernel, int n, int m) noexcept;

/** Cross-correlation r[l] = sum_j x[j + l]·kernel[j] through the FFT. Both arrays hold
    N = nextPowerOfTwo (n + m) floats; afterwards values[l] = r[l] for l = 0 .. n - 1 and
    values[N + l] = r[l] for the negative lags l = -(m - 1) .. -1; kernel holds its spectrum. */
void correlateFft (float* values, float* kernel, int n, int m) noexcept;

/** Autocorrelation through the FFT. values holds N = nextPowerOfTwo (2n) floats; afterwards
    values[l] = sum_j x[j]·x[j + l] for l = 0 .. n - 1, and values[N - l] = values[l] for
    l = 1 .. n - 1. */
void autocorrelateFft (float* values, int n) noexcept;
