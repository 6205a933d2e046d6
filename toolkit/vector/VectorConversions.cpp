/*
 * Converts between interleaved and separate complex layouts, between polar and Cartesian form, and
 * between float, double and 32-bit integers. Where a 4-wide path exists, it handles whole blocks
 * and leaves its index at the first element not yet done, from which a scalar loop finishes. Both
 * paths must therefore give the same result for an element, whichever one reaches it. The two
 * layout conversions with such a path first test how the arrays overlap, since a block loads
 * several elements before it stores.
 */
#include "toolkit/vector/VectorConversions.h"

#include "toolkit/vector/SimdSupport.h"

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
    using Index = std::int64_t;

    // Clamps before the cast, because converting an out-of-range float or a NaN to an integer is
    // undefined in C++. Halves move away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    std::int32_t floatToInt (float v) noexcept
    {
        if (v > 2147483520.0f)
            return std::numeric_limits<std::int32_t>::max();

        // Written as a negated >= so that NaN, which fails every ordered comparison, takes this
        // branch too.
        if (! (v >= -2147483648.0f)) // below the range, or NaN
            return std::numeric_limits<std::int32_t>::min();

        const float rounded = v >= 0.0f ? v + 0.5f : v - 0.5f;
        return static_cast<std::int32_t> (rounded);
    }

    // Scales both parts by magnitude / modulus: (3, 4) with magnitude 10 has modulus 5 and becomes
    // (6, 8). The FLT_MIN floor avoids 0 / 0, so (0, 0) stays zero; a NaN power fails the
    // comparison and is passed on.
    void setMagnitude (float& re, float& im, float magnitude) noexcept
    {
        const float power = re * re + im * im;
        const float modulus = std::sqrt (power < FLT_MIN ? FLT_MIN : power);
        re = re * magnitude / modulus;
        im = im * magnitude / modulus;
    }

    // Runs op on the indices from start to n - 1, ascending; nothing happens when start >= n. The
    // index is 64-bit so that 2 * i in the callers cannot overflow for large n.
    template <typename Op>
    void forEach (Index start, int n, Op op) noexcept
    {
        for (auto i = start; i < n; ++i)
            op (i);
    }
}

void vectorGatherOdd (float* dst, const float* src, int n) noexcept
{
    if (n <= 0)
        return;

    Index i = 0;

#if TARVEX_TOOLKIT_SSE2
    // Each step loads its eight source floats before storing four, so a destination at or before
    // the source (in place included) gives the ascending loop's result.
    const auto separate = ! toolkit_detail::rangesOverlap (dst,
                                                           static_cast<std::size_t> (n) * sizeof (float),
                                                           src,
                                                           2 * static_cast<std::size_t> (n) * sizeof (float));
    if (separate || dst <= src)
    {
        for (; i + 4 <= n; i += 4)
        {
            const auto lo = _mm_loadu_ps (src + 2 * i);
            const auto hi = _mm_loadu_ps (src + 2 * i + 4);
            // Picks lanes 1 and 3 of each half, which are src[2i + 1], src[2i + 3], src[2i + 5]
            // and src[2i + 7].
            _mm_storeu_ps (dst + i, _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1)));
        }
    }
#endif

    forEach (i, n, [dst, src] (Index k) { dst[k] = src[2 * k + 1]; });
}

void complexFromParts (float* dst, const float* re, const float* im, int n) noexcept
{
    if (n <= 0)
        return;

    Index k = n;

#if TARVEX_TOOLKIT_SSE2
    // From the top, four values per step: the step's parts are loaded before its eight floats are
    // stored, and lower steps read only below it, so dst == re works as in the scalar loop.
    const auto bytes = static_cast<std::size_t> (n) * sizeof (float);
    // An absent part is never read, so it cannot conflict with the output. The output spans 2n
    // floats, hence twice the part's bytes.
    const auto clearOf = [dst, bytes] (const float* part) {
        return part == nullptr || ! toolkit_detail::rangesOverlap (dst, 2 * bytes, part, bytes);
    };

    if ((clearOf (re) || dst == re) && clearOf (im))
    {
        for (; k >= 4; k -= 4)
        {
            const auto r = re != nullptr ? _mm_loadu_ps (re + k - 4) : _mm_setzero_ps();
            const auto m = im != nullptr ? _mm_loadu_ps (im + k - 4) : _mm_setzero_ps();
            _mm_storeu_ps (dst + 2 * k - 8, _mm_unpacklo_ps (r, m));
            _mm_storeu_ps (dst + 2 * k - 4, _mm_unpackhi_ps (r, m));
        }
    }
#endif

    // k is one past the last value still to do, so it is decremented first. Going downwards keeps
    // dst == re working: value k writes slots 2k and 2k + 1, while the values still to come read
    // only re[0..k - 1].
    for (--k; k >= 0; --k)
    {
        dst[2 * k] = re != nullptr ? re[k] : 0.0f;
        dst[2 * k + 1] = im != nullptr ? im[k] : 0.0f;
    }
}

void complexFromPolar (float* dst, const float* mag, const float* phase, int n) noexcept
{
    forEach (0, n, [=] (Index k) {
        const float m = mag[k], p = phase[k];
        dst[2 * k] = m * std::cos (p);
        dst[2 * k + 1] = m * std::sin (p);
    });
}

void complexSetMagnitude (float* z, const float* mag, int n) noexcept
{
    Index k = 0;

#if TARVEX_TOOLKIT_SSE2
    const auto smallest = _mm_set1_ps (FLT_MIN);

    for (; k + 2 <= n; k += 2)
    {
        const auto v = _mm_loadu_ps (z + 2 * k);
        const auto squares = _mm_mul_ps (v, v);
        // The shuffle swaps the two squares of each value, so both of its lanes hold re * re + im
        // * im.
        const auto power = _mm_add_ps (squares, _mm_shuffle_ps (squares, squares, _MM_SHUFFLE (2, 3, 0, 1)));
        // power < FLT_MIN ? FLT_MIN : power, keeping NaN as the scalar form does.
        const auto below = _mm_cmplt_ps (power, smallest);
        const auto floored = _mm_or_ps (_mm_and_ps (below, smallest), _mm_andnot_ps (below, power));
        const auto m = _mm_setr_ps (mag[k], mag[k], mag[k + 1], mag[k + 1]);
        _mm_storeu_ps (z + 2 * k, _mm_div_ps (_mm_mul_ps (v, m), _mm_sqrt_ps (floored)));
    }
#endif

    forEach (k, n, [z, mag] (Index i) { setMagnitude (z[2 * i], z[2 * i + 1], mag[i]); });
}

void vectorFloatToDouble (double* dst, const float* src, int n) noexcept
{
    forEach (0, n, [dst, src] (Index i) { dst[i] = static_cast<double> (src[i]); });
}

void vectorDoubleToFloat (float* dst, const double* src, int n) noexcept
{
    forEach (0, n, [dst, src] (Index i) { dst[i] = static_cast<float> (src[i]); });
}

void vectorFloatToInt (std::int32_t* dst, const float* src, int n) noexcept
{
    Index i = 0;

#if TARVEX_TOOLKIT_SSE2
    const auto upper = _mm_set1_ps (2147483520.0f);
    const auto lower = _mm_set1_ps (-2147483648.0f);
    const auto half = _mm_set1_ps (0.5f);
    const auto signMask = _mm_set1_ps (-0.0f);
    const auto largest = _mm_set1_epi32 (std::numeric_limits<std::int32_t>::max());

    for (; i + 4 <= n; i += 4)
    {
        // Four values go through the same steps as floatToInt, with masks in place of its
        // branches.
        const auto v = _mm_loadu_ps (src + i);
        // v + 0.5 or v - 0.5 by the sign bit (the same sums for every value the scalar form
        // rounds; -0 gives 0 either way), then truncation. cvttps2dq already gives -2^31 for
        // NaN and for values below the range, and that clamp is explicit for clarity.
        const auto rounded = _mm_add_ps (v, _mm_or_ps (half, _mm_and_ps (v, signMask)));
        auto result = _mm_cvttps_epi32 (rounded);
        const auto above = _mm_castps_si128 (_mm_cmpgt_ps (v, upper));
        const auto notBelow = _mm_castps_si128 (_mm_cmpge_ps (v, lower));
        result = _mm_and_si128 (result, notBelow);
        result = _mm_or_si128 (result,
                               _mm_andnot_si128 (notBelow, _mm_set1_epi32 (std::numeric_limits<std::int32_t>::min())));
        // Applied last: the truncating conversion yields -2^31 for values too large as well, and
        // this replaces it with the maximum.
        result = _mm_or_si128 (_mm_and_si128 (above, largest), _mm_andnot_si128 (above, result));
        _mm_storeu_si128 (reinterpret_cast<__m128i*> (dst + i), result);
    }
#endif

    forEach (i, n, [dst, src] (Index k) { dst[k] = floatToInt (src[k]); });
}

void vectorIntToFloat (float* dst, const std::int32_t* src, int n) noexcept
{
    forEach (0, n, [dst, src] (Index i) { dst[i] = static_cast<float> (src[i]); });
}

void vectorScatterStrided (float* dst, const float* src, int n, int stride, int offset) noexcept
{
    forEach (0, n, [=] (Index i) {
        // Unsigned arithmetic wraps where signed overflow would be undefined, and negative strides
        // still work: offset 6, stride -2 and i = 2 give index 2.
        const auto index = static_cast<std::int32_t> (
            static_cast<std::uint32_t> (offset) + static_cast<std::uint32_t> (i) * static_cast<std::uint32_t> (stride));
        dst[index] = src[i];
    });
}
