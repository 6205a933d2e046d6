#include "dsp/QRVBlockMath.h"

#include "dsp/QRVBlockMathLanes.h"
#include "dsp/QRVCpuFeatures.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

// The helpers below pass 32-byte vectors by value; they are internal and always inlined, so the
// calling convention GCC and Clang warn about never applies.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace
{
    // Groups of 4 or 8 lanes; the compiler maps them onto the target's vector registers. Each lane
    // sees exactly the same operations whatever the width, so every width gives the same bits.
    template <int width>
    struct Lanes;
    template <>
    struct Lanes<4>
    {
        typedef float Float __attribute__ ((vector_size (16)));
        typedef std::int32_t Int __attribute__ ((vector_size (16)));
    };
    template <>
    struct Lanes<8>
    {
        typedef float Float __attribute__ ((vector_size (32)));
        typedef std::int32_t Int __attribute__ ((vector_size (32)));
    };

    using QRVBlockMathLanes::bitsAs;

    template <typename V, typename T>
    inline __attribute__ ((always_inline)) V splat (T x) noexcept
    {
        return V {} + x;
    }

    /** Runs a kernel over a block: groups of `width` lanes, then the tail padded to a group. */
    template <int width, typename Kernel>
    inline __attribute__ ((always_inline)) void forEachLaneGroup (const float* in,
                                                                  float* out,
                                                                  int n,
                                                                  float padding,
                                                                  Kernel kernel) noexcept
    {
        using F = typename Lanes<width>::Float;
        int i = 0;

        for (; i + width <= n; i += width)
        {
            F x;
            std::memcpy (&x, in + i, sizeof (x));
            const F y = kernel (x);
            std::memcpy (out + i, &y, sizeof (y));
        }

        if (i < n)
        {
            // Loops of fixed length rather than copies of n - i values: a short block then pays
            // no call to memcpy.
            const auto rest = n - i;
            float tail[(size_t) width];

#pragma GCC unroll 8
            for (int k = 0; k < width; ++k)
                tail[k] = k < rest ? in[i + k] : padding;

            F x;
            std::memcpy (&x, tail, sizeof (x));
            const F y = kernel (x);
            std::memcpy (tail, &y, sizeof (y));

#pragma GCC unroll 8
            for (int k = 0; k < width; ++k)
                if (k < rest)
                    out[i + k] = tail[k];
        }
    }

}

namespace
{
    // The double-precision forms: four lanes, the logarithm and the power in doubles.
    typedef float v4sf __attribute__ ((vector_size (16)));
    typedef std::int32_t v4si __attribute__ ((vector_size (16)));
    typedef double v4df __attribute__ ((vector_size (32)));
    typedef std::int64_t v4di __attribute__ ((vector_size (32)));

    inline __attribute__ ((always_inline)) constexpr v4sf floats (float x) noexcept { return v4sf { x, x, x, x }; }
    inline __attribute__ ((always_inline)) constexpr v4df doubles (double x) noexcept { return v4df { x, x, x, x }; }

    /** log10 of four positive, normal floats, in double precision. */
    inline __attribute__ ((always_inline)) v4df log10OfNormals (v4sf x) noexcept
    {
        v4si bits;
        std::memcpy (&bits, &x, sizeof (bits));

        // x = m * 2^e with m in [1, 2), then m in [sqrt(1/2), sqrt(2)).
        v4si e = ((bits >> 23) & 0xff) - 127;
        v4sf m;
        const v4si mantissaBits = (bits & 0x007fffff) | 0x3f800000;
        std::memcpy (&m, &mantissaBits, sizeof (m));

        const v4si high = m > 1.41421356f;
        m = high ? m * 0.5f : m;
        e = e - high; // a true comparison is -1

        const auto md = __builtin_convertvector(m, v4df);
        const auto ed = __builtin_convertvector(e, v4df);

        // ln m = 2 atanh s with s = (m - 1) / (m + 1), |s| <= 0.1716: the odd series to s^13
        // leaves a relative error below 2e-12.
        const auto s = (md - 1.0) / (md + 1.0);
        const auto z = s * s;
        auto p = z * (1.0 / 13.0) + 1.0 / 11.0;
        p = p * z + 1.0 / 9.0;
        p = p * z + 1.0 / 7.0;
        p = p * z + 1.0 / 5.0;
        p = p * z + 1.0 / 3.0;
        p = p * z + 1.0;
        const auto lnM = 2.0 * s * p;

        constexpr double log10Of2 = 0.301029995663981195213738894724;
        constexpr double log10OfE = 0.434294481903251827651128918917;
        return ed * log10Of2 + lnM * log10OfE;
    }

    /** 10^y for four doubles in [-300, 300]. */
    inline __attribute__ ((always_inline)) v4df powerOfTen (v4df y) noexcept
    {
        constexpr double log2Of10 = 3.32192809488736234787031942949;
        constexpr double ln2 = 0.693147180559945309417232121458;
        constexpr double roundingShift = 6755399441055744.0; // 1.5 * 2^52

        // 10^y = 2^n * 2^r with n = round (y log2 10) and |r| <= 1/2.
        const auto t = y * log2Of10;
        const auto shifted = t + roundingShift;
        const auto n = shifted - roundingShift;
        const auto w = (t - n) * ln2;

        // e^w for |w| <= 0.347: Taylor series to w^12, relative error below 3e-15.
        auto p = w * (1.0 / 479001600.0) + 1.0 / 39916800.0;
        p = p * w + 1.0 / 3628800.0;
        p = p * w + 1.0 / 362880.0;
        p = p * w + 1.0 / 40320.0;
        p = p * w + 1.0 / 5040.0;
        p = p * w + 1.0 / 720.0;
        p = p * w + 1.0 / 120.0;
        p = p * w + 1.0 / 24.0;
        p = p * w + 1.0 / 6.0;
        p = p * w + 0.5;
        p = p * w + 1.0;
        p = p * w + 1.0;

        // 2^n from its bits: the low bits of the shifted value hold n.
        v4di k;
        std::memcpy (&k, &shifted, sizeof (k));
        const v4di scaleBits = (k + 1023) << 52;
        v4df scale;
        std::memcpy (&scale, &scaleBits, sizeof (scale));
        return p * scale;
    }
}

namespace
{
    struct LevelKernel
    {
        inline __attribute__ ((always_inline)) v4sf operator() (v4sf x) const noexcept
        {
            // Anything below 1e-30 is at least 400 dB under full scale: the floor. Those lanes
            // (zero, subnormal) are evaluated at 1 so the logarithm only ever sees normal numbers.
            const v4si usable = x > 1.0e-30f;
            const v4sf safe = usable ? x : floats (1.0f);
            const auto level = __builtin_convertvector(log10OfNormals (safe), v4sf) * 20.0f;
            const v4sf floored = level > -200.0f ? level : floats (-200.0f);
            return usable ? floored : floats (-200.0f);
        }

        static constexpr float padding = 1.0f;
        static constexpr int portableWidth = 4, avx2Width = 4;
    };

    struct PowerKernel
    {
        inline __attribute__ ((always_inline)) v4sf operator() (v4sf x) const noexcept
        {
            auto y = __builtin_convertvector(x, v4df);
            y = y > 300.0 ? doubles (300.0) : y;
            y = y < -300.0 ? doubles (-300.0) : y;
            return __builtin_convertvector(powerOfTen (y), v4sf);
        }

        static constexpr float padding = 0.0f;
        static constexpr int portableWidth = 4, avx2Width = 4;
    };

}

//==================================================================================================
// The fast forms: single precision throughout.
namespace
{

    struct FastLevelKernel
    {
        template <typename F>
        inline __attribute__ ((always_inline)) F operator() (F x) const noexcept
        {
            using I = decltype (x > x);
            return QRVBlockMathLanes::fastLevel<F, I> (x);
        }

        static constexpr float padding = 1.0f;
        static constexpr int portableWidth = 4, avx2Width = 8;
    };

    struct FastPowerKernel
    {
        template <typename F>
        inline __attribute__ ((always_inline)) F operator() (F x) const noexcept
        {
            using I = decltype (x > x);
            return QRVBlockMathLanes::fastPowerOfTen<F, I> (x);
        }

        static constexpr float padding = 0.0f;
        static constexpr int portableWidth = 4, avx2Width = 8;
    };

}

namespace
{
    template <typename Kernel>
    void runPortable (const float* in, float* out, int n) noexcept
    {
        forEachLaneGroup<Kernel::portableWidth> (in, out, n, Kernel::padding, Kernel {});
    }

#if defined(__x86_64__) || defined(__i386__)
    // The same source compiled for AVX2 (without FMA, so the arithmetic and its rounding stay
    // exactly those of the portable build).
    template <typename Kernel>
    QRV_HOT_PATH __attribute__ ((target ("avx2"))) void runAvx2 (const float* in, float* out, int n) noexcept
    {
        forEachLaneGroup<Kernel::avx2Width> (in, out, n, Kernel::padding, Kernel {});
    }

    template <typename Kernel>
    void run (const float* in, float* out, int n) noexcept
    {
        if (QRVCpuFeatures::hasAvx2())
            runAvx2<Kernel> (in, out, n);
        else
            runPortable<Kernel> (in, out, n);
    }
#else
    template <typename Kernel>
    void run (const float* in, float* out, int n) noexcept
    {
        runPortable<Kernel> (in, out, n);
    }
#endif
}

namespace QRVBlockMath
{
    void levelsInDecibels (const float* magnitudes, float* decibels, int numValues) noexcept
    {
        run<LevelKernel> (magnitudes, decibels, numValues);
    }

    void powersOfTen (const float* exponents, float* results, int numValues) noexcept
    {
        run<PowerKernel> (exponents, results, numValues);
    }

    void fastLevelsInDecibels (const float* magnitudes, float* decibels, int numValues) noexcept
    {
        run<FastLevelKernel> (magnitudes, decibels, numValues);
    }

    void fastPowersOfTen (const float* exponents, float* results, int numValues) noexcept
    {
        run<FastPowerKernel> (exponents, results, numValues);
    }
}
