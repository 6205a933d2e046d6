/*
 * Reduces one or two float or double arrays to a scalar or an index, and scales an array to unit
 * norm. Float sums, sums of squares and dot products run through blockedSumFloat, which takes four
 * blocks at a time when SSE2 is available and must round exactly as the scalar block loop does;
 * their double overloads call blockedTotal directly. Mean square, RMS, norm and normalisation all
 * build on the sum of squares, so they inherit its block order. The index searches share one scan
 * and differ in the comparison they pass to it. No state is kept between calls.
 */
#include "toolkit/vector/VectorReductions.h"

#include "toolkit/vector/SimdSupport.h"
#include "toolkit/vector/detail/BlockedTotal.h"
#include "toolkit/vector/detail/VectorKernels.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace
{
    using toolkit_detail::blockedTotal;
    using toolkit_detail::headTotal;

#if TARVEX_TOOLKIT_SSE2
    /** Four consecutive blocks at once, one block per lane: lane j accumulates the terms of block
        j in ascending order (4x4 transposes turn the contiguous loads into per-block columns),
        then the lanes go into the double total in block order. Terms4 (p) gives the four terms at
        index p. Returns where it stopped; the caller finishes the remaining blocks. */
    template <int Block, typename Terms4>
    std::int64_t blockedTotalSse2 (std::int64_t n, std::int64_t start, Terms4 terms4, double& total) noexcept
    {
        // Block has to be a multiple of 4, or the last terms of each block would be skipped; 8 and
        // 16 are the sizes used here.
        constexpr int quads = Block / 4;

        // A pass needs four whole blocks: 64 elements for blocks of 16, 32 for blocks of 8.
        for (; start + 4 * Block <= n; start += 4 * Block)
        {
            auto lanes = _mm_setzero_ps();

            for (int q = 0; q < quads; ++q)
            {
                auto c0 = terms4 (start + 4 * q);
                auto c1 = terms4 (start + Block + 4 * q);
                auto c2 = terms4 (start + 2 * Block + 4 * q);
                auto c3 = terms4 (start + 3 * Block + 4 * q);
                // Before the transpose c0 holds four neighbouring terms of block 0; afterwards it
                // holds term 4q of all four blocks, c1 term 4q + 1, and so on. Adding c0 to c3 in
                // that order therefore keeps each lane ascending within its own block.
                _MM_TRANSPOSE4_PS (c0, c1, c2, c3);
                lanes = _mm_add_ps (lanes, c0);
                lanes = _mm_add_ps (lanes, c1);
                lanes = _mm_add_ps (lanes, c2);
                lanes = _mm_add_ps (lanes, c3);
            }

            // _mm_store_ps requires a 16-byte aligned address.
            alignas (16) float partials[4];
            _mm_store_ps (partials, lanes);

            // The lanes are widened and added one by one, in block order. A horizontal add in
            // float would round differently from the scalar path.
            for (auto p : partials)
                total += static_cast<double> (p);
        }

        return start;
    }

    /** The float blocked sum: head and leftover blocks by the defining loop, the rest four
        blocks at a time. */
    template <int Block, typename Term, typename Terms4>
    float blockedSumFloat (std::int64_t n, Term term, Terms4 terms4) noexcept
    {
        // Must precede the remainder below, which would be negative for a negative n.
        if (n <= 0)
            return 0.0f;

        // With n = 100 and blocks of 16, the head is 4 terms, one SSE2 pass covers indices 4 to
        // 67, and blockedTotal resumes at 68 for the last two blocks.
        const auto head = n % Block;
        // The running total stays in double through all three stages and is rounded to float once,
        // on return.
        auto total = headTotal<float> (head, term);
        const auto next = blockedTotalSse2<Block> (n, head, terms4, total);
        return static_cast<float> (blockedTotal<float> (n, Block, term, total, next));
    }
#else
    template <int Block, typename Term>
    float blockedSumFloat (std::int64_t n, Term term) noexcept
    {
        return static_cast<float> (blockedTotal<float> (n, Block, term));
    }
#endif

    template <typename T>
    T meanSquareOf (T sumOfSquares, int n) noexcept
    {
        // A negative count is turned into 0 so that it gives 0/0, a NaN like the empty array,
        // instead of a negative zero.
        return sumOfSquares / static_cast<T> (n > 0 ? n : 0);
    }

    /** One ascending scan that keeps the first best: a later element wins only when `better`
        holds strictly, so ties keep the lowest index and NaN never wins. */
    template <typename T, typename Better>
    int firstBest (const T* values, int n, Better better) noexcept
    {
        // An empty array also yields 0, so a caller must check n before using the result as an
        // index.
        if (n < 2)
            return 0;

        int best = 0;

        for (int i = 1; i < n; ++i)
            if (better (values[i], values[best]))
                best = i;

        return best;
    }

    // Uses one running sum without blocks; splitting it into lanes or blocks would change the
    // rounding and so the result.
    template <typename T>
    T squaredDistance (const T* a, const T* b, int n) noexcept
    {
        T sum = 0;

        for (int i = 0; i < n; ++i)
        {
            const T d = a[i] - b[i];
            sum += d * d;
        }

        return sum;
    }

    /** 1 / norm, or 0 when the array is to stay as it is (norm below FLT_MIN, or NaN). */
    template <typename T>
    T normalizingFactor (T sumOfSquares) noexcept
    {
        const T norm = std::sqrt (sumOfSquares);

        // NaN needs its own test because it compares false with FLT_MIN. The float limit applies
        // to doubles too, so a double array with norm 1e-40 is left unscaled.
        if (std::isnan (norm) || norm < static_cast<T> (FLT_MIN))
            return T (0);

        // An infinite norm gives 0 here as well, which callers treat as leaving the array alone.
        return T (1) / norm;
    }
}

//==============================================================================
float toolkit_detail::sumOfSquaresBlocked (const float* values, std::int64_t n) noexcept
{
    // The scalar and four-wide lambdas must compute the same formula, since head and leftover
    // blocks use this one and the SSE2 passes use the other.
    const auto term = [values] (std::int64_t k) { return values[k] * values[k]; };
#if TARVEX_TOOLKIT_SSE2
    return blockedSumFloat<8> (n, term, [values] (std::int64_t k) {
        const auto x = _mm_loadu_ps (values + k);
        return _mm_mul_ps (x, x);
    });
#else
    return blockedSumFloat<8> (n, term);
#endif
}

void toolkit_detail::scaleBy (float* values, std::int64_t n, float factor) noexcept
{
    std::int64_t i = 0;

#if TARVEX_TOOLKIT_SSE2
    const auto f = _mm_set1_ps (factor);

    for (; i + 8 <= n; i += 8)
    {
        _mm_storeu_ps (values + i, _mm_mul_ps (_mm_loadu_ps (values + i), f));
        _mm_storeu_ps (values + i + 4, _mm_mul_ps (_mm_loadu_ps (values + i + 4), f));
    }
#endif

    // Finishes what the eight-wide loop left, such as indices 8 to 10 of 11, or does everything
    // without SSE2. Elements are independent, so the split does not affect the results.
    for (; i < n; ++i)
        values[i] = values[i] * factor;
}

float vectorSum (const float* values, int n) noexcept
{
    const auto term = [values] (std::int64_t k) { return values[k]; };
#if TARVEX_TOOLKIT_SSE2
    return blockedSumFloat<16> (n, term, [values] (std::int64_t k) { return _mm_loadu_ps (values + k); });
#else
    return blockedSumFloat<16> (n, term);
#endif
}

double vectorSum (const double* values, int n) noexcept
{
    return blockedTotal<double> (n, 16, [values] (std::int64_t k) { return values[k]; });
}

float vectorSumOfSquares (const float* values, int n) noexcept
{
    return toolkit_detail::sumOfSquaresBlocked (values, n);
}

double vectorSumOfSquares (const double* values, int n) noexcept
{
    return blockedTotal<double> (n, 8, [values] (std::int64_t k) { return values[k] * values[k]; });
}

float vectorMeanSquare (const float* values, int n) noexcept
{
    return meanSquareOf (vectorSumOfSquares (values, n), n);
}
double vectorMeanSquare (const double* values, int n) noexcept
{
    return meanSquareOf (vectorSumOfSquares (values, n), n);
}
float vectorRms (const float* values, int n) noexcept { return std::sqrt (vectorMeanSquare (values, n)); }
double vectorRms (const double* values, int n) noexcept { return std::sqrt (vectorMeanSquare (values, n)); }
float vectorNorm (const float* values, int n) noexcept { return std::sqrt (vectorSumOfSquares (values, n)); }
double vectorNorm (const double* values, int n) noexcept { return std::sqrt (vectorSumOfSquares (values, n)); }

float vectorNormalize (float* values, int n) noexcept
{
    // For {3, 4} the sum is 25 and the norm 5, so the factor is 0.2 and the array becomes about
    // {0.6, 0.8}.
    const auto factor = n > 0 ? normalizingFactor (vectorSumOfSquares (values, n)) : 0.0f;

    // Zero marks an array that must stay unchanged; returning 1 reports the scale actually in
    // effect.
    if (factor == 0.0f)
        return 1.0f;

    toolkit_detail::scaleBy (values, n, factor);
    return factor;
}

double vectorNormalize (double* values, int n) noexcept
{
    const auto factor = n > 0 ? normalizingFactor (vectorSumOfSquares (values, n)) : 0.0;

    if (factor == 0.0)
        return 1.0;

    for (int i = 0; i < n; ++i)
        values[i] = values[i] * factor;

    return factor;
}

float vectorDot (const float* a, const float* b, int n) noexcept
{
    const auto term = [a, b] (std::int64_t k) { return a[k] * b[k]; };
#if TARVEX_TOOLKIT_SSE2
    return blockedSumFloat<16> (n, term, [a, b] (std::int64_t k) {
        return _mm_mul_ps (_mm_loadu_ps (a + k), _mm_loadu_ps (b + k));
    });
#else
    return blockedSumFloat<16> (n, term);
#endif
}

double vectorDot (const double* a, const double* b, int n) noexcept
{
    return blockedTotal<double> (n, 16, [a, b] (std::int64_t k) { return a[k] * b[k]; });
}

float vectorSquaredDistance (const float* a, const float* b, int n) noexcept { return squaredDistance (a, b, n); }
double vectorSquaredDistance (const double* a, const double* b, int n) noexcept { return squaredDistance (a, b, n); }

//==============================================================================
int vectorArgMax (const float* values, int n) noexcept
{
    return firstBest (values, n, [] (float v, float best) { return v > best; });
}
int vectorArgMax (const double* values, int n) noexcept
{
    return firstBest (values, n, [] (double v, double best) { return v > best; });
}
int vectorArgMin (const float* values, int n) noexcept
{
    return firstBest (values, n, [] (float v, float best) { return v < best; });
}
int vectorArgMin (const double* values, int n) noexcept
{
    return firstBest (values, n, [] (double v, double best) { return v < best; });
}

int vectorArgFarthest (const float* values, float x, int n) noexcept
{
    // With x = 1, {1, 5, -3} has distances 0, 4 and 4, so the tie goes to index 1. If x is NaN,
    // every comparison fails and the result is 0.
    return firstBest (values, n, [x] (float v, float best) { return std::fabs (v - x) > std::fabs (best - x); });
}

int vectorArgFarthest (const double* values, double x, int n) noexcept
{
    return firstBest (values, n, [x] (double v, double best) { return std::fabs (v - x) > std::fabs (best - x); });
}

int vectorArgNearest (const float* values, float x, int n) noexcept
{
    return firstBest (values, n, [x] (float v, float best) { return std::fabs (v - x) < std::fabs (best - x); });
}

int vectorArgNearest (const double* values, double x, int n) noexcept
{
    return firstBest (values, n, [x] (double v, double best) { return std::fabs (v - x) < std::fabs (best - x); });
}
