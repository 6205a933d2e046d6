/*
 * Implements operations on row-major float matrices. Matrix times matrix and transposed matrix
 * times vector both run through accumulateRows, while matrixVectorMultiply forms its row dot
 * products directly. The determinant and the solver copy A into scratch memory and factor the copy
 * with luDecompose, the routine that matrixLuDecompose applies to the caller's own array. The
 * solver has to factor first, because its forward and back substitution read the factors and the
 * recorded row exchanges.
 */
#include "toolkit/numerics/DenseMatrix.h"

#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/vector/SimdSupport.h"
#include "toolkit/vector/VectorReductions.h"

#include <cmath>
#include <cstddef>
#include <cstring>
#include <utility>

namespace
{
    constexpr float smallestNormalFloat = 1.17549435e-38f;

    // Widens each dimension before multiplying, so 50000 x 50000 gives 2.5e9 where size_t has 64
    // bits instead of overflowing int. A zero or negative dimension counts as 0 elements, which
    // turns the callers' loops into no-ops.
    std::size_t elementCount (int r, int c)
    {
        return (r > 0 && c > 0) ? static_cast<std::size_t> (r) * static_cast<std::size_t> (c) : 0;
    }

    // dst[0..count) = Σ over l of weights[l]·rows[l·stride + 0..count), summed in ascending l from
    // 0, for every column independently: the SIMD lanes are columns, so each element sees the
    // same additions in the same order as the scalar tail.
    void accumulateRows (float* dst,
                         const float* weights,
                         int weightStride,
                         const float* rows,
                         int rowStride,
                         int rowCount,
                         int count)
    {
        int k = 0;

#if TARVEX_TOOLKIT_SSE2
        for (; k + 4 <= count; k += 4)
        {
            __m128 sum = _mm_setzero_ps();

            for (int l = 0; l < rowCount; ++l)
                sum = _mm_add_ps (sum,
                                  _mm_mul_ps (_mm_set1_ps (weights[l * weightStride]),
                                              _mm_loadu_ps (rows + static_cast<std::ptrdiff_t> (l) * rowStride + k)));

            _mm_storeu_ps (dst + k, sum);
        }
#endif

        // Takes the last count mod 4 columns, or all of them without SSE2: for count = 6 the lanes
        // cover columns 0 to 3 and this loop 4 and 5. With no rows to add, both paths still store
        // 0.
        for (; k < count; ++k)
        {
            float sum = 0.0f;

            for (int l = 0; l < rowCount; ++l)
                sum += weights[l * weightStride] * rows[static_cast<std::ptrdiff_t> (l) * rowStride + k];

            dst[k] = sum;
        }
    }
}

void matrixIdentity (float* M, int n)
{
    const std::size_t count = elementCount (n, n);

    if (count == 0)
        return;

    std::memset (M, 0, count * sizeof (float));

    for (int i = 0; i < n; ++i)
        M[static_cast<std::size_t> (i) * static_cast<std::size_t> (n) + static_cast<std::size_t> (i)] = 1.0f;
}

float matrixTrace (const float* M, int n)
{
    float sum = 0.0f;

    for (int i = 0; i < n; ++i)
        sum += M[static_cast<std::size_t> (i) * static_cast<std::size_t> (n) + static_cast<std::size_t> (i)];

    return sum;
}

void matrixTranspose (float* M, int r, int c)
{
    if (r == c)
    {
        // Starting j at i + 1 swaps each off-diagonal pair once; running over all j would swap it
        // twice and undo the transpose.
        for (int i = 0; i < r; ++i)
            for (int j = i + 1; j < c; ++j)
                std::swap (M[i * c + j], M[j * c + i]);

        return;
    }

    const std::size_t count = elementCount (r, c);

    if (count == 0)
        return;

    auto scratch = allocateScratch<float> (count);

    if (scratch == nullptr)
        return;

    // Element (i, j) moves from i·c + j to j·r + i, so in a 2 x 3 matrix element (1, 0) goes from
    // place 3 to place 1. Going through scratch keeps sources from being overwritten before they
    // are read.
    for (int i = 0; i < r; ++i)
        for (int j = 0; j < c; ++j)
            scratch[static_cast<std::size_t> (j) * static_cast<std::size_t> (r) + static_cast<std::size_t> (i)] =
                M[static_cast<std::size_t> (i) * static_cast<std::size_t> (c) + static_cast<std::size_t> (j)];

    std::memcpy (M, scratch.get(), count * sizeof (float));
}

void matrixScale (float* M, float s, int r, int c)
{
    const std::size_t count = elementCount (r, c);

    for (std::size_t i = 0; i < count; ++i)
        M[i] *= s;
}

void matrixAdd (float* A, const float* B, int r, int c)
{
    const std::size_t count = elementCount (r, c);

    for (std::size_t i = 0; i < count; ++i)
        A[i] += B[i];
}

void matrixSubtract (float* A, const float* B, int r, int c)
{
    const std::size_t count = elementCount (r, c);

    for (std::size_t i = 0; i < count; ++i)
        A[i] -= B[i];
}

void matrixVectorMultiply (float* y, const float* A, const float* x, int r, int c)
{
    // Four rows at a time, each its own running sum in column order: independent additions the
    // processor overlaps, with every row summed exactly as alone.
    int i = 0;

    for (; i + 4 <= r; i += 4)
    {
        const float* row0 = A + static_cast<std::ptrdiff_t> (i) * c;
        const float* row1 = row0 + c;
        const float* row2 = row1 + c;
        const float* row3 = row2 + c;
        float s0 = 0.0f, s1 = 0.0f, s2 = 0.0f, s3 = 0.0f;

        for (int j = 0; j < c; ++j)
        {
            s0 += row0[j] * x[j];
            s1 += row1[j] * x[j];
            s2 += row2[j] * x[j];
            s3 += row3[j] * x[j];
        }

        // x is read again for the next rows after these stores, so y must not overlap x or A.
        y[i] = s0;
        y[i + 1] = s1;
        y[i + 2] = s2;
        y[i + 3] = s3;
    }

    for (; i < r; ++i)
    {
        const float* row = A + static_cast<std::ptrdiff_t> (i) * c;
        float sum = 0.0f;

        for (int j = 0; j < c; ++j)
            sum += row[j] * x[j];

        y[i] = sum;
    }
}

void matrixTransposedVectorMultiply (float* y, const float* A, const float* x, int r, int c)
{
    // y is the sum of the rows of A, row i weighted by x[i], so A need not be transposed in
    // memory.
    if (c > 0)
        accumulateRows (y, x, 1, A, c, r, c);
}

void matrixMultiply (float* R, const float* A, const float* B, int rA, int cA, int cB)
{
    // Row i of R is row i of A times B: the sum over the inner index l of A(i, l)·B(l, ·), taken
    // in ascending l for every element, the order a column-by-column dot product gives.
    if (cB <= 0)
        return;

    for (int i = 0; i < rA; ++i)
        accumulateRows (R + static_cast<std::ptrdiff_t> (i) * cB,
                        A + static_cast<std::ptrdiff_t> (i) * cA,
                        1,
                        B,
                        cB,
                        cA,
                        cB);
}

namespace
{
    // Step k finishes column k: its U entries above the diagonal, then the candidates from the
    // diagonal down, the row exchange and the multipliers. Columns further right still hold A's
    // values, only with rows exchanged. For rows (3, 4) and (2, 1) the second row becomes the
    // first pivot row, leaving (2, 1) and (1.5, 2.5), pivots {1, 1} and the determinant −1·2·2.5 =
    // −5. norms needs n places and is overwritten.
    float luDecompose (float* A, int n, std::int32_t* pivots, float* norms)
    {
        for (int i = 0; i < n; ++i)
            norms[i] = vectorSumOfSquares (A + static_cast<std::ptrdiff_t> (i) * n, n);

        auto at = [A, n] (int i, int j) -> float& { return A[static_cast<std::ptrdiff_t> (i) * n + j]; };
        float det = 1.0f;

        for (int k = 0; k < n; ++k)
        {
            // i must ascend: the sum reads at (m, k) for m < i, which have to be finished U
            // entries by then.
            for (int i = 0; i < k; ++i)
            {
                float sum = at (i, k);

                for (int m = 0; m < i; ++m)
                    sum -= at (i, m) * at (m, k);

                at (i, k) = sum;
            }

            // The pivot maximises u_i² / norm²[i], compared without dividing; ties go to the later
            // row, and the first candidate always qualifies.
            int best = k;
            float bestU = 0.0f;

            for (int i = k; i < n; ++i)
            {
                float u = at (i, k);

                for (int m = 0; m < k; ++m)
                    u -= at (i, m) * at (m, k);

                at (i, k) = u;

                // For rows (3, 4) and (2, 1) the squared norms are 25 and 5, and 25·2² = 100 beats
                // 3²·5 = 45, so the smaller entry 2 wins because it is larger relative to its row.
                if (i == k || norms[best] * (u * u) >= (bestU * bestU) * norms[i])
                {
                    best = i;
                    bestU = u;
                }
            }

            if (pivots != nullptr)
                pivots[k] = best;

            if (best != k)
            {
                // Row k's norm moves with the row. norms[k] needs no update, because later steps
                // look only at rows below k.
                norms[best] = norms[k];

                // Whole rows are exchanged, including the multipliers left of column k, so the
                // lower factor fits the final row order and matrixSolve can apply the recorded
                // exchanges step by step. Each exchange flips the determinant's sign.
                for (int j = 0; j < n; ++j)
                    std::swap (at (best, j), at (k, j));

                det = -det;
            }

            det *= at (k, k);

            // A test on the running product: it also reports a nonsingular matrix whose
            // determinant underflows the float range as singular.
            if (std::abs (det) < smallestNormalFloat)
                return 0.0f;

            const float inverse = 1.0f / at (k, k);

            for (int i = k + 1; i < n; ++i)
                at (i, k) *= inverse;
        }

        return det;
    }
}

float matrixLuDecompose (float* A, int n, std::int32_t* pivots)
{
    if (n <= 0)
        return 1.0f;

    auto norms = allocateScratch<float> (static_cast<std::size_t> (n));

    if (norms == nullptr)
        return 0.0f;

    return luDecompose (A, n, pivots, norms.get());
}

float matrixDeterminant (const float* A, int n)
{
    if (n <= 0)
        return 1.0f;

    const std::size_t count = elementCount (n, n);
    // One block holds the n x n copy followed by the n floats luDecompose needs for the row norms.
    auto copy = allocateScratch<float> (count + static_cast<std::size_t> (n));

    if (copy == nullptr)
        return 0.0f;

    std::memcpy (copy.get(), A, count * sizeof (float));
    return luDecompose (copy.get(), n, nullptr, copy.get() + count);
}

float matrixSolve (float* B, const float* A, int n, int m)
{
    if (n <= 0)
        return 1.0f;

    const std::size_t count = elementCount (n, n);
    auto lu = allocateScratch<float> (count + static_cast<std::size_t> (n));
    auto pivots = allocateScratch<std::int32_t> (static_cast<std::size_t> (n));

    if (lu == nullptr || pivots == nullptr)
        return 0.0f;

    std::memcpy (lu.get(), A, count * sizeof (float));
    const float det = luDecompose (lu.get(), n, pivots.get(), lu.get() + count);

    // B has not been written yet, so a singular A leaves it as it was.
    if (det == 0.0f || m <= 0)
        return det;

    const float* L = lu.get();
    auto rowOf = [B, m] (int i) { return B + static_cast<std::ptrdiff_t> (i) * m; };

    // Forward substitution with the row exchanges applied as they come; then back substitution.
    // The columns of B are independent, so they are taken four at a time.
    for (int j = 0; j < n; ++j)
    {
        float* target = rowOf (j);
        // pivots[j] is never below j, so the exchange cannot disturb the rows above j, which are
        // already solved.
        float* exchanged = rowOf (pivots[j]);
        const float* lower = L + static_cast<std::ptrdiff_t> (j) * n;
        int k = 0;

#if TARVEX_TOOLKIT_SSE2
        for (; k + 4 <= m; k += 4)
        {
            // The pivot row is loaded before the old target row overwrites it, which also holds
            // when both are the same row. The lower factor has a unit diagonal, so no division
            // follows.
            __m128 s = _mm_loadu_ps (exchanged + k);
            _mm_storeu_ps (exchanged + k, _mm_loadu_ps (target + k));

            for (int l = 0; l < j; ++l)
                s = _mm_sub_ps (s, _mm_mul_ps (_mm_set1_ps (lower[l]), _mm_loadu_ps (rowOf (l) + k)));

            _mm_storeu_ps (target + k, s);
        }
#endif

        for (; k < m; ++k)
        {
            // With the factors of (3, 4), (2, 1) and the right-hand side (10, 5), step 0 exchanges
            // to (5, 10) and step 1 gives 10 − 1.5·5 = 2.5.
            float s = exchanged[k];
            exchanged[k] = target[k];

            for (int l = 0; l < j; ++l)
                s -= lower[l] * rowOf (l)[k];

            target[k] = s;
        }
    }

    // Runs from the last row up because row i needs the finished solutions of the rows below it.
    // Continuing with (5, 2.5): the second unknown is 2.5/2.5 = 1, the first (5 − 1·1)·0.5 = 2.
    for (int i = n - 1; i >= 0; --i)
    {
        float* target = rowOf (i);
        const float* upper = L + static_cast<std::ptrdiff_t> (i) * n;
        const float inverse = 1.0f / upper[i];
        int k = 0;

#if TARVEX_TOOLKIT_SSE2
        for (; k + 4 <= m; k += 4)
        {
            __m128 h = _mm_loadu_ps (target + k);

            for (int l = i + 1; l < n; ++l)
                h = _mm_sub_ps (h, _mm_mul_ps (_mm_set1_ps (upper[l]), _mm_loadu_ps (rowOf (l) + k)));

            _mm_storeu_ps (target + k, _mm_mul_ps (_mm_set1_ps (inverse), h));
        }
#endif

        for (; k < m; ++k)
        {
            float h = target[k];

            for (int l = i + 1; l < n; ++l)
                h -= upper[l] * rowOf (l)[k];

            target[k] = inverse * h;
        }
    }

    return det;
}
