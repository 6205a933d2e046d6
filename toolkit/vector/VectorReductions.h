#pragma once

/*  Scalar results of one or two arrays: sums, energies, norms and levels, normalisation, dot
    products and distances, and the index searches.

    The summation orders are part of each result, so every caller on every machine gets the same
    bits. A blocked sum keeps a float partial per block (starting at 0 and adding its terms in
    ascending order) and adds the block partials, in order, to a double total that is rounded to
    float once: the first (n mod B) terms form the first block, then blocks of B follow. The
    double overloads keep the same blocks with double partials and a double total.

    Counts of 0 or less read nothing: sums and norms give 0, vectorNormalize 1, vectorMeanSquare
    and vectorRms NaN (0/0) and the searches 0. No function allocates or locks.
*/

/** Sum of the elements, blocks of 16. */
float vectorSum (const float* values, int n) noexcept;
double vectorSum (const double* values, int n) noexcept;

/** Sum of the squares, blocks of 8. */
float vectorSumOfSquares (const float* values, int n) noexcept;
double vectorSumOfSquares (const double* values, int n) noexcept;

/** Sum of the squares divided by n. */
float vectorMeanSquare (const float* values, int n) noexcept;
double vectorMeanSquare (const double* values, int n) noexcept;

/** Square root of the mean square. */
float vectorRms (const float* values, int n) noexcept;
double vectorRms (const double* values, int n) noexcept;

/** Euclidean norm: square root of the sum of squares. */
float vectorNorm (const float* values, int n) noexcept;
double vectorNorm (const double* values, int n) noexcept;

/** Scales the array to unit norm by r = 1 / norm and returns r; returns 1 and changes nothing
    when the norm is below the smallest normal float (1.1754944e-38) or NaN. */
float vectorNormalize (float* values, int n) noexcept;
double vectorNormalize (double* values, int n) noexcept;

/** Sum of a[i] * b[i], blocks of 16. */
float vectorDot (const float* a, const float* b, int n) noexcept;
double vectorDot (const double* a, const double* b, int n) noexcept;

/** Sum of (a[i] - b[i])^2 in one accumulator of the element type, ascending. */
float vectorSquaredDistance (const float* a, const float* b, int n) noexcept;
double vectorSquaredDistance (const double* a, const double* b, int n) noexcept;

/** Index of the first largest (smallest) element: a later element replaces the best only when it
    is strictly greater (smaller), NaN never does, a NaN at 0 stays. 0 when n <= 1. */
int vectorArgMax (const float* values, int n) noexcept;
int vectorArgMax (const double* values, int n) noexcept;
int vectorArgMin (const float* values, int n) noexcept;
int vectorArgMin (const double* values, int n) noexcept;

/** Index of the first element farthest from (nearest to) x by abs(values[i] - x), with the same
    replacement rule. 0 when n < 2. */
int vectorArgFarthest (const float* values, float x, int n) noexcept;
int vectorArgFarthest (const double* values, double x, int n) noexcept;
int vectorArgNearest (const float* values, float x, int n) noexcept;
int vectorArgNearest (const double* values, double x, int n) noexcept;
