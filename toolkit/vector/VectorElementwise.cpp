/*
 * Applies arithmetic, clipping, sign and library functions to whole arrays in place, and fills,
 * copies, swaps, reverses and gathers them. Most public functions pass a small operation to
 * applyTwoArrays or applyOneArray, which own the loops. With SSE2 many float versions supply the
 * operation twice, as a 4-lane form for blocks of eight and as a scalar form for the remainder;
 * the double versions run scalar code. The two forms must agree bit for bit, or an element's
 * result would depend on its position and on n. Operations on two arrays use blocks only when the
 * ranges are apart, because overlapping ranges rely on ascending order.
 */
#include "toolkit/vector/VectorElementwise.h"

#include "toolkit/vector/SimdSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
    /*  The scalar formulas. Each is the definition of its operation: the 4-wide path computes
        the same IEEE operations in the same order, lane by lane. */
    struct Add
    {
        template <typename T>
        T operator() (T v, T o) const noexcept
        {
            return o + v;
        }
    };
    struct Subtract
    {
        template <typename T>
        T operator() (T v, T o) const noexcept
        {
            return v - o;
        }
    };
    struct Multiply
    {
        template <typename T>
        T operator() (T v, T o) const noexcept
        {
            return o * v;
        }
    };
    // Returns o unless v is strictly greater. A NaN on either side therefore gives o: v = NaN with
    // o = 1 gives 1, while v = 1 with o = NaN gives NaN. Zeros of opposite sign also give o.
    struct ElementMax
    {
        template <typename T>
        T operator() (T v, T o) const noexcept
        {
            return v > o ? v : o;
        }
    };
    // Mirrors ElementMax: o is returned unless v is strictly smaller, so NaN and equal zeros
    // resolve to o here as well.
    struct ElementMin
    {
        template <typename T>
        T operator() (T v, T o) const noexcept
        {
            return v < o ? v : o;
        }
    };

    // Computes v + o * scale with two roundings, one for the product and one for the sum, matching
    // the separate multiply and add in AddScaledPs. A fused multiply-add rounds once and could
    // give different bits.
    template <typename T>
    struct AddScaled
    {
        T scale;
        T operator() (T v, T o) const noexcept
        {
            const T product = o * scale;
            return product + v;
        }
    };

#if TARVEX_TOOLKIT_SSE2
    struct AddPs
    {
        __m128 operator() (__m128 v, __m128 o) const noexcept { return _mm_add_ps (o, v); }
    };
    struct SubtractPs
    {
        __m128 operator() (__m128 v, __m128 o) const noexcept { return _mm_sub_ps (v, o); }
    };
    struct MultiplyPs
    {
        __m128 operator() (__m128 v, __m128 o) const noexcept { return _mm_mul_ps (o, v); }
    };
    // maxps / minps return their second operand unless the first compares strictly greater
    // (smaller): exactly the ternaries above, NaN and signed zeros included.
    struct ElementMaxPs
    {
        __m128 operator() (__m128 v, __m128 o) const noexcept { return _mm_max_ps (v, o); }
    };
    struct ElementMinPs
    {
        __m128 operator() (__m128 v, __m128 o) const noexcept { return _mm_min_ps (v, o); }
    };

    // The 4-lane counterpart of AddScaled; scale holds the same factor in all four lanes.
    struct AddScaledPs
    {
        __m128 scale;
        __m128 operator() (__m128 v, __m128 o) const noexcept { return _mm_add_ps (_mm_mul_ps (o, scale), v); }
    };
#endif

    /** values[i] = op (values[i], other[i]) in ascending order: the overlap behaviour of every
        two-array operation. */
    template <typename T, typename Op>
    void applyAscending (T* values, const T* other, int start, int n, Op op) noexcept
    {
        // Each result is stored before the next element is read, so with overlap it can feed later
        // steps. Adding buf to buf + 1 with n = 3 turns 1, 1, 1, 1 into 1, 2, 3, 4.
        for (int i = start; i < n; ++i)
            values[i] = op (values[i], other[i]);
    }

    // Scalar form, used for double and, in builds without SSE2, for float as well. The overload
    // with two operations is told apart by its fifth argument.
    template <typename T, typename Op>
    void applyTwoArrays (T* values, const T* other, int n, Op op) noexcept
    {
        if (n > 0)
            applyAscending (values, other, 0, n, op);
    }

#if TARVEX_TOOLKIT_SSE2
    /** Eight floats per step when the ranges are apart; otherwise the ascending loop. */
    template <typename VectorOp, typename ScalarOp>
    void applyTwoArrays (float* values, const float* other, int n, VectorOp vectorOp, ScalarOp scalarOp) noexcept
    {
        if (n <= 0)
            return;

        int i = 0;

        // Passing the same array twice also counts as overlap and takes the scalar loop. Below
        // eight elements no block would fit, so the test is skipped.
        if (n >= 8 && ! toolkit_detail::arraysOverlap (values, other, n))
        {
            for (; i + 8 <= n; i += 8)
            {
                // All sixteen floats are loaded before either store.
                const auto v0 = _mm_loadu_ps (values + i), v1 = _mm_loadu_ps (values + i + 4);
                const auto o0 = _mm_loadu_ps (other + i), o1 = _mm_loadu_ps (other + i + 4);
                _mm_storeu_ps (values + i, vectorOp (v0, o0));
                _mm_storeu_ps (values + i + 4, vectorOp (v1, o1));
            }
        }

        // Finishes from wherever the blocks stopped: with n = 19 and separate arrays, i is 16 and
        // three elements remain. If the blocks were skipped, i is still 0 and this loop does
        // everything.
        applyAscending (values, other, i, n, scalarOp);
    }

    /** Eight floats per step for operations of one array. */
    template <typename VectorOp, typename ScalarOp>
    void applyOneArray (float* values, int n, VectorOp vectorOp, ScalarOp scalarOp) noexcept
    {
        // No overlap test is needed, since each result depends only on the element it replaces. A
        // count of 0 or less passes through both loops without touching anything.
        int i = 0;

        for (; i + 8 <= n; i += 8)
        {
            _mm_storeu_ps (values + i, vectorOp (_mm_loadu_ps (values + i)));
            _mm_storeu_ps (values + i + 4, vectorOp (_mm_loadu_ps (values + i + 4)));
        }

        for (; i < n; ++i)
            values[i] = scalarOp (values[i]);
    }
#endif

    template <typename T, typename ScalarOp>
    void applyOneArray (T* values, int n, ScalarOp scalarOp) noexcept
    {
        for (int i = 0; i < n; ++i)
            values[i] = scalarOp (values[i]);
    }

    // Limits from above first, then from below, so lower wins if the bounds are crossed. With
    // upper = 1 and lower = -1, the value 2 becomes 1 and -3 becomes -1. A NaN value fails v <
    // upper and comes out as upper. Note the parameter order, with upper first.
    template <typename T>
    T clipValue (T v, T upper, T lower) noexcept
    {
        const T clipped = v < upper ? v : upper;
        return clipped > lower ? clipped : lower;
    }

    // Replaces values whose magnitude is at most threshold, the limit itself included, and carries
    // the sign over. With threshold and replacement both 0.01, -0.001 becomes -0.01. Both zeros
    // satisfy v >= 0 and give +replacement; NaN fails the first comparison and is returned
    // unchanged.
    template <typename T>
    T replaceSmallValue (T v, T threshold, T replacement) noexcept
    {
        if (std::fabs (v) <= threshold)
            return v >= T (0) ? replacement : -replacement;

        return v;
    }

    // Exchanges pairs in ascending order, so with overlapping arrays a later pair sees the result
    // of earlier ones. A count of 0 or less does nothing.
    template <typename T>
    void swapArrays (T* a, T* b, int n) noexcept
    {
        for (int i = 0; i < n; ++i)
            std::swap (a[i], b[i]);
    }

    // Exchanges from both ends towards the middle. For n = 5 the pairs are 0 with 4 and 1 with 3,
    // and element 2 stays. For n <= 0, hi starts below lo and nothing is touched.
    template <typename T>
    void reverseArray (T* values, int n) noexcept
    {
        for (int lo = 0, hi = n - 1; lo < hi; ++lo, --hi)
            std::swap (values[lo], values[hi]);
    }

    // The source index is doubled in 64 bits, since 2 * i would overflow an int once i reaches
    // 2^30. Reading at 2i never falls behind the write at i, so dst may be src itself.
    template <typename T>
    void gatherEvenScalar (T* dst, const T* src, int start, int n) noexcept
    {
        for (int i = start; i < n; ++i)
            dst[i] = src[2 * static_cast<std::int64_t> (i)];
    }

    // Collects src[offset + i * stride] into a dense array. The wrapped sum is turned back into a
    // signed index, so negative strides work: offset 9, stride -3 and i = 2 give index 3. With
    // stride 0 each step reads the same element.
    template <typename T>
    void gatherStrided (T* dst, const T* src, int n, int stride, int offset) noexcept
    {
        for (int i = 0; i < n; ++i)
        {
            // Wrapping 32-bit index arithmetic, as the callers' offsets and strides are defined.
            const auto index =
                static_cast<std::int32_t> (static_cast<std::uint32_t> (offset)
                                           + static_cast<std::uint32_t> (i) * static_cast<std::uint32_t> (stride));
            dst[i] = src[index];
        }
    }
}

//==============================================================================
void vectorFill (float* values, float value, int n) noexcept
{
    // The guard matters for negative counts, where values + n would lie before values and the
    // range passed to std::fill would be invalid.
    if (n > 0)
        std::fill (values, values + n, value);
}
void vectorFill (double* values, double value, int n) noexcept
{
    if (n > 0)
        std::fill (values, values + n, value);
}

void vectorCopy (float* dst, const float* src, int n) noexcept
{
    // A negative n converted to size_t would become a huge byte count, so it must be stopped here.
    // memcpy also requires that the two ranges do not overlap.
    if (n > 0)
        std::memcpy (dst, src, static_cast<std::size_t> (n) * sizeof (float));
}

void vectorCopy (double* dst, const double* src, int n) noexcept
{
    if (n > 0)
        std::memcpy (dst, src, static_cast<std::size_t> (n) * sizeof (double));
}

void vectorSwap (float* a, float* b, int n) noexcept
{
    if (n <= 0)
        return;

    int i = 0;

#if TARVEX_TOOLKIT_SSE2
    // Overlapping arrays go through swapArrays from element 0, whose pair-by-pair order decides
    // the outcome.
    if (n >= 8 && ! toolkit_detail::arraysOverlap (a, b, n))
    {
        for (; i + 8 <= n; i += 8)
        {
            // Both sides are loaded in full before the first store; otherwise a's new contents
            // would be copied back into b.
            const auto a0 = _mm_loadu_ps (a + i), a1 = _mm_loadu_ps (a + i + 4);
            const auto b0 = _mm_loadu_ps (b + i), b1 = _mm_loadu_ps (b + i + 4);
            _mm_storeu_ps (a + i, b0);
            _mm_storeu_ps (a + i + 4, b1);
            _mm_storeu_ps (b + i, a0);
            _mm_storeu_ps (b + i + 4, a1);
        }
    }
#endif

    // Swaps the n - i elements the blocks left over, or all of them if no block ran.
    swapArrays (a + i, b + i, n - i);
}

void vectorSwap (double* a, double* b, int n) noexcept { swapArrays (a, b, n); }

void vectorReverse (float* values, int n) noexcept { reverseArray (values, n); }
void vectorReverse (double* values, int n) noexcept { reverseArray (values, n); }

//==============================================================================
void vectorAddScalar (float* values, float value, int n) noexcept
{
#if TARVEX_TOOLKIT_SSE2
    // The value is spread over four lanes once, outside the loop, and captured by the block
    // operation. The scalar lambda applies the same addition to the last n % 8 elements.
    const auto v = _mm_set1_ps (value);
    applyOneArray (
        values,
        n,
        [v] (__m128 x) { return _mm_add_ps (x, v); },
        [value] (float x) { return x + value; });
#else
    applyOneArray (values, n, [value] (float x) { return x + value; });
#endif
}

void vectorAddScalar (double* values, double value, int n) noexcept
{
    applyOneArray (values, n, [value] (double x) { return x + value; });
}

void vectorSubtractScalar (float* values, float value, int n) noexcept
{
#if TARVEX_TOOLKIT_SSE2
    const auto v = _mm_set1_ps (value);
    applyOneArray (
        values,
        n,
        [v] (__m128 x) { return _mm_sub_ps (x, v); },
        [value] (float x) { return x - value; });
#else
    applyOneArray (values, n, [value] (float x) { return x - value; });
#endif
}

void vectorSubtractScalar (double* values, double value, int n) noexcept
{
    applyOneArray (values, n, [value] (double x) { return x - value; });
}

#if TARVEX_TOOLKIT_SSE2
// Picks up values, other and n by name from the function it is used in, so those parameters must
// keep these names. It is undefined again after the last two-array function.
#define TARVEX_TWO_ARRAY_FLOAT(vectorOp, scalarOp) applyTwoArrays (values, other, n, vectorOp, scalarOp)
#else
// Drops vectorOp during preprocessing, so the SSE2-only types and intrinsics named at the call
// sites are not compiled in this configuration.
#define TARVEX_TWO_ARRAY_FLOAT(vectorOp, scalarOp) applyTwoArrays (values, other, n, scalarOp)
#endif

void vectorAdd (float* values, const float* other, int n) noexcept { TARVEX_TWO_ARRAY_FLOAT (AddPs {}, Add {}); }
void vectorAdd (double* values, const double* other, int n) noexcept { applyTwoArrays (values, other, n, Add {}); }
void vectorSubtract (float* values, const float* other, int n) noexcept
{
    TARVEX_TWO_ARRAY_FLOAT (SubtractPs {}, Subtract {});
}
void vectorSubtract (double* values, const double* other, int n) noexcept
{
    applyTwoArrays (values, other, n, Subtract {});
}
void vectorMultiply (float* values, const float* other, int n) noexcept
{
    TARVEX_TWO_ARRAY_FLOAT (MultiplyPs {}, Multiply {});
}
void vectorMultiply (double* values, const double* other, int n) noexcept
{
    applyTwoArrays (values, other, n, Multiply {});
}
void vectorElementMax (float* values, const float* other, int n) noexcept
{
    TARVEX_TWO_ARRAY_FLOAT (ElementMaxPs {}, ElementMax {});
}
void vectorElementMax (double* values, const double* other, int n) noexcept
{
    applyTwoArrays (values, other, n, ElementMax {});
}
void vectorElementMin (float* values, const float* other, int n) noexcept
{
    TARVEX_TWO_ARRAY_FLOAT (ElementMinPs {}, ElementMin {});
}
void vectorElementMin (double* values, const double* other, int n) noexcept
{
    applyTwoArrays (values, other, n, ElementMin {});
}

void vectorAddScaled (float* values, const float* other, float scale, int n) noexcept
{
    // The factor is given to both forms, as four lanes and as a plain float, so blocks and
    // remainder scale alike.
    TARVEX_TWO_ARRAY_FLOAT ((AddScaledPs { _mm_set1_ps (scale) }), AddScaled<float> { scale });
}

void vectorAddScaled (double* values, const double* other, double scale, int n) noexcept
{
    applyTwoArrays (values, other, n, AddScaled<double> { scale });
}

#undef TARVEX_TWO_ARRAY_FLOAT

//==============================================================================
void vectorClip (float* values, int n, float upper, float lower) noexcept
{
    // Serves as the whole operation in the scalar build and as the remainder step after the SSE2
    // blocks.
    const auto scalar = [upper, lower] (float x) { return clipValue (x, upper, lower); };
#if TARVEX_TOOLKIT_SSE2
    // The operand order in the lambda below matters: with x first, a NaN element yields upper, as
    // in clipValue. Swapping the operands would let the NaN through.
    const auto up = _mm_set1_ps (upper), lo = _mm_set1_ps (lower);
    // minps (x, upper) = x < upper ? x : upper; maxps (v, lower) = v > lower ? v : lower.
    applyOneArray (
        values,
        n,
        [up, lo] (__m128 x) { return _mm_max_ps (_mm_min_ps (x, up), lo); },
        scalar);
#else
    applyOneArray (values, n, scalar);
#endif
}

void vectorClip (double* values, int n, double upper, double lower) noexcept
{
    applyOneArray (values, n, [upper, lower] (double x) { return clipValue (x, upper, lower); });
}

void vectorReplaceSmall (float* values, float threshold, float replacement, int n) noexcept
{
    const auto scalar = [threshold, replacement] (float x) { return replaceSmallValue (x, threshold, replacement); };
#if TARVEX_TOOLKIT_SSE2
    // -0.0f has only its sign bit set, which makes it a mask for that bit in each lane.
    const auto signMask = _mm_set1_ps (-0.0f);
    const auto limit = _mm_set1_ps (threshold);
    const auto positive = _mm_set1_ps (replacement);
    const auto negative = _mm_set1_ps (-replacement);
    const auto zero = _mm_setzero_ps();

    applyOneArray (
        values,
        n,
        [=] (__m128 x) {
            // Clearing the sign bit gives the absolute value, and <= keeps the threshold itself
            // included, as in replaceSmallValue.
            const auto small = _mm_cmple_ps (_mm_andnot_ps (signMask, x), limit); // false for NaN
            const auto nonNegative = _mm_cmpge_ps (x, zero);                      // true for both zeros
            const auto replaced = _mm_or_ps (_mm_and_ps (nonNegative, positive), _mm_andnot_ps (nonNegative, negative));
            // Lanes marked small take the signed replacement and the others keep x. NaN lanes are
            // not marked, so they pass unchanged.
            return _mm_or_ps (_mm_and_ps (small, replaced), _mm_andnot_ps (small, x));
        },
        scalar);
#else
    applyOneArray (values, n, scalar);
#endif
}

void vectorReplaceSmall (double* values, double threshold, double replacement, int n) noexcept
{
    applyOneArray (values, n, [threshold, replacement] (double x) {
        return replaceSmallValue (x, threshold, replacement);
    });
}

void vectorAbs (float* values, int n) noexcept
{
#if TARVEX_TOOLKIT_SSE2
    // Clearing the sign bit equals fabs for each input, so -0 becomes +0 and infinities become
    // positive.
    const auto signMask = _mm_set1_ps (-0.0f);
    applyOneArray (
        values,
        n,
        [signMask] (__m128 x) { return _mm_andnot_ps (signMask, x); },
        [] (float x) { return std::fabs (x); });
#else
    applyOneArray (values, n, [] (float x) { return std::fabs (x); });
#endif
}

void vectorAbs (double* values, int n) noexcept
{
    applyOneArray (values, n, [] (double x) { return std::fabs (x); });
}

void vectorSign (float* values, int n) noexcept
{
#if TARVEX_TOOLKIT_SSE2
    // Keeps the sign bit of x and merges it into the bits of 1.0, which is what copysign does. The
    // result is 1 or -1 and never 0: +0 gives 1, -0 gives -1, and a NaN follows its own sign bit.
    const auto signMask = _mm_set1_ps (-0.0f);
    const auto one = _mm_set1_ps (1.0f);
    applyOneArray (
        values,
        n,
        [signMask, one] (__m128 x) { return _mm_or_ps (_mm_and_ps (x, signMask), one); },
        [] (float x) { return std::copysign (1.0f, x); });
#else
    applyOneArray (values, n, [] (float x) { return std::copysign (1.0f, x); });
#endif
}

void vectorSign (double* values, int n) noexcept
{
    applyOneArray (values, n, [] (double x) { return std::copysign (1.0, x); });
}

void vectorReciprocal (float* values, int n) noexcept
{
#if TARVEX_TOOLKIT_SSE2
    // A true division is used because it rounds exactly like the scalar 1.0f / x; the SSE
    // reciprocal estimate is only approximate and would break the match with the remainder loop. A
    // zero element gives an infinity of the same sign.
    const auto one = _mm_set1_ps (1.0f);
    applyOneArray (
        values,
        n,
        [one] (__m128 x) { return _mm_div_ps (one, x); },
        [] (float x) { return 1.0f / x; });
#else
    applyOneArray (values, n, [] (float x) { return 1.0f / x; });
#endif
}

void vectorReciprocal (double* values, int n) noexcept
{
    applyOneArray (values, n, [] (double x) { return 1.0 / x; });
}

// The library routines once per element; std::sqrt is correctly rounded, like sqrtps.
void vectorSqrt (float* values, int n) noexcept
{
    // Elements below zero become NaN, while -0 stays -0.
    applyOneArray (values, n, [] (float x) { return std::sqrt (x); });
}
void vectorSqrt (double* values, int n) noexcept
{
    applyOneArray (values, n, [] (double x) { return std::sqrt (x); });
}
void vectorSin (float* values, int n) noexcept
{
    // The float argument selects the single-precision overload. Angles are in radians, and an
    // infinite element gives NaN.
    applyOneArray (values, n, [] (float x) { return std::sin (x); });
}
void vectorSin (double* values, int n) noexcept
{
    applyOneArray (values, n, [] (double x) { return std::sin (x); });
}
void vectorCos (float* values, int n) noexcept
{
    applyOneArray (values, n, [] (float x) { return std::cos (x); });
}
void vectorCos (double* values, int n) noexcept
{
    applyOneArray (values, n, [] (double x) { return std::cos (x); });
}
void vectorExp (float* values, int n) noexcept
{
    // Results too large for a float, from arguments of roughly 88.7 upwards, become infinity.
    applyOneArray (values, n, [] (float x) { return std::exp (x); });
}
void vectorExp (double* values, int n) noexcept
{
    applyOneArray (values, n, [] (double x) { return std::exp (x); });
}

//==============================================================================
void vectorGatherEven (float* dst, const float* src, int n) noexcept
{
    if (n <= 0)
        return;

    int i = 0;

#if TARVEX_TOOLKIT_SSE2
    // Each step loads its eight source floats before storing four, so a destination at or before
    // the source (in place included) gives the ascending loop's result. src holds only 2n - 1
    // floats: the last step that reads src[2i + 7] must stop short of the final element.
    const auto sourceBytes = (2 * static_cast<std::size_t> (n) - 1) * sizeof (float);
    // Uses the true extent of both arrays, n floats written and 2n - 1 read, so a destination
    // directly behind the source still counts as separate.
    const auto separate =
        ! toolkit_detail::rangesOverlap (dst, static_cast<std::size_t> (n) * sizeof (float), src, sourceBytes);

    if (separate || dst <= src)
    {
        // The strict < leaves at least one element to the scalar loop. For n = 4 a block would
        // read src[7], but the source ends at src[6]; for n = 5 one block reads src[0..7] of nine
        // floats.
        for (; i + 4 < n; i += 4)
        {
            const auto lo = _mm_loadu_ps (src + 2 * static_cast<std::int64_t> (i));
            const auto hi = _mm_loadu_ps (src + 2 * static_cast<std::int64_t> (i) + 4);
            // Takes lanes 0 and 2 of each half, which are src[2i], src[2i + 2], src[2i + 4] and
            // src[2i + 6].
            _mm_storeu_ps (dst + i, _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0)));
        }
    }
#endif

    // Continues at the first element not yet gathered, or at 0 when dst lies inside the source
    // range beyond its start and the blocks were skipped.
    gatherEvenScalar (dst, src, i, n);
}

void vectorGatherEven (double* dst, const double* src, int n) noexcept { gatherEvenScalar (dst, src, 0, n); }

void vectorGatherStrided (float* dst, const float* src, int n, int stride, int offset) noexcept
{
    // Shares one template with the double version, so both wrap their indices in the same way.
    gatherStrided (dst, src, n, stride, offset);
}
void vectorGatherStrided (double* dst, const double* src, int n, int stride, int offset) noexcept
{
    gatherStrided (dst, src, n, stride, offset);
}
