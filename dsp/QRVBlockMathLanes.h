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
    The lane-by-lane form of QRVBlockMath's fast power of ten, for loops that compute it on the way
    instead of calling QRVBlockMath::fastPowersOfTen() on a stored block: F is a GCC/Clang vector of
    floats (4 or 8 lanes) and I the integer vector of the same shape, or F float and I
    std::int32_t for a single value. Every lane sees exactly the
    operations of the block form, so the results are the same bits. Always inlined, so it takes
    on the instruction set of the loop that runs it.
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
        const auto k = [n] {
            if constexpr (std::is_same_v<F, float>)
                return (I) n;
            else
                return __builtin_convertvector(n, I);
        }();
        const auto half = k >> 1;
        const auto scale1 = bitsAs<F> ((half + 127) << 23);
        const auto scale2 = bitsAs<F> ((k - half + 127) << 23);
        return p * scale1 * scale2;
    }
}

#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
