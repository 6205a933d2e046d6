#pragma once

/*  The transforms as the rest of the toolkit uses them: forward transforms with the negative
    exponent, inverses that undo their forward partner exactly, and layouts without the engine's
    special places. Arguments come as (array, length); every function works in place.

    Complex data are interleaved (point p at a[2p], a[2p + 1]) and, here, counted in points.
    The real, cosine and sine transforms count values and need n >= 2. Lengths must be powers of
    two (complex ones up to 2^29 points); any other length (and n <= 0) leaves the array
    untouched. Scale factors are computed
    once per call in the element type (1.0f/n and 2.0f/n for float). Negations flip the sign
    bit, so zeros change sign too.

    Thread safety: none needed; every call works on its caller's array only.
*/

/** X(k) = sum_p x(p)·e^{-2·pi·i·pk/n} over n points, natural order, unscaled. */
void fftComplexForward (float* a, int n) noexcept;
void fftComplexForward (double* a, int n) noexcept;

/** x(p) = (1/n)·sum_k X(k)·e^{+2·pi·i·pk/n} over n points: the inverse of fftComplexForward. */
void fftComplexInverse (float* a, int n) noexcept;
void fftComplexInverse (double* a, int n) noexcept;

/** n real values to their half spectrum X(k) = sum_j x(j)·e^{-2·pi·i·jk/n}:
    a[0] = X(0), a[1] = X(n/2) (both real), a[2k] = Re X(k), a[2k + 1] = Im X(k), 0 < k < n/2. */
void fftRealForward (float* a, int n) noexcept;
void fftRealForward (double* a, int n) noexcept;

/** The n real values whose fftRealForward is the input: the exact inverse. */
void fftRealInverse (float* a, int n) noexcept;
void fftRealInverse (double* a, int n) noexcept;

/** Type II: X(k) = sum_j a(j)·cos(pi·(j + 1/2)·k/n), unscaled. */
void dctForward (float* a, int n) noexcept;
void dctForward (double* a, int n) noexcept;

/** The inverse of dctForward. */
void dctInverse (float* a, int n) noexcept;
void dctInverse (double* a, int n) noexcept;

/** Type II with the term of index n at the end: a[k - 1] = sum_j a(j)·sin(pi·(j + 1/2)·k/n)
    for k = 1 .. n, unscaled. */
void dstForward (float* a, int n) noexcept;
void dstForward (double* a, int n) noexcept;

/** The inverse of dstForward. */
void dstInverse (float* a, int n) noexcept;
void dstInverse (double* a, int n) noexcept;

/** The n + 1 values a[0] .. a[n] become
    X(k) = a(0) + 2·sum_{j=1..n-1} a(j)·cos(pi·j·k/n) + a(n)·(-1)^k, k = 0 .. n. */
void dctType1Forward (float* a, int n) noexcept;
void dctType1Forward (double* a, int n) noexcept;

/** The inverse of dctType1Forward (n + 1 values). */
void dctType1Inverse (float* a, int n) noexcept;
void dctType1Inverse (double* a, int n) noexcept;

/** a[i] = a[i]·factor for i = 0 .. n - 1; nothing happens when n <= 0. */
void vectorScale (float* a, float factor, int n) noexcept;

/** Negates a[1], a[3], ..., a[2n - 1]: the conjugates of n interleaved complex values (on a
    real array, every value at an odd position negated); nothing happens when n <= 0. */
void complexConjugate (float* a, int n) noexcept;
