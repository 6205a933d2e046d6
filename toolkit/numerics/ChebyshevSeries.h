#pragma once

/**
    Chebyshev series on [−1, 1] in double precision: the power-series coefficients of T_n,
    conversion between a Chebyshev series and a power series, and a fit of a series to uniformly
    spaced float samples.

    A series of order n is c[0..n] meaning c[0] + Σ_{k=1..n} c[k]·T_k(x), the constant at full
    weight; a power series of degree n is a[0..n], a[k] multiplying x^k. A negative order or degree
    writes nothing.

    Stateless; chebyshevBasisPoly and chebyshevToPoly allocate scratch space for the duration of
    the call and write nothing when it cannot be had. Any thread may call them at once on
    different arrays.
*/

/** t[0..n] := the power-series coefficients of T_n (zero coefficients may come out as −0). */
void chebyshevBasisPoly (double* t, int n);

/** Replaces the Chebyshev series c[0..n] by the power series of the same function. */
void chebyshevToPoly (double* c, int n);

/** Replaces the power series c[0..n] by the Chebyshev series of the same function, in place. */
void chebyshevFromPoly (double* c, int n);

/** Fits c[0..order] to the N samples s, sample i standing at x = 2i/(N − 1) − 1, by cosine sums
    over the samples interpolated linearly at the N Chebyshev nodes. Returns the largest absolute
    error of the fit at the samples divided by the largest sample magnitude: NaN for N < 1, for
    N = 1 and for all-zero samples (0/0). With N < 1 every coefficient is NaN; a negative order
    writes nothing and returns NaN.
*/
float chebyshevFit (double* c, int order, const float* s, int N);
