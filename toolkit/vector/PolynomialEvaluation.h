#pragma once

/**
    Evaluation of real polynomials and Chebyshev series at every element of a float array, in
    place.

    Coefficients are in ascending powers: c[0] is the constant term and c[degree] the highest, so a
    polynomial of degree N has N + 1 coefficients (a negative degree touches nothing). A Chebyshev
    series of degree N means c[0] + sum over k = 1..N of c[k]·T_k(x), with c[0] at full weight.

    Each function takes float or double coefficients. The float forms compute in float; the double
    forms widen each point to double, compute in double and round the result to float. A count of
    0 or less touches nothing.

    Stateless and allocation-free: any thread may call them at once on different arrays.
*/

/** Replaces each of the n points x[i] by p(x[i]) (Horner's scheme). With degree 0 every element
    becomes c[0], whatever it held (NaN included).
*/
void polyEval (float* x, int n, const float* c, int degree);
void polyEval (float* x, int n, const double* c, int degree);

/** Replaces each of the n interleaved complex points z (re, im) by p(z). The polynomial is reduced
    modulo the real quadratic z² − 2·Re z·z + |z|², so every coefficient costs one real
    multiply-add pair and no complex multiplication.
*/
void polyEvalComplex (float* z, int n, const float* c, int degree);
void polyEvalComplex (float* z, int n, const double* c, int degree);

/** Replaces each of the n points x[i] by the Chebyshev series at x[i] (Clenshaw's recurrence).
    With degree 0 the result is c[0] + x·0, so an infinite or NaN point gives NaN.
*/
void chebyshevEval (float* x, int n, const float* c, int degree);
void chebyshevEval (float* x, int n, const double* c, int degree);
