#pragma once

#include "toolkit/vector/SimdSupport.h"

#include <cmath>

/*  Internal to the transform sources: the complex arithmetic every butterfly of the engine is
    written in, once, over a "lane" type that holds either one complex value or two neighbouring
    ones.

    Lane types:
      - FftComplexLane<T>: one complex value {re, im} (the kernels, the single butterflies of a
        stage);
      - FftPairLane<T>: two neighbouring complex values, computed one after the other (the
        portable path of the stage loops);
      - FftSseLane: two neighbouring complex float values in one SSE2 register (the 4-wide path
        of the float stages and kernels on x86-64);
      - FftSseDoubleLane: two neighbouring complex double values in two SSE2 registers.

    Every operation of the SSE2 lanes performs, in each of its slots, exactly the
    rounding steps the scalar lanes perform (the same products, the same sums, sign changes by
    flipping the sign bit), so both paths give identical bits; the toolkit is compiled without
    fused multiply-adds, which would otherwise break that. The 4-wide path is chosen by the
    toolkit's one SIMD switch (TARVEX_TOOLKIT_SSE2, see SimdSupport.h).
*/

#if defined(__GNUC__)
#define TARVEX_FFT_INLINE inline __attribute__ ((always_inline))
#else
#define TARVEX_FFT_INLINE inline
#endif

namespace toolkit_detail
{
    /** The fixed constants of the kernels and stages, each the exact value rounded once to T. */
    template <typename T>
    struct FftConstants
    {
        static constexpr T cos1_4 = T (0.70710678118654752440084436210484903928483593768847L);  // cos(pi/4)
        static constexpr T cos1_8 = T (0.92387953251128675612818318939678828682241662586364L);  // cos(pi/8)
        static constexpr T sin1_8 = T (0.38268343236508977172845998403039886676134456248563L);  // sin(pi/8)
        static constexpr T cos1_16 = T (0.98078528040323044912618223613424182751925855182210L); // cos(pi/16)
        static constexpr T sin1_16 = T (0.19509032201612826784828486847702224098785453082505L); // sin(pi/16)
        static constexpr T cos3_16 = T (0.83146961230254523707878837761790575673856041770053L); // cos(3pi/16)
        static constexpr T sin3_16 = T (0.55557023301960222474283081394853287437493719075480L); // sin(3pi/16)
    };

    constexpr double fftPi = 3.14159265358979323846264338327950288;

    /** True for 1, 2, 4, 8, ...; false for 0, negative and other values. */
    constexpr bool fftIsPowerOfTwo (int n) noexcept { return n > 0 && (n & (n - 1)) == 0; }

    /** Advances j to its bit-reversed successor in a range of the given size (a power of two):
        one is added at the top bit and carried towards the least significant bit. */
    inline int fftReverseCarryIncrement (int j, int size) noexcept
    {
#if defined(__GNUC__)
        // The carry runs from the top bit down through the set bits and stops at the first clear
        // one: all those bits flip at once, without a loop whose length the processor would
        // mispredict.
        const auto clear = ~static_cast<unsigned> (j) & static_cast<unsigned> (size - 1);

        if (clear == 0)
            return 0;

        const auto firstClear = 1u << (31 - __builtin_clz (clear));
        return j ^ static_cast<int> (static_cast<unsigned> (size - 1) & ~(firstClear - 1));
#else
        int bit = size >> 1;
        while ((j ^= bit) < bit)
            bit >>= 1;
        return j;
#endif
    }

    /** What the kernels need to know about a lane type: slowTransposes where exchanging
        values between two lanes (firstOfEach, secondOfEach) costs more than the 2-point
        butterflies inside each lane (withinLane), so that a 4-point block is finished inside
        its lanes rather than transposed. */
    template <typename V>
    struct FftLaneTraits
    {
        static constexpr bool slowTransposes = false;
    };

    //==============================================================================
    template <typename T>
    struct FftComplexLane
    {
        T re, im;

        static TARVEX_FFT_INLINE FftComplexLane load (const T* p) noexcept { return { p[0], p[1] }; }
        TARVEX_FFT_INLINE void store (T* p) const noexcept
        {
            p[0] = re;
            p[1] = im;
        }
        static TARVEX_FFT_INLINE FftComplexLane of (FftComplexLane w) noexcept { return w; }
    };

    template <typename T>
    TARVEX_FFT_INLINE FftComplexLane<T> operator+ (FftComplexLane<T> x, FftComplexLane<T> y) noexcept
    {
        return { x.re + y.re, x.im + y.im };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftComplexLane<T> operator- (FftComplexLane<T> x, FftComplexLane<T> y) noexcept
    {
        return { x.re - y.re, x.im - y.im };
    }

    /** i·x */
    template <typename T>
    TARVEX_FFT_INLINE FftComplexLane<T> timesI (FftComplexLane<T> x) noexcept
    {
        return { -x.im, x.re };
    }

    /** (im, re): i·x without the sign change. */
    template <typename T>
    TARVEX_FFT_INLINE FftComplexLane<T> partsExchanged (FftComplexLane<T> x) noexcept
    {
        return { x.im, x.re };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftComplexLane<T> conj (FftComplexLane<T> x) noexcept
    {
        return { x.re, -x.im };
    }

    /** x·w = (xr·wr - xi·wi, xr·wi + xi·wr) */
    template <typename T>
    TARVEX_FFT_INLINE FftComplexLane<T> cmul (FftComplexLane<T> x, FftComplexLane<T> w) noexcept
    {
        return { x.re * w.re - x.im * w.im, x.re * w.im + x.im * w.re };
    }

    template <typename T>
    TARVEX_FFT_INLINE FftComplexLane<T> scaled (FftComplexLane<T> x, T c) noexcept
    {
        return { x.re * c, x.im * c };
    }

    //==============================================================================
    template <typename T>
    struct FftPairLane
    {
        FftComplexLane<T> lo, hi;

        static TARVEX_FFT_INLINE FftPairLane load (const T* p) noexcept { return { { p[0], p[1] }, { p[2], p[3] } }; }
        TARVEX_FFT_INLINE void store (T* p) const noexcept
        {
            lo.store (p);
            hi.store (p + 2);
        }
        static TARVEX_FFT_INLINE FftPairLane of (FftComplexLane<T> first, FftComplexLane<T> second) noexcept
        {
            return { first, second };
        }

        /** Two points from separate places. */
        static TARVEX_FFT_INLINE FftPairLane loadTwo (const T* first, const T* second) noexcept
        {
            return { FftComplexLane<T>::load (first), FftComplexLane<T>::load (second) };
        }
        TARVEX_FFT_INLINE void storeTwo (T* first, T* second) const noexcept
        {
            lo.store (first);
            hi.store (second);
        }

        TARVEX_FFT_INLINE FftComplexLane<T> first() const noexcept { return lo; }
        TARVEX_FFT_INLINE FftComplexLane<T> second() const noexcept { return hi; }
    };

    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> operator+ (FftPairLane<T> x, FftPairLane<T> y) noexcept
    {
        return { x.lo + y.lo, x.hi + y.hi };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> operator- (FftPairLane<T> x, FftPairLane<T> y) noexcept
    {
        return { x.lo - y.lo, x.hi - y.hi };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> timesI (FftPairLane<T> x) noexcept
    {
        return { timesI (x.lo), timesI (x.hi) };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> partsExchanged (FftPairLane<T> x) noexcept
    {
        return { partsExchanged (x.lo), partsExchanged (x.hi) };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> conj (FftPairLane<T> x) noexcept
    {
        return { conj (x.lo), conj (x.hi) };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> cmul (FftPairLane<T> x, FftPairLane<T> w) noexcept
    {
        return { cmul (x.lo, w.lo), cmul (x.hi, w.hi) };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> scaled (FftPairLane<T> x, T c) noexcept
    {
        return { scaled (x.lo, c), scaled (x.hi, c) };
    }

    /** Slot by slot products. */
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> operator* (FftPairLane<T> x, FftPairLane<T> y) noexcept
    {
        return { { x.lo.re * y.lo.re, x.lo.im * y.lo.im }, { x.hi.re * y.hi.re, x.hi.im * y.hi.im } };
    }

    /** (a.lo, b.lo) and (a.hi, b.hi). */
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> firstOfEach (FftPairLane<T> a, FftPairLane<T> b) noexcept
    {
        return { a.lo, b.lo };
    }
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> secondOfEach (FftPairLane<T> a, FftPairLane<T> b) noexcept
    {
        return { a.hi, b.hi };
    }

    /** The two complex values in the other order. */
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> swapped (FftPairLane<T> x) noexcept
    {
        return { x.hi, x.lo };
    }

    /** The four numbers in reverse order: (hi.im, hi.re, lo.im, lo.re). */
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> reversedParts (FftPairLane<T> x) noexcept
    {
        return { { x.hi.im, x.hi.re }, { x.lo.im, x.lo.re } };
    }

    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> negated (FftPairLane<T> x) noexcept
    {
        return { { -x.lo.re, -x.lo.im }, { -x.hi.re, -x.hi.im } };
    }

    /** The first value of a, the second of b. */
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> blendHigh (FftPairLane<T> a, FftPairLane<T> b) noexcept
    {
        return { a.lo, b.hi };
    }

    /** The 2-point butterfly inside the lane: (lo + hi, lo - hi). */
    template <typename T>
    TARVEX_FFT_INLINE FftPairLane<T> withinLane (FftPairLane<T> x) noexcept
    {
        return { x.lo + x.hi, x.lo - x.hi };
    }

#if TARVEX_TOOLKIT_SSE2
    //==============================================================================
    struct FftSseLane
    {
        __m128 v;

        static TARVEX_FFT_INLINE FftSseLane load (const float* p) noexcept { return { _mm_loadu_ps (p) }; }
        TARVEX_FFT_INLINE void store (float* p) const noexcept { _mm_storeu_ps (p, v); }
        static TARVEX_FFT_INLINE FftSseLane of (FftComplexLane<float> first, FftComplexLane<float> second) noexcept
        {
            return { _mm_set_ps (second.im, second.re, first.im, first.re) };
        }

        static TARVEX_FFT_INLINE FftSseLane loadTwo (const float* first, const float* second) noexcept
        {
            const auto low = _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (first));
            return { _mm_loadh_pi (low, reinterpret_cast<const __m64*> (second)) };
        }

        TARVEX_FFT_INLINE void storeTwo (float* first, float* second) const noexcept
        {
            _mm_storel_pi (reinterpret_cast<__m64*> (first), v);
            _mm_storeh_pi (reinterpret_cast<__m64*> (second), v);
        }

        TARVEX_FFT_INLINE FftComplexLane<float> first() const noexcept
        {
            return { _mm_cvtss_f32 (v), _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (1, 1, 1, 1))) };
        }

        TARVEX_FFT_INLINE FftComplexLane<float> second() const noexcept
        {
            return { _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (2, 2, 2, 2))),
                     _mm_cvtss_f32 (_mm_shuffle_ps (v, v, _MM_SHUFFLE (3, 3, 3, 3))) };
        }
    };

    /** Sign bits of the real slots, and of the imaginary slots. */
    TARVEX_FFT_INLINE __m128 fftSignOfReals() noexcept
    {
        return _mm_castsi128_ps (_mm_set_epi32 (0, (int) 0x80000000u, 0, (int) 0x80000000u));
    }
    TARVEX_FFT_INLINE __m128 fftSignOfImaginaries() noexcept
    {
        return _mm_castsi128_ps (_mm_set_epi32 ((int) 0x80000000u, 0, (int) 0x80000000u, 0));
    }

    TARVEX_FFT_INLINE FftSseLane operator+ (FftSseLane x, FftSseLane y) noexcept { return { _mm_add_ps (x.v, y.v) }; }
    TARVEX_FFT_INLINE FftSseLane operator- (FftSseLane x, FftSseLane y) noexcept { return { _mm_sub_ps (x.v, y.v) }; }

    TARVEX_FFT_INLINE FftSseLane partsExchanged (FftSseLane x) noexcept
    {
        return { _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (2, 3, 0, 1)) };
    }

    TARVEX_FFT_INLINE FftSseLane timesI (FftSseLane x) noexcept
    {
        return { _mm_xor_ps (_mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (2, 3, 0, 1)), fftSignOfReals()) };
    }

    TARVEX_FFT_INLINE FftSseLane conj (FftSseLane x) noexcept { return { _mm_xor_ps (x.v, fftSignOfImaginaries()) }; }

    TARVEX_FFT_INLINE FftSseLane cmul (FftSseLane x, FftSseLane w) noexcept
    {
        // Slots (re, im): (xr·wr, xr·wi) + (-(xi·wi), xi·wr); the sum per slot matches the scalar
        // xr·wr - xi·wi and xr·wi + xi·wr exactly (IEEE addition commutes, a - b = a + (-b)).
        const auto xr = _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (2, 2, 0, 0));
        const auto xi = _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (3, 3, 1, 1));
        const auto ws = _mm_shuffle_ps (w.v, w.v, _MM_SHUFFLE (2, 3, 0, 1));
        return { _mm_add_ps (_mm_mul_ps (xr, w.v), _mm_xor_ps (_mm_mul_ps (xi, ws), fftSignOfReals())) };
    }

    TARVEX_FFT_INLINE FftSseLane scaled (FftSseLane x, float c) noexcept
    {
        return { _mm_mul_ps (x.v, _mm_set1_ps (c)) };
    }

    TARVEX_FFT_INLINE FftSseLane swapped (FftSseLane x) noexcept
    {
        return { _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (1, 0, 3, 2)) };
    }

    TARVEX_FFT_INLINE FftSseLane operator* (FftSseLane x, FftSseLane y) noexcept { return { _mm_mul_ps (x.v, y.v) }; }
    TARVEX_FFT_INLINE FftSseLane firstOfEach (FftSseLane a, FftSseLane b) noexcept
    {
        return { _mm_movelh_ps (a.v, b.v) };
    }
    TARVEX_FFT_INLINE FftSseLane secondOfEach (FftSseLane a, FftSseLane b) noexcept
    {
        return { _mm_movehl_ps (b.v, a.v) };
    }

    TARVEX_FFT_INLINE FftSseLane reversedParts (FftSseLane x) noexcept
    {
        return { _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (0, 1, 2, 3)) };
    }

    TARVEX_FFT_INLINE FftSseLane negated (FftSseLane x) noexcept { return { _mm_xor_ps (x.v, _mm_set1_ps (-0.0f)) }; }

    TARVEX_FFT_INLINE FftSseLane blendHigh (FftSseLane a, FftSseLane b) noexcept
    {
        return { _mm_shuffle_ps (a.v, b.v, _MM_SHUFFLE (3, 2, 1, 0)) };
    }

    TARVEX_FFT_INLINE FftSseLane withinLane (FftSseLane x) noexcept
    {
        // (lo, lo) + (hi, -hi): the second slot's lo + (-hi) is exactly lo - hi.
        const auto lo = _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (1, 0, 1, 0));
        const auto hi = _mm_shuffle_ps (x.v, x.v, _MM_SHUFFLE (3, 2, 3, 2));
        const auto signOfSecond = _mm_castsi128_ps (_mm_set_epi32 ((int) 0x80000000u, (int) 0x80000000u, 0, 0));
        return { _mm_add_ps (lo, _mm_xor_ps (hi, signOfSecond)) };
    }

    //==============================================================================
    /** Two neighbouring complex double values, one SSE2 register each. */
    struct FftSseDoubleLane
    {
        __m128d lo, hi;

        static TARVEX_FFT_INLINE FftSseDoubleLane load (const double* p) noexcept
        {
            return { _mm_loadu_pd (p), _mm_loadu_pd (p + 2) };
        }
        TARVEX_FFT_INLINE void store (double* p) const noexcept
        {
            _mm_storeu_pd (p, lo);
            _mm_storeu_pd (p + 2, hi);
        }
        static TARVEX_FFT_INLINE FftSseDoubleLane of (FftComplexLane<double> first,
                                                      FftComplexLane<double> second) noexcept
        {
            return { _mm_set_pd (first.im, first.re), _mm_set_pd (second.im, second.re) };
        }
        static TARVEX_FFT_INLINE FftSseDoubleLane loadTwo (const double* first, const double* second) noexcept
        {
            return { _mm_loadu_pd (first), _mm_loadu_pd (second) };
        }
        TARVEX_FFT_INLINE void storeTwo (double* first, double* second) const noexcept
        {
            _mm_storeu_pd (first, lo);
            _mm_storeu_pd (second, hi);
        }

        TARVEX_FFT_INLINE FftComplexLane<double> first() const noexcept
        {
            return { _mm_cvtsd_f64 (lo), _mm_cvtsd_f64 (_mm_unpackhi_pd (lo, lo)) };
        }
        TARVEX_FFT_INLINE FftComplexLane<double> second() const noexcept
        {
            return { _mm_cvtsd_f64 (hi), _mm_cvtsd_f64 (_mm_unpackhi_pd (hi, hi)) };
        }
    };

    TARVEX_FFT_INLINE __m128d fftSignOfReal() noexcept { return _mm_set_pd (0.0, -0.0); }
    TARVEX_FFT_INLINE __m128d fftSignOfImaginary() noexcept { return _mm_set_pd (-0.0, 0.0); }

    /** i·x for one complex double: (-im, re). */
    TARVEX_FFT_INLINE __m128d fftTimesI (__m128d x) noexcept
    {
        return _mm_xor_pd (_mm_shuffle_pd (x, x, 1), fftSignOfReal());
    }

    /** x·w as (xr·wr, xr·wi) + (-(xi·wi), xi·wr), slot by slot the scalar rounding steps. */
    TARVEX_FFT_INLINE __m128d fftTimes (__m128d x, __m128d w) noexcept
    {
        const auto xr = _mm_unpacklo_pd (x, x), xi = _mm_unpackhi_pd (x, x);
        return _mm_add_pd (_mm_mul_pd (xr, w), _mm_xor_pd (_mm_mul_pd (xi, _mm_shuffle_pd (w, w, 1)), fftSignOfReal()));
    }

    TARVEX_FFT_INLINE FftSseDoubleLane operator+ (FftSseDoubleLane x, FftSseDoubleLane y) noexcept
    {
        return { _mm_add_pd (x.lo, y.lo), _mm_add_pd (x.hi, y.hi) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane operator- (FftSseDoubleLane x, FftSseDoubleLane y) noexcept
    {
        return { _mm_sub_pd (x.lo, y.lo), _mm_sub_pd (x.hi, y.hi) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane timesI (FftSseDoubleLane x) noexcept
    {
        return { fftTimesI (x.lo), fftTimesI (x.hi) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane partsExchanged (FftSseDoubleLane x) noexcept
    {
        return { _mm_shuffle_pd (x.lo, x.lo, 1), _mm_shuffle_pd (x.hi, x.hi, 1) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane conj (FftSseDoubleLane x) noexcept
    {
        return { _mm_xor_pd (x.lo, fftSignOfImaginary()), _mm_xor_pd (x.hi, fftSignOfImaginary()) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane cmul (FftSseDoubleLane x, FftSseDoubleLane w) noexcept
    {
        return { fftTimes (x.lo, w.lo), fftTimes (x.hi, w.hi) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane scaled (FftSseDoubleLane x, double c) noexcept
    {
        const auto f = _mm_set1_pd (c);
        return { _mm_mul_pd (x.lo, f), _mm_mul_pd (x.hi, f) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane operator* (FftSseDoubleLane x, FftSseDoubleLane y) noexcept
    {
        return { _mm_mul_pd (x.lo, y.lo), _mm_mul_pd (x.hi, y.hi) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane firstOfEach (FftSseDoubleLane a, FftSseDoubleLane b) noexcept
    {
        return { a.lo, b.lo };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane secondOfEach (FftSseDoubleLane a, FftSseDoubleLane b) noexcept
    {
        return { a.hi, b.hi };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane swapped (FftSseDoubleLane x) noexcept { return { x.hi, x.lo }; }
    TARVEX_FFT_INLINE FftSseDoubleLane reversedParts (FftSseDoubleLane x) noexcept
    {
        return { _mm_shuffle_pd (x.hi, x.hi, 1), _mm_shuffle_pd (x.lo, x.lo, 1) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane negated (FftSseDoubleLane x) noexcept
    {
        const auto s = _mm_set1_pd (-0.0);
        return { _mm_xor_pd (x.lo, s), _mm_xor_pd (x.hi, s) };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane blendHigh (FftSseDoubleLane a, FftSseDoubleLane b) noexcept
    {
        return { a.lo, b.hi };
    }
    TARVEX_FFT_INLINE FftSseDoubleLane withinLane (FftSseDoubleLane x) noexcept
    {
        return { _mm_add_pd (x.lo, x.hi), _mm_sub_pd (x.lo, x.hi) };
    }
#endif

    //==============================================================================
    /** e^{i·pi/4}·x = cos(pi/4)·(xr - xi, xr + xi) */
    template <typename V, typename T>
    TARVEX_FFT_INLINE V timesEighthTurn (V x) noexcept
    {
        return scaled (x + timesI (x), FftConstants<T>::cos1_4);
    }

    /** e^{3i·pi/4}·x = cos(pi/4)·(-xr - xi, xr - xi) */
    template <typename V, typename T>
    TARVEX_FFT_INLINE V timesThreeEighthsTurn (V x) noexcept
    {
        return scaled (timesI (x) - x, FftConstants<T>::cos1_4);
    }

    /** x·w; with firstUntwiddled (pair lanes only) the first value of the lane stays as it is,
        for a lane that starts at butterfly index 0, which takes no twiddle. */
    template <bool firstUntwiddled, typename V>
    TARVEX_FFT_INLINE V twiddled (V x, V w) noexcept
    {
        if constexpr (firstUntwiddled)
            return blendHigh (x, cmul (x, w));
        else
            return cmul (x, w);
    }

    //==============================================================================
    /*  The split-radix butterfly of a type-1 block: with x0 = z0 + z2, x1 = z0 - z2,
        x2 = z1 + z3, x3 = z1 - z3 the four points become x0 + x2, x0 - x2, (x1 + i·x3)·w1 and
        (x1 - i·x3)·w3.
    */
    template <typename V, bool firstUntwiddled = false>
    TARVEX_FFT_INLINE void butterflyType1 (V& z0, V& z1, V& z2, V& z3, V w1, V w3) noexcept
    {
        const auto x0 = z0 + z2, x1 = z0 - z2, x2 = z1 + z3, ix3 = timesI (z1 - z3);
        z0 = x0 + x2;
        z1 = x0 - x2;
        z2 = twiddled<firstUntwiddled> (x1 + ix3, w1);
        z3 = twiddled<firstUntwiddled> (x1 - ix3, w3);
    }

    /*  The butterfly of a type-2 block at index p, with the turns of its four points folded into
        the twiddles: with u1 = e^{i·pi·p/M}, u3 = u1³ and X0 = z0 + i·z2, X1 = z0 - i·z2,
        X2 = z1 + i·z3, X3 = z1 - i·z3, E2 = e^{i·pi/4}·X2, E3 = e^{3i·pi/4}·X3 the points become
        u1·(X0 + E2), u1·(X0 - E2), u3·(X1 + E3) and u3·(X1 - E3).
    */
    template <typename V, typename T, bool firstUntwiddled = false>
    TARVEX_FFT_INLINE void butterflyType2 (V& z0, V& z1, V& z2, V& z3, V u1, V u3) noexcept
    {
        const auto iz2 = timesI (z2), iz3 = timesI (z3);
        const auto x0 = z0 + iz2, x1 = z0 - iz2;
        const auto e2 = timesEighthTurn<V, T> (z1 + iz3), e3 = timesThreeEighthsTurn<V, T> (z1 - iz3);
        z0 = twiddled<firstUntwiddled> (x0 + e2, u1);
        z1 = twiddled<firstUntwiddled> (x0 - e2, u1);
        z2 = twiddled<firstUntwiddled> (x1 + e3, u3);
        z3 = twiddled<firstUntwiddled> (x1 - e3, u3);
    }

    /*  The type-2 butterfly at the mirror index q - p, given the conjugates c1 = conj(u1) and
        c3 = conj(u3) of the direct index's factors: since u1(q - p) = e^{i·pi/4}·c1 and
        u3(q - p) = e^{3i·pi/4}·c3, the points become c1·(e^{i·pi/4}·X0 + i·X2),
        c1·(e^{i·pi/4}·X0 - i·X2), c3·(e^{3i·pi/4}·X1 - i·X3) and c3·(e^{3i·pi/4}·X1 + i·X3).
    */
    template <typename V, typename T>
    TARVEX_FFT_INLINE void butterflyType2Mirror (V& z0, V& z1, V& z2, V& z3, V c1, V c3) noexcept
    {
        const auto iz2 = timesI (z2), iz3 = timesI (z3);
        const auto e0 = timesEighthTurn<V, T> (z0 + iz2), e1 = timesThreeEighthsTurn<V, T> (z0 - iz2);
        const auto ix2 = timesI (z1 + iz3), ix3 = timesI (z1 - iz3);
        z0 = cmul (e0 + ix2, c1);
        z1 = cmul (e0 - ix2, c1);
        z2 = cmul (e1 - ix3, c3);
        z3 = cmul (e1 + ix3, c3);
    }
}
