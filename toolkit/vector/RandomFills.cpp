/*
 * Steps a multiplicative seed under a lock and shapes its top 23 bits into floats. randomUniform
 * makes one value from each seed; randomExponential and randomCauchy then transform its output in
 * place, while randomGaussian sums several draws per value from a separate seed. A fill works on a
 * local copy of the seed and stores it back before the lock is released, so the next fill carries
 * on from there. The four-wide and scalar forms of a transform must change together, as an
 * element's position decides which one handles it.
 */
#include "toolkit/vector/RandomFills.h"

#include "toolkit/vector/RandomFillLocks.h"
#include "toolkit/vector/SimdSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace
{
    using toolkit_detail::RandomFillLock;
    using toolkit_detail::RandomGenerator;

    // The multiplier and its powers (mod 2^32), for four steps at once.
    constexpr std::uint32_t multiplier = 663608941u; // 0x278DDE6D
    constexpr std::uint32_t multiplier2 = 0xFB533A69u;
    constexpr std::uint32_t multiplier3 = 0x59EBECB5u;
    constexpr std::uint32_t multiplier4 = 0xD369BF11u;

    // The fills jump several steps at once with these powers, so a wrong one would change the
    // sequence; these checks stop the build instead.
    static_assert (std::uint32_t (multiplier * multiplier) == multiplier2, "wrong square");
    static_assert (std::uint32_t (multiplier2 * multiplier) == multiplier3, "wrong cube");
    static_assert (std::uint32_t (multiplier2 * multiplier2) == multiplier4, "wrong fourth power");

    // The seeds, 1 from load on (constant-initialised: no work at load). Each is read and written
    // only under its generator's lock.
    std::uint32_t uniformSeed = 1;
    std::uint32_t gaussianSeed = 1;

    inline float floatFromBits (std::uint32_t bits) noexcept
    {
        float f;
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }

    inline std::uint32_t bitsFromFloat (float f) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &f, sizeof (bits));
        return bits;
    }

    /** The value in [-1, 1) a new seed gives: the float in [2, 4) whose mantissa is the seed's top
        23 bits, minus 3. */
    inline float uniformValue (std::uint32_t seed) noexcept { return floatFromBits ((seed >> 9) | 0x40000000u) - 3.0f; }

    //==============================================================================
    // The fast logarithm: (E - 127)·ln 2 plus a degree-7 polynomial in the mantissa fraction.
    const float logLn2 = floatFromBits (0x3F317218u);  // 0.6931472f
    const float logC1 = floatFromBits (0x3F7FFE5Au);   //  0.99997485
    const float logC2 = floatFromBits (0xBEFFACDAu);   // -0.49936563
    const float logC3 = floatFromBits (0x3EA7BD2Fu);   //  0.32761523
    const float logC4 = floatFromBits (0xBE6586E1u);   // -0.22414733
    const float logC5 = floatFromBits (0x3E075436u);   //  0.13215718
    const float logC6 = floatFromBits (0xBD5A7C17u);   // -0.053340998
    const float logC7 = floatFromBits (0x3C27FFDCu);   //  0.010253873
    constexpr float mantissaScale = 1.0f / 8388608.0f; // 2^-23

    // Splits x into 2^E * (1 + m) from its bits. For x = 10, E is 3 and m 0.25, giving 2.0794 +
    // 0.2231 = 2.3026. The exponent mask drops the sign bit, and zero has exponent field 0, hence
    // -127 ln 2 rather than minus infinity.
    inline float logFastScalar (float x) noexcept
    {
        const auto bits = bitsFromFloat (x);
        const auto exponent = static_cast<int> ((bits >> 23) & 0xFFu) - 127;
        const auto m = static_cast<float> (static_cast<int> (bits & 0x7FFFFFu)) * mantissaScale;
        const auto polynomial =
            m * (logC1 + m * (logC2 + m * (logC3 + m * (logC4 + m * (logC5 + m * (logC6 + m * logC7))))));
        return static_cast<float> (exponent) * logLn2 + polynomial;
    }

    //==============================================================================
    // tan (pi·v/2) by a rational approximation: directly for |v| <= 0.5, otherwise as the
    // reciprocal of the form at the complement w = ±1.0000001 - v, whose offset of one unit in the
    // last place keeps w away from 0 at v = -1.
    constexpr float tanA = 0.26903224f;
    constexpr float tanB = 1.5839151f;
    constexpr float tanC = 1.0083305f;
    const float justAboveOne = floatFromBits (0x3F800001u);

    inline float cauchyScalar (float v) noexcept
    {
        // At v = 0.5 this form gives about 1, as tan (pi/4) should.
        if (std::fabs (v) <= 0.5f)
            return v * (tanA * v * v - tanB) / (v * v - tanC);

        // Uses tan (pi v/2) = 1 / tan (pi (1 - v)/2). For v = 0.75, w is 0.25 and the result about
        // 2.414. At v = -1, w is about -1.2e-7 instead of 0, so the result is a finite value near
        // -5.34 million.
        const auto w = (v > 0.0f ? justAboveOne : -justAboveOne) - v;
        return (w * w - tanC) / (w * (tanA * w * w - tanB));
    }

#if TARVEX_TOOLKIT_SSE2
    inline __m128 logFast4 (__m128 x) noexcept
    {
        const auto bits = _mm_castps_si128 (x);
        const auto exponent =
            _mm_sub_epi32 (_mm_and_si128 (_mm_srli_epi32 (bits, 23), _mm_set1_epi32 (0xFF)), _mm_set1_epi32 (127));
        const auto m =
            _mm_mul_ps (_mm_cvtepi32_ps (_mm_and_si128 (bits, _mm_set1_epi32 (0x7FFFFF))), _mm_set1_ps (mantissaScale));

        // Horner's scheme from the highest coefficient down, in the same order of operations as
        // logFastScalar.
        auto p = _mm_add_ps (_mm_set1_ps (logC6), _mm_mul_ps (m, _mm_set1_ps (logC7)));
        p = _mm_add_ps (_mm_set1_ps (logC5), _mm_mul_ps (m, p));
        p = _mm_add_ps (_mm_set1_ps (logC4), _mm_mul_ps (m, p));
        p = _mm_add_ps (_mm_set1_ps (logC3), _mm_mul_ps (m, p));
        p = _mm_add_ps (_mm_set1_ps (logC2), _mm_mul_ps (m, p));
        p = _mm_add_ps (_mm_set1_ps (logC1), _mm_mul_ps (m, p));
        p = _mm_mul_ps (m, p);

        return _mm_add_ps (_mm_mul_ps (_mm_cvtepi32_ps (exponent), _mm_set1_ps (logLn2)), p);
    }

    // Each mask lane must be all ones or all zeros, as the comparisons produce; a mixed lane would
    // blend the bits of both values.
    inline __m128 select4 (__m128 mask, __m128 ifTrue, __m128 ifFalse) noexcept
    {
        return _mm_or_ps (_mm_and_ps (mask, ifTrue), _mm_andnot_ps (mask, ifFalse));
    }

    inline __m128 cauchy4 (__m128 v) noexcept
    {
        const auto signMask = _mm_castsi128_ps (_mm_set1_epi32 (static_cast<int> (0x80000000u)));
        const auto a = _mm_set1_ps (tanA), b = _mm_set1_ps (tanB), c = _mm_set1_ps (tanC);

        const auto v2 = _mm_mul_ps (v, v);
        // Both forms are computed for all four lanes, and the mask at the end keeps the one that
        // applies to each.
        const auto direct =
            _mm_div_ps (_mm_mul_ps (v, _mm_sub_ps (_mm_mul_ps (_mm_mul_ps (a, v), v), b)), _mm_sub_ps (v2, c));

        // +1.0000001 where v > 0, -1.0000001 elsewhere (NaN included, as the scalar form).
        const auto positive = _mm_cmpgt_ps (v, _mm_setzero_ps());
        const auto offset = select4 (positive, _mm_set1_ps (justAboveOne), _mm_set1_ps (-justAboveOne));
        const auto w = _mm_sub_ps (offset, v);
        const auto reciprocal = _mm_div_ps (_mm_sub_ps (_mm_mul_ps (w, w), c),
                                            _mm_mul_ps (w, _mm_sub_ps (_mm_mul_ps (_mm_mul_ps (a, w), w), b)));

        // Clearing the sign bit gives |v|. A NaN fails the comparison and takes the reciprocal
        // form, as in cauchyScalar.
        const auto small = _mm_cmple_ps (_mm_andnot_ps (signMask, v), _mm_set1_ps (0.5f));
        return select4 (small, direct, reciprocal);
    }
#endif
}

//==============================================================================
void randomUniform (float* values, int n) noexcept
{
    RandomFillLock lock (RandomGenerator::uniform);

    if (n <= 0)
        return;

    auto seed = uniformSeed;
    int i = 0;

    for (; i + 1 < n; i += 2)
    {
        // Both new seeds come from the old one, by one and by two steps, so the values equal those
        // of single steps. From seed 1 the first new seed is 663608941, whose top 23 bits are
        // 1296111, giving 1296111 * 2^-22 - 1, about -0.691.
        const auto first = seed * multiplier;
        seed = seed * multiplier2;
        values[i] = uniformValue (first);
        values[i + 1] = uniformValue (seed);
    }

    // An odd n takes one last single step, so the seed always advances by exactly n steps.
    if (i < n)
    {
        seed *= multiplier;
        values[i] = uniformValue (seed);
    }

    uniformSeed = seed;
}

void randomGaussian (float* values, int n, int terms) noexcept
{
    // Returns before the lock is taken, as the seed is not touched.
    if (terms <= 0)
    {
        for (int i = 0; i < n; ++i)
            values[i] = std::numeric_limits<float>::quiet_NaN();

        return;
    }

    const int m = terms < 255 ? terms : 255;
    // A centred draw times 2^-22 is uniform in [-1, 1) with variance 1/3, so m of them have
    // variance m/3, which the square root brings to 1. With 12 terms the factor is 0.5 and the
    // values lie within [-6, 6).
    const float scale = std::sqrt (3.0f / static_cast<float> (m)) * floatFromBits (0x34800000u); // 2^-22
    // Half the range of one draw, 2^22, times the number of draws: the value of the sum that maps
    // to 0.
    const auto centre = static_cast<std::uint32_t> (m) << 22;

    RandomFillLock lock (RandomGenerator::gaussian);

    if (n <= 0)
        return;

    auto seed = gaussianSeed;

    for (int i = 0; i < n; ++i)
    {
        // Up to 255 terms below 2^23 each: the sum stays below 2^31.
        std::uint32_t sum = 0;
        int k = 0;

        for (; k + 4 <= m; k += 4)
        {
            // Each product is shifted before it is added, so the terms are the same four draws
            // that single steps would give.
            sum += ((seed * multiplier) >> 9) + ((seed * multiplier2) >> 9) + ((seed * multiplier3) >> 9)
                   + ((seed * multiplier4) >> 9);
            seed *= multiplier4;
        }

        for (; k < m; ++k)
        {
            seed *= multiplier;
            sum += seed >> 9;
        }

        // The unsigned difference wraps when the sum is below the centre, and the signed
        // conversion makes it negative again. With one term and sum 0 it is -4194304, which scales
        // to about -1.732.
        values[i] = static_cast<float> (static_cast<std::int32_t> (sum - centre)) * scale;
    }

    gaussianSeed = seed;
}

void randomExponential (float* values, int n) noexcept
{
    if (n <= 0)
        return;

    randomUniform (values, n);

    // Maps [-1, 1) to [0, 1). The lowest draw becomes exactly 0, which the fast logarithm turns
    // into a finite value where an exact one would give minus infinity.
    for (int i = 0; i < n; ++i)
        values[i] = values[i] * 0.5f + 0.5f;

    vectorLogFast (values, n);

    for (int i = 0; i < n; ++i)
        values[i] = -values[i];
}

void randomCauchy (float* values, int n) noexcept
{
    if (n <= 0)
        return;

    randomUniform (values, n);
    int i = 0;

#if TARVEX_TOOLKIT_SSE2
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (values + i, cauchy4 (_mm_loadu_ps (values + i)));
#endif

    // Finishes the up to three elements left after the groups of four, or the whole array in a
    // build without SSE2.
    for (; i < n; ++i)
        values[i] = cauchyScalar (values[i]);
}

void vectorLogFast (float* values, int n) noexcept
{
    int i = 0;

#if TARVEX_TOOLKIT_SSE2
    // Unaligned loads and stores let the array start at any float.
    for (; i + 4 <= n; i += 4)
        _mm_storeu_ps (values + i, logFast4 (_mm_loadu_ps (values + i)));
#endif

    for (; i < n; ++i)
        values[i] = logFastScalar (values[i]);
}
