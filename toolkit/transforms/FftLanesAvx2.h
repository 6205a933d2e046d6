#pragma once

#include "toolkit/transforms/FftLanes.h"

/*  Internal to FftAvx2.cpp, the one transform source compiled for AVX2: the lane types of the
    8-wide float and 4-wide double paths.

      - FftAvxDoubleLane: two neighbouring complex double values in one AVX register, a drop-in
        for FftSseDoubleLane (the same pair of points, one instruction per operation instead of
        two).
      - FftAvxFloatLane: two independent pair lanes in one AVX register, one in each 128-bit
        half. Every operation works on each half exactly as FftSseLane works on its register
        (AVX shuffles stay inside their half), so a kernel or stage written over pair lanes runs
        on two places at once: two blocks of the same type and size, or two restart blocks of one
        stage. Where the two halves come from is the caller's business (FftEngine.h's places).
        Only pointsReversed crosses the halves: the real transform's passes read one lane as four
        neighbouring points.

    As in FftLanes.h, every slot performs exactly the scalar rounding steps, so all paths give
    identical bits; the file is built without fused multiply-adds.
*/
#if defined(__AVX2__)
#include <immintrin.h>

namespace toolkit_detail
{
    //==============================================================================
    struct FftAvxDoubleLane
    {
        __m256d v;

        static TARVEX_FFT_INLINE FftAvxDoubleLane load (const double* p) noexcept { return { _mm256_loadu_pd (p) }; }
        TARVEX_FFT_INLINE void store (double* p) const noexcept { _mm256_storeu_pd (p, v); }
        static TARVEX_FFT_INLINE FftAvxDoubleLane of (FftComplexLane<double> first,
                                                      FftComplexLane<double> second) noexcept
        {
            return { _mm256_set_pd (second.im, second.re, first.im, first.re) };
        }

        static TARVEX_FFT_INLINE FftAvxDoubleLane loadTwo (const double* first, const double* second) noexcept
        {
            return { _mm256_insertf128_pd (_mm256_castpd128_pd256 (_mm_loadu_pd (first)), _mm_loadu_pd (second), 1) };
        }

        TARVEX_FFT_INLINE void storeTwo (double* first, double* second) const noexcept
        {
            _mm_storeu_pd (first, _mm256_castpd256_pd128 (v));
            _mm_storeu_pd (second, _mm256_extractf128_pd (v, 1));
        }

        TARVEX_FFT_INLINE FftComplexLane<double> first() const noexcept
        {
            return complexOf (_mm256_castpd256_pd128 (v));
        }
        TARVEX_FFT_INLINE FftComplexLane<double> second() const noexcept
        {
            return complexOf (_mm256_extractf128_pd (v, 1));
        }

        static TARVEX_FFT_INLINE FftComplexLane<double> complexOf (__m128d x) noexcept
        {
            return { _mm_cvtsd_f64 (x), _mm_cvtsd_f64 (_mm_unpackhi_pd (x, x)) };
        }
    };

    /** Its two points sit in the two halves of the register, which only slower shuffles cross. */
    template <>
    struct FftLaneTraits<FftAvxDoubleLane>
    {
        static constexpr bool slowTransposes = true;
    };

    /** Sign bits of the real slots, of the imaginary slots, of the second point. */
    TARVEX_FFT_INLINE __m256d fftAvxSignOfReals() noexcept { return _mm256_set_pd (0.0, -0.0, 0.0, -0.0); }
    TARVEX_FFT_INLINE __m256d fftAvxSignOfImaginaries() noexcept { return _mm256_set_pd (-0.0, 0.0, -0.0, 0.0); }

    TARVEX_FFT_INLINE FftAvxDoubleLane operator+ (FftAvxDoubleLane x, FftAvxDoubleLane y) noexcept
    {
        return { _mm256_add_pd (x.v, y.v) };
    }
    TARVEX_FFT_INLINE FftAvxDoubleLane operator- (FftAvxDoubleLane x, FftAvxDoubleLane y) noexcept
    {
        return { _mm256_sub_pd (x.v, y.v) };
    }
    TARVEX_FFT_INLINE FftAvxDoubleLane operator* (FftAvxDoubleLane x, FftAvxDoubleLane y) noexcept
    {
        return { _mm256_mul_pd (x.v, y.v) };
    }

    TARVEX_FFT_INLINE FftAvxDoubleLane partsExchanged (FftAvxDoubleLane x) noexcept
    {
        return { _mm256_permute_pd (x.v, 0b0101) };
    }

    TARVEX_FFT_INLINE FftAvxDoubleLane timesI (FftAvxDoubleLane x) noexcept
    {
        return { _mm256_xor_pd (_mm256_permute_pd (x.v, 0b0101), fftAvxSignOfReals()) };
    }

    TARVEX_FFT_INLINE FftAvxDoubleLane conj (FftAvxDoubleLane x) noexcept
    {
        return { _mm256_xor_pd (x.v, fftAvxSignOfImaginaries()) };
    }

    /** x·w as (xr·wr - xi·wi, xr·wi + xi·wr): one subtraction and one addition of the
        products, the scalar rounding steps slot by slot. */
    TARVEX_FFT_INLINE FftAvxDoubleLane cmul (FftAvxDoubleLane x, FftAvxDoubleLane w) noexcept
    {
        const auto xr = _mm256_movedup_pd (x.v), xi = _mm256_permute_pd (x.v, 0b1111);
        const auto ws = _mm256_permute_pd (w.v, 0b0101);
        return { _mm256_addsub_pd (_mm256_mul_pd (xr, w.v), _mm256_mul_pd (xi, ws)) };
    }

    TARVEX_FFT_INLINE FftAvxDoubleLane scaled (FftAvxDoubleLane x, double c) noexcept
    {
        return { _mm256_mul_pd (x.v, _mm256_set1_pd (c)) };
    }
    TARVEX_FFT_INLINE FftAvxDoubleLane swapped (FftAvxDoubleLane x) noexcept
    {
        return { _mm256_permute4x64_pd (x.v, _MM_SHUFFLE (1, 0, 3, 2)) };
    }
    TARVEX_FFT_INLINE FftAvxDoubleLane firstOfEach (FftAvxDoubleLane a, FftAvxDoubleLane b) noexcept
    {
        return { _mm256_permute2f128_pd (a.v, b.v, 0x20) };
    }
    TARVEX_FFT_INLINE FftAvxDoubleLane secondOfEach (FftAvxDoubleLane a, FftAvxDoubleLane b) noexcept
    {
        return { _mm256_permute2f128_pd (a.v, b.v, 0x31) };
    }
    TARVEX_FFT_INLINE FftAvxDoubleLane reversedParts (FftAvxDoubleLane x) noexcept
    {
        return { _mm256_permute4x64_pd (x.v, _MM_SHUFFLE (0, 1, 2, 3)) };
    }
    TARVEX_FFT_INLINE FftAvxDoubleLane negated (FftAvxDoubleLane x) noexcept
    {
        return { _mm256_xor_pd (x.v, _mm256_set1_pd (-0.0)) };
    }
    TARVEX_FFT_INLINE FftAvxDoubleLane blendHigh (FftAvxDoubleLane a, FftAvxDoubleLane b) noexcept
    {
        return { _mm256_blend_pd (a.v, b.v, 0b1100) };
    }

    TARVEX_FFT_INLINE FftAvxDoubleLane withinLane (FftAvxDoubleLane x) noexcept
    {
        // (lo, lo) + (hi, -hi): the second point's lo + (-hi) is exactly lo - hi.
        const auto lo = _mm256_permute2f128_pd (x.v, x.v, 0x00), hi = _mm256_permute2f128_pd (x.v, x.v, 0x11);
        return { _mm256_add_pd (lo, _mm256_xor_pd (hi, _mm256_set_pd (-0.0, -0.0, 0.0, 0.0))) };
    }

    //==============================================================================
    struct FftAvxFloatLane
    {
        __m256 v;

        /** Pair lanes from two places: the first into the low half, the second into the high one. */
        static TARVEX_FFT_INLINE FftAvxFloatLane loadHalves (const float* low, const float* high) noexcept
        {
            return { _mm256_insertf128_ps (_mm256_castps128_ps256 (_mm_loadu_ps (low)), _mm_loadu_ps (high), 1) };
        }

        TARVEX_FFT_INLINE void storeHalves (float* low, float* high) const noexcept
        {
            _mm_storeu_ps (low, _mm256_castps256_ps128 (v));
            _mm_storeu_ps (high, _mm256_extractf128_ps (v, 1));
        }

        /** Two neighbouring pair lanes at p: the low half from p, the high one from p + 4. */
        static TARVEX_FFT_INLINE FftAvxFloatLane load (const float* p) noexcept { return { _mm256_loadu_ps (p) }; }
        TARVEX_FFT_INLINE void store (float* p) const noexcept { _mm256_storeu_ps (p, v); }

        /** The same pair lane in both halves. */
        static TARVEX_FFT_INLINE FftAvxFloatLane of (FftComplexLane<float> first, FftComplexLane<float> second) noexcept
        {
            return {
                _mm256_set_ps (second.im, second.re, first.im, first.re, second.im, second.re, first.im, first.re)
            };
        }

        static TARVEX_FFT_INLINE FftAvxFloatLane ofHalves (FftSseLane low, FftSseLane high) noexcept
        {
            return { _mm256_insertf128_ps (_mm256_castps128_ps256 (low.v), high.v, 1) };
        }

        TARVEX_FFT_INLINE FftSseLane low() const noexcept { return { _mm256_castps256_ps128 (v) }; }
        TARVEX_FFT_INLINE FftSseLane high() const noexcept { return { _mm256_extractf128_ps (v, 1) }; }

        /** Points at first and second of each half's place: low half (low[first], low[second]). */
        static TARVEX_FFT_INLINE FftAvxFloatLane loadTwoHalves (const float* low,
                                                                const float* high,
                                                                int first,
                                                                int second) noexcept
        {
            return ofHalves (FftSseLane::loadTwo (low + first, low + second),
                             FftSseLane::loadTwo (high + first, high + second));
        }

        TARVEX_FFT_INLINE void storeTwoHalves (float* lowPlace, float* highPlace, int first, int second) const noexcept
        {
            low().storeTwo (lowPlace + first, lowPlace + second);
            high().storeTwo (highPlace + first, highPlace + second);
        }

        /** The low half's pair, as the shared twiddles of both halves give it. */
        TARVEX_FFT_INLINE FftComplexLane<float> first() const noexcept { return low().first(); }
        TARVEX_FFT_INLINE FftComplexLane<float> second() const noexcept { return low().second(); }
    };

    TARVEX_FFT_INLINE __m256 fftAvxSignOfRealFloats() noexcept
    {
        return _mm256_castsi256_ps (_mm256_set1_epi64x ((long long) 0x80000000ll));
    }
    TARVEX_FFT_INLINE __m256 fftAvxSignOfImaginaryFloats() noexcept
    {
        return _mm256_castsi256_ps (_mm256_set1_epi64x ((long long) 0x8000000000000000ull));
    }

    TARVEX_FFT_INLINE FftAvxFloatLane operator+ (FftAvxFloatLane x, FftAvxFloatLane y) noexcept
    {
        return { _mm256_add_ps (x.v, y.v) };
    }
    TARVEX_FFT_INLINE FftAvxFloatLane operator- (FftAvxFloatLane x, FftAvxFloatLane y) noexcept
    {
        return { _mm256_sub_ps (x.v, y.v) };
    }
    TARVEX_FFT_INLINE FftAvxFloatLane operator* (FftAvxFloatLane x, FftAvxFloatLane y) noexcept
    {
        return { _mm256_mul_ps (x.v, y.v) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane partsExchanged (FftAvxFloatLane x) noexcept
    {
        return { _mm256_shuffle_ps (x.v, x.v, _MM_SHUFFLE (2, 3, 0, 1)) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane timesI (FftAvxFloatLane x) noexcept
    {
        return { _mm256_xor_ps (_mm256_shuffle_ps (x.v, x.v, _MM_SHUFFLE (2, 3, 0, 1)), fftAvxSignOfRealFloats()) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane conj (FftAvxFloatLane x) noexcept
    {
        return { _mm256_xor_ps (x.v, fftAvxSignOfImaginaryFloats()) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane cmul (FftAvxFloatLane x, FftAvxFloatLane w) noexcept
    {
        // (xr·wr - xi·wi, xr·wi + xi·wr) slot by slot, the scalar steps; the SSE2 lane adds the
        // negated product instead, which rounds the same (a - b = a + (-b)).
        const auto xr = _mm256_moveldup_ps (x.v), xi = _mm256_movehdup_ps (x.v);
        const auto ws = _mm256_shuffle_ps (w.v, w.v, _MM_SHUFFLE (2, 3, 0, 1));
        return { _mm256_addsub_ps (_mm256_mul_ps (xr, w.v), _mm256_mul_ps (xi, ws)) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane scaled (FftAvxFloatLane x, float c) noexcept
    {
        return { _mm256_mul_ps (x.v, _mm256_set1_ps (c)) };
    }
    TARVEX_FFT_INLINE FftAvxFloatLane swapped (FftAvxFloatLane x) noexcept
    {
        return { _mm256_shuffle_ps (x.v, x.v, _MM_SHUFFLE (1, 0, 3, 2)) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane firstOfEach (FftAvxFloatLane a, FftAvxFloatLane b) noexcept
    {
        return { _mm256_castpd_ps (_mm256_unpacklo_pd (_mm256_castps_pd (a.v), _mm256_castps_pd (b.v))) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane secondOfEach (FftAvxFloatLane a, FftAvxFloatLane b) noexcept
    {
        return { _mm256_castpd_ps (_mm256_unpackhi_pd (_mm256_castps_pd (a.v), _mm256_castps_pd (b.v))) };
    }

    /** The four points in reverse order, across the halves. */
    TARVEX_FFT_INLINE FftAvxFloatLane pointsReversed (FftAvxFloatLane x) noexcept
    {
        return { _mm256_castpd_ps (_mm256_permute4x64_pd (_mm256_castps_pd (x.v), _MM_SHUFFLE (0, 1, 2, 3))) };
    }

    /** The two halves in the other order. */
    TARVEX_FFT_INLINE FftAvxFloatLane halvesExchanged (FftAvxFloatLane x) noexcept
    {
        return { _mm256_permute2f128_ps (x.v, x.v, 0x01) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane reversedParts (FftAvxFloatLane x) noexcept
    {
        return { _mm256_shuffle_ps (x.v, x.v, _MM_SHUFFLE (0, 1, 2, 3)) };
    }
    TARVEX_FFT_INLINE FftAvxFloatLane negated (FftAvxFloatLane x) noexcept
    {
        return { _mm256_xor_ps (x.v, _mm256_set1_ps (-0.0f)) };
    }
    TARVEX_FFT_INLINE FftAvxFloatLane blendHigh (FftAvxFloatLane a, FftAvxFloatLane b) noexcept
    {
        return { _mm256_blend_ps (a.v, b.v, 0b11001100) };
    }

    TARVEX_FFT_INLINE FftAvxFloatLane withinLane (FftAvxFloatLane x) noexcept
    {
        const auto lo = _mm256_shuffle_ps (x.v, x.v, _MM_SHUFFLE (1, 0, 1, 0));
        const auto hi = _mm256_shuffle_ps (x.v, x.v, _MM_SHUFFLE (3, 2, 3, 2));
        const auto signOfSecond = _mm256_castsi256_ps (
            _mm256_set_epi32 ((int) 0x80000000u, (int) 0x80000000u, 0, 0, (int) 0x80000000u, (int) 0x80000000u, 0, 0));
        return { _mm256_add_ps (lo, _mm256_xor_ps (hi, signOfSecond)) };
    }
}
#endif
