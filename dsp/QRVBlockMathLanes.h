#pragma once

// Vectors wider than the baseline ABI's are passed between always-inlined helpers only; the calling
// convention GCC and Clang warn about never applies, whichever source includes this first.
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

#include <cstring>
#include <type_traits>

/**
    The lane-by-lane forms of QRVBlockMath's fast level in dB and fast power of ten, for loops that
    compute them on the way instead of calling QRVBlockMath::fastLevelsInDecibels() or
    fastPowersOfTen() on a stored block: F is a GCC/Clang vector of floats (4 or 8 lanes) and I the
    integer vector of the same shape; the power of ten also takes F float and I std::int32_t for a
    single value. Every lane sees exactly the operations of the block form, so the results are the
    same bits. Always inlined, so they take on the instruction set of the loop that runs them.
*/
namespace QRVBlockMathLanes
{
    template <typename To, typename From>
    inline __attribute__ ((always_inline)) To bitsAs (From x) noexcept
    {
        static_assert (sizeof (To) == sizeof (From));
        To y;
        std::memcpy (&y, &x, sizeof (y));
        return y;
    }

    /** max (20 log10 x, -200), or -200 for x <= 1e-30, within 1.5 ulps of the exact value. F is a
        vector type here: a comparison of a single float would give 1 where the code counts on -1. */
    template <typename F, typename I>
    inline __attribute__ ((always_inline)) F fastLevel (F x) noexcept
    {
        // Zero and subnormal lanes go through the logarithm as 1 and take the floor at the end.
        const I usable = x > 1.0e-30f;
        const auto bits = bitsAs<I> (usable ? x : F {} + 1.0f);

        // x = m * 2^e with m in [sqrt(1/2), sqrt(2)); f = m - 1 is exact.
        I e = ((bits >> 23) & 0xff) - 127;
        auto m = bitsAs<F> ((bits & 0x007fffff) | 0x3f800000);
        const I high = m > 1.41421356f;
        m = high ? m * 0.5f : m;
        e = e - high; // a true comparison is -1
        const auto f = m - 1.0f;

        // ln (1 + f) = f + g: with s = f / (2 + f), ln (1 + f) = 2 atanh s = 2s + 2s^3/3 + 2s^5/5
        // + ..., and 2s - f = -f s, so g = -f s + s^3 (2/3 + 2/5 s^2 + ...). |s| <= 0.1716: the
        // series to s^11 leaves a relative error below 1e-10. g is at most a fifth of the
        // logarithm, so the rounding of s hardly shows.
        const auto s = f / (2.0f + f);
        const auto z = s * s;
        auto p = z * (2.0f / 11.0f) + 2.0f / 9.0f;
        p = p * z + 2.0f / 7.0f;
        p = p * z + 2.0f / 5.0f;
        p = p * z + 2.0f / 3.0f;
        const auto g = s * z * p - f * s;

        // level = e D2 + K (f + g), D2 = 20 log10 2 and K = 20 / ln 10. The leading products are
        // formed exactly: D2 and K split into a short high part and the rest, f into two 12-bit
        // halves (Dekker), so e * D2hi and Khi * fHigh need no rounding and only the small
        // remainder terms and the two final sums round.
        constexpr float kHigh = 8.6875f, kLow = -0.0016103619349634470f;
        constexpr float d2High = 6.0206298828125f, d2Low = -0.000029969532876095725f;
        const auto split = f * 4097.0f;
        const auto fHigh = split - (split - f);
        const auto fLow = f - fHigh;
        const auto ef = __builtin_convertvector(e, F);
        const auto rest = ((kHigh * fLow + kLow * f) + (kHigh + kLow) * g) + ef * d2Low;
        const auto level = ef * d2High + (kHigh * fHigh + rest);

        const auto floor = F {} + -200.0f;
        return usable ? (level > -200.0f ? level : floor) : floor;
    }

    /** 10^y for y limited to [-50, 50], within 1.5 ulps of the exact value. */
    template <typename F, typename I>
    inline __attribute__ ((always_inline)) F fastPowerOfTen (F y) noexcept
    {
        y = y > 50.0f ? F {} + 50.0f : y;
        y = y < -50.0f ? F {} + -50.0f : y;

        // 10^y = 2^n 10^r with n = round (y log2 10) and |r| <= log10 (2) / 2 (a little more when
        // the product rounds to the other side). log10 2 = c1 + c2 with c1 of 16 bits: n c1 is
        // exact for |n| <= 167, and so is y - n c1 (the two are within a factor of two).
        constexpr float roundingShift = 12582912.0f; // 1.5 * 2^23
        constexpr float c1 = 0.30103302001953125f, c2 = -0.0000030243555500547863f;
        const auto n = (y * 3.32192809488736235f + roundingShift) - roundingShift;
        const auto r = (y - n * c1) - n * c2;

        // 10^r = e^(r ln 10): the Taylor series to r^8, relative error below 3e-10 for |r ln 10| <= 0.35.
        auto p = r * 0.019597694626478524f + 0.068089365074437062f;
        p = p * r + 0.20699584869686810f;
        p = p * r + 0.53938292919558141f;
        p = p * r + 1.1712551489122670f;
        p = p * r + 2.0346785922934762f;
        p = p * r + 2.6509490552391990f;
        p = p * r + 2.3025850929940457f;
        p = p * r + 1.0f;

        // 2^n as two factors, so that neither leaves the normal exponents for |n| <= 167: the
        // first product is exact, the second rounds once (to a subnormal, 0 or infinity at the ends).
        // Converted in place rather than in a lambda: a lambda is a function of its own, compiled
        // for the baseline instruction set whatever its caller's target, and returning an eight-lane
        // vector from it has an ABI that differs with and without AVX (GCC's -Wpsabi, at the
        // link-time optimisation, where no pragma reaches).
        I k;
        if constexpr (std::is_same_v<F, float>)
            k = (I) n;
        else
            k = __builtin_convertvector(n, I);
        const auto half = k >> 1;
        const auto scale1 = bitsAs<F> ((half + 127) << 23);
        const auto scale2 = bitsAs<F> ((k - half + 127) << 23);
        return p * scale1 * scale2;
    }
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
