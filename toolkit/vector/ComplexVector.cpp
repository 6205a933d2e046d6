/*
 * Applies elementwise arithmetic and reductions to interleaved complex floats, with SSE2 paths
 * where available. Most elementwise calls hand a vector and a scalar form of one operation to
 * applyOneArray or applyTwoArrays, which run four values per step and finish the tail singly. The
 * two forms must be changed together, or a result would depend on a value's position. The sum and
 * the dot product take the leftover values first, then add whole blocks as float partials to a
 * double pair, in the same order on both paths. Positions are 64-bit because 2 * n may not fit an
 * int.
 */
#include "toolkit/vector/ComplexVector.h"

#include "toolkit/vector/SimdSupport.h"
#include "toolkit/vector/detail/VectorKernels.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>

namespace
{
    using Index = std::int64_t;

    /*  The per-value formulas, the definition of each operation. The 4-wide versions below do
        the same IEEE operations lane by lane (a - b is a + (-b), and products commute). */
    struct Add
    {
        void operator() (float& re, float& im, float wr, float wi) const noexcept
        {
            re = wr + re;
            im = wi + im;
        }
    };
    struct Subtract
    {
        void operator() (float& re, float& im, float wr, float wi) const noexcept
        {
            re -= wr;
            im -= wi;
        }
    };

    struct Multiply
    {
        void operator() (float& re, float& im, float wr, float wi) const noexcept
        {
            // Both parts are formed before either is stored, since the imaginary part still needs
            // the old re. For (1 + 2i) times (3 + 4i) this gives 3 - 8 = -5 and 6 + 4 = 10.
            const float r = wr * re - wi * im;
            const float i = im * wr + wi * re;
            re = r;
            im = i;
        }
    };

    struct AddScaled
    {
        ComplexFloat c;

        void operator() (float& re, float& im, float wr, float wi) const noexcept
        {
            const float pr = wr * c.re - wi * c.im;
            const float pi = wr * c.im + wi * c.re;
            re = pr + re;
            im = pi + im;
        }
    };

    /** values[k] = op (values[k], other[k]) value by value, ascending. */
    template <typename Op>
    void applyAscending (float* values, const float* other, Index start, Index n, Op op) noexcept
    {
        // The parts of other are passed by value, so they are read before op writes, even if both
        // pointers name the same value. With partly overlapping arrays a later value may read an
        // earlier result, and the ascending order fixes that outcome.
        for (auto k = start; k < n; ++k)
            op (values[2 * k], values[2 * k + 1], other[2 * k], other[2 * k + 1]);
    }

#if TARVEX_TOOLKIT_SSE2
    // _mm_set_epi32 lists the highest lane first, so the sign bits sit in lanes 0 and 2, the real
    // parts. XOR with this mask negates those lanes and leaves the imaginary ones alone.
    const __m128 evenSigns =
        _mm_castsi128_ps (_mm_set_epi32 (0, static_cast<int> (0x80000000u), 0, static_cast<int> (0x80000000u)));
    // The counterpart for lanes 1 and 3, the imaginary parts.
    const __m128 oddSigns =
        _mm_castsi128_ps (_mm_set_epi32 (static_cast<int> (0x80000000u), 0, static_cast<int> (0x80000000u), 0));

    /** Two interleaved values z times two values w (lane pairs), each as Multiply forms it:
        (wr*re + -(wi*im), wr*im + wi*re). */
    inline __m128 multiplyPairs (__m128 z, __m128 w) noexcept
    {
        // For w = (c, d, e, f) this gives (c, c, e, e) and the next line (d, d, f, f); zSwapped
        // exchanges re and im within each value.
        const auto wr = _mm_shuffle_ps (w, w, _MM_SHUFFLE (2, 2, 0, 0));
        const auto wi = _mm_shuffle_ps (w, w, _MM_SHUFFLE (3, 3, 1, 1));
        const auto zSwapped = _mm_shuffle_ps (z, z, _MM_SHUFFLE (2, 3, 0, 1));
        // Only the real lanes need a difference, so the second product is negated there through
        // its sign bit and one addition serves all four lanes.
        return _mm_add_ps (_mm_mul_ps (wr, z), _mm_xor_ps (_mm_mul_ps (wi, zSwapped), evenSigns));
    }

    struct AddPs
    {
        __m128 operator() (__m128 z, __m128 w) const noexcept { return _mm_add_ps (w, z); }
    };
    struct SubtractPs
    {
        __m128 operator() (__m128 z, __m128 w) const noexcept { return _mm_sub_ps (z, w); }
    };
    struct MultiplyPs
    {
        __m128 operator() (__m128 z, __m128 w) const noexcept { return multiplyPairs (z, w); }
    };

    // Holds the constant twice, as (re, im, re, im), one copy for each value in a register. The
    // pair from the other array is the one multiplied; the destination z is only added.
    struct AddScaledPs
    {
        __m128 c;
        __m128 operator() (__m128 z, __m128 w) const noexcept { return _mm_add_ps (multiplyPairs (w, c), z); }
    };

    /** Four values (eight floats) per step when the ranges are apart, else value by value. */
    template <typename VectorOp, typename ScalarOp>
    void applyTwoArrays (float* values, const float* other, int n, VectorOp vectorOp, ScalarOp scalarOp) noexcept
    {
        if (n <= 0)
            return;

        Index k = 0;

        // A step reads eight floats of other before it writes, so on overlapping ranges it could
        // miss results that the ascending loop would have seen. Overlap therefore leaves k at 0
        // and sends every value through applyAscending.
        if (! toolkit_detail::arraysOverlap (values, other, 2 * Index (n)))
        {
            for (; k + 4 <= n; k += 4)
            {
                float* z = values + 2 * k;
                const float* w = other + 2 * k;
                const auto r0 = vectorOp (_mm_loadu_ps (z), _mm_loadu_ps (w));
                const auto r1 = vectorOp (_mm_loadu_ps (z + 4), _mm_loadu_ps (w + 4));
                _mm_storeu_ps (z, r0);
                _mm_storeu_ps (z + 4, r1);
            }
        }

        // For n = 10 and separate ranges the steps above cover values 0 to 7, and this call does 8
        // and 9.
        applyAscending (values, other, k, n, scalarOp);
    }

    /** Four values per step of an operation on one array, then value by value. */
    template <typename VectorOp, typename ScalarOp>
    void applyOneArray (float* values, int n, VectorOp vectorOp, ScalarOp scalarOp) noexcept
    {
        // A zero or negative n enters neither loop.
        Index k = 0;

        for (; k + 4 <= n; k += 4)
        {
            float* z = values + 2 * k;
            const auto r0 = vectorOp (_mm_loadu_ps (z));
            const auto r1 = vectorOp (_mm_loadu_ps (z + 4));
            _mm_storeu_ps (z, r0);
            _mm_storeu_ps (z + 4, r1);
        }

        for (; k < n; ++k)
            scalarOp (values[2 * k], values[2 * k + 1]);
    }
#else
    template <typename ScalarOp>
    void applyTwoArrays (float* values, const float* other, int n, ScalarOp scalarOp) noexcept
    {
        if (n > 0)
            applyAscending (values, other, 0, n, scalarOp);
    }

    template <typename ScalarOp>
    void applyOneArray (float* values, int n, ScalarOp scalarOp) noexcept
    {
        for (Index k = 0; k < n; ++k)
            scalarOp (values[2 * k], values[2 * k + 1]);
    }
#endif

    // Replaces a value by its conjugate divided by its squared magnitude. For 3 + 4i, s is 25 and
    // r is 0.04, which gives 0.12 - 0.16i.
    void reciprocalOf (float& re, float& im) noexcept
    {
        const float s = re * re + im * im;

        if (s >= FLT_MIN)
        {
            const float r = 1.0f / s;
            re = re * r;
            im = im * -r;
            return;
        }

        // Tiny, zero or NaN: the float square underflowed, so form it again in double. Below
        // 2^-256 (with a hair of margin) the reciprocal no longer fits any float product.
        const double x = re, y = im;
        // Double has room for these squares: the smallest positive float is 2^-149, and its square
        // 2^-298 is still a normal double.
        const double sd = x * x + y * y;
        // A NaN sum fails the comparison and takes HUGE_VAL as well. For a zero input both
        // products below are zero times infinity, so both parts become NaN.
        const double g = sd > 8.636169584606055e-78 ? 1.0 / sd : HUGE_VAL;
        re = static_cast<float> (x * g);
        im = static_cast<float> (-y * g);
    }

    /** out[k] = f (re, im) for the per-value real results. */
    template <typename ScalarOp>
    void forEachValue (float* out, const float* values, Index start, int n, ScalarOp op) noexcept
    {
        // Slot k is written only after floats 2k and 2k + 1 have been read, and later reads start
        // at 2k + 2, so the loop also works with out equal to values.
        for (auto k = start; k < n; ++k)
            out[k] = op (values[2 * k], values[2 * k + 1]);
    }

    /** out[k] = re^2 + im^2, or its square root: four values at once with re and im
        de-interleaved, then value by value. */
    template <bool takeRoot>
    void powers (float* out, const float* values, int n) noexcept
    {
        Index k = 0;

#if TARVEX_TOOLKIT_SSE2
        for (; k + 4 <= n; k += 4)
        {
            const auto lo = _mm_loadu_ps (values + 2 * k);
            const auto hi = _mm_loadu_ps (values + 2 * k + 4);
            // Takes lanes 0 and 2 of each register: (r0, i0, r1, i1) and (r2, i2, r3, i3) become
            // (r0, r1, r2, r3). The next line gathers the imaginary parts from lanes 1 and 3.
            const auto re = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0));
            const auto im = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1));
            const auto power = _mm_add_ps (_mm_mul_ps (re, re), _mm_mul_ps (im, im));
            _mm_storeu_ps (out + k, takeRoot ? _mm_sqrt_ps (power) : power);
        }
#endif

        forEachValue (out, values, k, n, [] (float re, float im) {
            const float power = re * re + im * im;
            return takeRoot ? std::sqrt (power) : power;
        });
    }

    /** A float pair partial per block (head first), added in order to a double pair. */
    struct PairTotal
    {
        double re = 0.0, im = 0.0;

        void add (float partialRe, float partialIm) noexcept
        {
            // Widening a float to double is exact, so rounding here comes only from the double
            // addition.
            re += partialRe;
            im += partialIm;
        }
        ComplexFloat rounded() const noexcept { return { static_cast<float> (re), static_cast<float> (im) }; }
    };

    // Needs n - start to be a multiple of block, because the inner loop runs a full block each
    // time and would otherwise read past n. The callers ensure this by taking n % block values
    // first.
    template <typename Term>
    void addBlocks (PairTotal& total, Index start, Index n, Index block, Term term) noexcept
    {
        for (; start < n; start += block)
        {
            float pr = 0.0f, pi = 0.0f;

            for (auto k = start; k < start + block; ++k)
                term (k, pr, pi);

            total.add (pr, pi);
        }
    }

    // Sums the leftover values at the front, so that what follows divides into whole blocks. With
    // head 0 the total simply starts at zero.
    template <typename Term>
    PairTotal headPartial (Index head, Term term) noexcept
    {
        float pr = 0.0f, pi = 0.0f;

        for (Index k = 0; k < head; ++k)
            term (k, pr, pi);

        PairTotal total;
        total.add (pr, pi);
        return total;
    }

#if TARVEX_TOOLKIT_SSE2
    /** Adds the two block partials held as (reA, imA, reB, imB), block A first. */
    inline void addTwoBlocks (PairTotal& total, __m128 lanes) noexcept
    {
        // _mm_store_ps requires a 16-byte aligned address.
        alignas (16) float p[4];
        _mm_store_ps (p, lanes);
        // Double additions round too, so adding block A before block B is what keeps the total
        // equal to that of addBlocks.
        total.add (p[0], p[1]);
        total.add (p[2], p[3]);
    }

    /** Splits value pairs loaded from block A and block B into (A_k, B_k) and (A_k+1, B_k+1). */
    inline void pairUp (__m128 fromA, __m128 fromB, __m128& first, __m128& second) noexcept
    {
        first = _mm_movelh_ps (fromA, fromB);
        // _mm_movehl_ps puts the upper half of its second argument into the low lanes, hence the
        // swapped order: block A's value must land in lanes 0 and 1.
        second = _mm_movehl_ps (fromB, fromA);
    }
#endif

    // The squares of all 2n floats add up to the sum of the squared magnitudes, so the kernel for
    // real arrays serves here without pairing re and im.
    float complexSumOfSquaresOf (const float* values, int n) noexcept
    {
        return n > 0 ? toolkit_detail::sumOfSquaresBlocked (values, 2 * Index (n)) : 0.0f;
    }

}

//==============================================================================
#if TARVEX_TOOLKIT_SSE2
/* An operation with a constant complex value: the vector form gets each register and the value
    twice over as (re, im, re, im). */
#define TARVEX_COMPLEX_WITH_CONSTANT(vectorExpression, scalarOp) \
    const auto pattern = _mm_setr_ps (c.re, c.im, c.re, c.im);   \
    applyOneArray (                                              \
        values,                                                  \
        n,                                                       \
        [pattern] (__m128 z) {                                   \
            (void) z;                                            \
            return vectorExpression;                             \
        },                                                       \
        scalarOp)
#else
// The vector expression is dropped unexpanded, so its intrinsics never reach a build without SSE2.
// The names values and n are taken from the function that uses the macro.
#define TARVEX_COMPLEX_WITH_CONSTANT(vectorExpression, scalarOp) applyOneArray (values, n, scalarOp)
#endif

void complexFill (float* values, ComplexFloat c, int n) noexcept
{
    // The vector form ignores the loaded register and returns the constant pattern itself.
    TARVEX_COMPLEX_WITH_CONSTANT (pattern, ([c] (float& re, float& im) {
                                      re = c.re;
                                      im = c.im;
                                  }));
}

void complexCopy (float* dst, const float* src, int n) noexcept
{
    // The guard also keeps a negative n from turning into a huge size_t. memcpy requires that the
    // two ranges do not overlap.
    if (n > 0)
        std::memcpy (dst, src, static_cast<std::size_t> (n) * 2 * sizeof (float));
}

void complexSwap (float* a, float* b, int n) noexcept
{
    if (n <= 0)
        return;

    // Counted in floats, since a swap need not know about pairs; one vector step of four floats
    // exchanges two values.
    const auto count = 2 * Index (n);
    Index i = 0;

#if TARVEX_TOOLKIT_SSE2
    if (! toolkit_detail::arraysOverlap (a, b, count))
    {
        for (; i + 4 <= count; i += 4)
        {
            // Both registers are loaded before either store, so neither array's old content is
            // lost.
            const auto x = _mm_loadu_ps (a + i), y = _mm_loadu_ps (b + i);
            _mm_storeu_ps (a + i, y);
            _mm_storeu_ps (b + i, x);
        }
    }
#endif

    for (; i < count; ++i)
        std::swap (a[i], b[i]);
}

void complexAddScalar (float* values, ComplexFloat c, int n) noexcept
{
    TARVEX_COMPLEX_WITH_CONSTANT (_mm_add_ps (z, pattern), ([c] (float& re, float& im) {
                                      re += c.re;
                                      im += c.im;
                                  }));
}

void complexSubtractScalar (float* values, ComplexFloat c, int n) noexcept
{
    TARVEX_COMPLEX_WITH_CONSTANT (_mm_sub_ps (z, pattern), ([c] (float& re, float& im) {
                                      re -= c.re;
                                      im -= c.im;
                                  }));
}

#if TARVEX_TOOLKIT_SSE2
#define TARVEX_COMPLEX_TWO_ARRAYS(vectorOp, scalarOp) applyTwoArrays (values, other, n, vectorOp, scalarOp)
#else
#define TARVEX_COMPLEX_TWO_ARRAYS(vectorOp, scalarOp) applyTwoArrays (values, other, n, scalarOp)
#endif

void complexAdd (float* values, const float* other, int n) noexcept { TARVEX_COMPLEX_TWO_ARRAYS (AddPs {}, Add {}); }
void complexSubtract (float* values, const float* other, int n) noexcept
{
    TARVEX_COMPLEX_TWO_ARRAYS (SubtractPs {}, Subtract {});
}
void complexMultiply (float* values, const float* other, int n) noexcept
{
    TARVEX_COMPLEX_TWO_ARRAYS (MultiplyPs {}, Multiply {});
}

// Adds other[k] times c to values[k]. With values 1 + 1i, other 1 + 2i and c = 3 + 4i the product
// is -5 + 10i and the result -4 + 11i.
void complexAddScaled (float* values, const float* other, ComplexFloat c, int n) noexcept
{
    TARVEX_COMPLEX_TWO_ARRAYS ((AddScaledPs { _mm_setr_ps (c.re, c.im, c.re, c.im) }), AddScaled { c });
}

#undef TARVEX_COMPLEX_TWO_ARRAYS

void complexScale (float* values, ComplexFloat c, int n) noexcept
{
    // z * c in the same operand order as Multiply with w = c: re' = re*c.re - im*c.im.
    TARVEX_COMPLEX_WITH_CONSTANT (multiplyPairs (z, pattern),
                                  ([c] (float& re, float& im) { Multiply {}(re, im, c.re, c.im); }));
}

#undef TARVEX_COMPLEX_WITH_CONSTANT

void complexReciprocal (float* values, int n) noexcept
{
    Index k = 0;

#if TARVEX_TOOLKIT_SSE2
    const auto smallest = _mm_set1_ps (FLT_MIN);

    for (; k + 2 <= n; k += 2)
    {
        float* z = values + 2 * k;
        const auto v = _mm_loadu_ps (z);
        const auto squares = _mm_mul_ps (v, v);
        // Adding the squares with re and im exchanged puts the squared magnitude into both lanes
        // of a value, so its two comparisons below agree.
        const auto s = _mm_add_ps (squares, _mm_shuffle_ps (squares, squares, _MM_SHUFFLE (2, 3, 0, 1)));

        // One tiny, zero or NaN value sends the pair to the scalar function. A normal neighbour
        // gets the same formula there as in the vector path.
        if (_mm_movemask_ps (_mm_cmpge_ps (s, smallest)) != 0xf)
        {
            reciprocalOf (z[0], z[1]);
            reciprocalOf (z[2], z[3]);
            continue;
        }

        const auto r = _mm_div_ps (_mm_set1_ps (1.0f), s);
        // The flipped signs turn the factors into (r, -r) for each value, so one multiplication
        // both conjugates and scales.
        _mm_storeu_ps (z, _mm_mul_ps (v, _mm_xor_ps (r, oddSigns)));
    }
#endif

    for (; k < n; ++k)
        reciprocalOf (values[2 * k], values[2 * k + 1]);
}

void complexReplaceSmall (float* values, float threshold, float value, int n) noexcept
{
    // Comparing squares spares a root for each value and makes the sign of threshold irrelevant.
    // Equality counts as small: with threshold 5, 3 + 4i gives 25 >= 25 and is replaced.
    const float limit = threshold * threshold;
    const auto scalar = [limit, value] (float& re, float& im) {
        if (limit >= re * re + im * im)
        {
            re = value;
            im = 0.0f;
        }
    };

#if TARVEX_TOOLKIT_SSE2
    const auto limits = _mm_set1_ps (limit);
    const auto replacement = _mm_setr_ps (value, 0.0f, value, 0.0f);

    applyOneArray (
        values,
        n,
        [limits, replacement] (__m128 z) {
            const auto squares = _mm_mul_ps (z, z);
            const auto s = _mm_add_ps (squares, _mm_shuffle_ps (squares, squares, _MM_SHUFFLE (2, 3, 0, 1)));
            const auto small = _mm_cmpge_ps (limits, s); // both lanes of a value agree; NaN gives false
            // Selects without a branch: the replacement where the mask is all ones, the old value
            // where it is zero.
            return _mm_or_ps (_mm_and_ps (small, replacement), _mm_andnot_ps (small, z));
        },
        scalar);
#else
    applyOneArray (values, n, scalar);
#endif
}

//==============================================================================
void complexMagnitude (float* out, const float* values, int n) noexcept { powers<true> (out, values, n); }
void complexPower (float* out, const float* values, int n) noexcept { powers<false> (out, values, n); }

void complexPhase (float* out, const float* values, int n) noexcept
{
    // atan2 takes im first and uses both signs to find the quadrant, so the angle is in radians
    // from -pi to pi.
    forEachValue (out, values, 0, n, [] (float re, float im) { return std::atan2 (im, re); });
}

//==============================================================================
ComplexFloat complexSum (const float* values, int n) noexcept
{
    if (n <= 0)
        return {};

    // The block size decides where float partials are handed to the double total, so changing it
    // can change the last bits of the result.
    constexpr Index block = 8;
    const auto term = [values] (Index k, float& re, float& im) {
        re += values[2 * k];
        im += values[2 * k + 1];
    };
    // For n = 21 the head is values 0 to 4. One double step then takes 5 to 12 as block A and 13
    // to 20 as block B, and addBlocks finds nothing left.
    const auto head = n % block;
    auto total = headPartial (head, term);
    auto start = head;

#if TARVEX_TOOLKIT_SSE2
    // Two blocks at once: lanes (re, im) of block A and of block B.
    for (; start + 2 * block <= n; start += 2 * block)
    {
        const float* a = values + 2 * start;
        const float* b = a + 2 * block;
        auto lanes = _mm_setzero_ps();

        for (Index k = 0; k < block; k += 2)
        {
            __m128 first, second;
            pairUp (_mm_loadu_ps (a + 2 * k), _mm_loadu_ps (b + 2 * k), first, second);
            // Adding first before second repeats, in each block's lanes, the order of additions
            // that term makes in the scalar loop.
            lanes = _mm_add_ps (lanes, first);
            lanes = _mm_add_ps (lanes, second);
        }

        addTwoBlocks (total, lanes);
    }
#endif

    // After the paired loop at most one block is left; without SSE2 all whole blocks are summed
    // here.
    addBlocks (total, start, n, block, term);
    return total.rounded();
}

// Sums a[k] times the conjugate of b[k]. For a = 1 + 2i and b = 3 + 4i the term is 3 + 8 = 11 and
// 6 - 4 = 2. Exchanging the arguments would conjugate the result, so their order matters.
ComplexFloat complexDot (const float* a, const float* b, int n) noexcept
{
    if (n <= 0)
        return {};

    constexpr Index block = 4;
    const auto term = [a, b] (Index k, float& re, float& im) {
        const float ar = a[2 * k], ai = a[2 * k + 1], br = b[2 * k], bi = b[2 * k + 1];
        re += ar * br + ai * bi;
        im += ai * br + -ar * bi;
    };

    const auto head = n % block;
    auto total = headPartial (head, term);
    auto start = head;

#if TARVEX_TOOLKIT_SSE2
    // Two blocks at once, as in complexSum; each term as the scalar form builds it:
    // re = ar*br + ai*bi, im = ai*br + -(ar*bi).
    const auto terms = [] (__m128 x, __m128 y) noexcept {
        const auto t1 = _mm_mul_ps (x, y);                                               // ar*br, ai*bi
        const auto t2 = _mm_mul_ps (x, _mm_shuffle_ps (y, y, _MM_SHUFFLE (2, 3, 0, 1))); // ar*bi, ai*br
        // For the first value this gives (ar*br, ar*bi, ai*bi, ai*br); the shuffles below pick
        // lanes 0 and 3 for left, and 2 and 1 for right.
        const auto lo = _mm_unpacklo_ps (t1, t2);
        const auto hi = _mm_unpackhi_ps (t1, t2);
        const auto left = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 0, 3, 0));                         // ar*br, ai*br
        const auto right = _mm_xor_ps (_mm_shuffle_ps (lo, hi, _MM_SHUFFLE (1, 2, 1, 2)), oddSigns); // ai*bi, -(ar*bi)
        return _mm_add_ps (left, right);
    };

    for (; start + 2 * block <= n; start += 2 * block)
    {
        const float* aA = a + 2 * start;
        const float* bA = b + 2 * start;
        auto lanes = _mm_setzero_ps();

        for (Index k = 0; k < block; k += 2)
        {
            __m128 a0, a1, b0, b1;
            // The offset 2 * (block + k) is the same position one block further on, so a0 and a1
            // each hold one value of block A and one of block B.
            pairUp (_mm_loadu_ps (aA + 2 * k), _mm_loadu_ps (aA + 2 * (block + k)), a0, a1);
            pairUp (_mm_loadu_ps (bA + 2 * k), _mm_loadu_ps (bA + 2 * (block + k)), b0, b1);
            lanes = _mm_add_ps (lanes, terms (a0, b0));
            lanes = _mm_add_ps (lanes, terms (a1, b1));
        }

        addTwoBlocks (total, lanes);
    }
#endif

    addBlocks (total, start, n, block, term);
    return total.rounded();
}

float complexSumOfSquares (const float* values, int n) noexcept { return complexSumOfSquaresOf (values, n); }
float complexNorm (const float* values, int n) noexcept { return std::sqrt (complexSumOfSquaresOf (values, n)); }

float complexMeanSquare (const float* values, int n) noexcept
{
    // Divides by the number of complex values, not of floats: 3 + 4i alone gives 25. For n <= 0
    // this is 0 / 0, so the result is NaN, and complexRms passes it on.
    return complexSumOfSquaresOf (values, n) / static_cast<float> (n > 0 ? n : 0);
}

float complexRms (const float* values, int n) noexcept { return std::sqrt (complexMeanSquare (values, n)); }

// Scales the array to norm 1 and returns the factor applied, or 1 if the array was left untouched.
// 3 + 4i has norm 5, so the factor is 0.2 and the value becomes 0.6 + 0.8i.
float complexNormalize (float* values, int n) noexcept
{
    if (n <= 0)
        return 1.0f;

    const float norm = complexNorm (values, n);

    // Zero norms would divide by zero and the smallest subnormal ones would overflow the factor.
    // At FLT_MIN itself the factor is 2^126, which is still finite.
    if (std::isnan (norm) || norm < FLT_MIN)
        return 1.0f;

    const float factor = 1.0f / norm;
    toolkit_detail::scaleBy (values, 2 * Index (n), factor);
    return factor;
}
