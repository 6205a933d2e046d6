#pragma once

#include <cstdint>

/**
    Small dense float matrices: identity, trace, transpose, scaling, sums, matrix-vector and
    matrix-matrix products, an LU decomposition with scaled partial pivoting, the determinant and
    the solution of linear systems with several right-hand sides.

    A matrix of r rows and c columns is r·c floats in row-major order, element (i, j) at i·c + j.
    Dimensions are expected to be 0 or more. Arithmetic is float; every sum runs in ascending
    index order, so results do not depend on the machine.

    Stateless: any thread may call them at once on different arrays. matrixLuDecompose,
    matrixDeterminant, matrixSolve and the non-square matrixTranspose allocate scratch space for
    the duration of the call; when it cannot be had they leave their arrays untouched (and report
    a determinant of 0).
*/

/** M (n x n) becomes the identity. */
void matrixIdentity (float* M, int n);

/** The sum of the diagonal of M (n x n), in index order; 0 for n = 0. */
float matrixTrace (const float* M, int n);

/** M (r x c) becomes its c x r transpose, in place. */
void matrixTranspose (float* M, int r, int c);

/** Every element of M (r x c) times s. */
void matrixScale (float* M, float s, int r, int c);

/** A ← A + B, element-wise (both r x c). */
void matrixAdd (float* A, const float* B, int r, int c);

/** A ← A − B, element-wise (both r x c). */
void matrixSubtract (float* A, const float* B, int r, int c);

/** y[i] = Σ_j A(i, j)·x[j] for the r rows of A (r x c), summed in order j = 0..c − 1; c <= 0 gives
    y = 0.
*/
void matrixVectorMultiply (float* y, const float* A, const float* x, int r, int c);

/** y[j] = Σ_i A(i, j)·x[i] for the c columns of A (r x c), summed in order i = 0..r − 1; r <= 0
    gives y = 0.
*/
void matrixTransposedVectorMultiply (float* y, const float* A, const float* x, int r, int c);

/** R (rA x cB) = A (rA x cA) · B (cA x cB), each element summed in ascending order of the inner
    index. R must not overlap A or B.
*/
void matrixMultiply (float* R, const float* A, const float* B, int rA, int cA, int cB);

/** LU decomposition of A (n x n) in place by Crout's method with partial pivoting scaled by the
    row norms: U on and above the diagonal, the multipliers of the unit lower factor below it, for
    A with its rows exchanged as recorded in pivots (when given: pivots[k] is the row exchanged
    with row k at step k). Returns the determinant, or 0 as soon as the running product of the
    pivots falls below the smallest normal float in magnitude (the matrix is then treated as
    singular, and later columns and pivot entries are left unprocessed).
*/
float matrixLuDecompose (float* A, int n, std::int32_t* pivots);

/** The determinant of A (n x n, unchanged) through its LU decomposition; 1 for n = 0, 0 for a
    matrix treated as singular.
*/
float matrixDeterminant (const float* A, int n);

/** Solves A·X = B for the m right-hand-side columns of B (n x m), in place, with A (n x n)
    unchanged. Returns the determinant of A; 0 means singular and leaves B unchanged. With B the
    identity and m = n, B becomes the inverse of A.
*/
float matrixSolve (float* B, const float* A, int n, int m);
