#pragma once

#include "dsp_toolkit/transforms/FftLanes.h"

/*  Internal to the transform sources: the 8- and 16-point kernels written over a pair lane V
    (two neighbouring points per lane), so that the float kernels run 4-wide with SSE2 and the
    portable path computes the same bits with FftPairLane.

    A kernel is one split-radix stage with constant twiddles (lane slot 0 of the first lane is
    butterfly index 0 and takes none), then blocks of two or four points finished inside the
    lanes. Every block leaves bit-reversed order.
*/
namespace toolkit_detail
{
    template <typename T, typename V>
    struct FftBlockKernels
    {
        using Cx = FftComplexLane<T>;
        using C = FftConstants<T>;

        static TARVEX_FFT_INLINE V pair (T re0, T im0, T re1, T im1) noexcept { return V::of (Cx { re0, im0 }, Cx { re1, im1 }); }

        /** Two points of type 1: (z0 + z1, z0 - z1). */
        static TARVEX_FFT_INLINE V block2Type1 (V z) noexcept { return withinLane (z); }

        /** Two points of type 2: (z0 + i·z1, z0 - i·z1). */
        static TARVEX_FFT_INLINE V block2Type2 (V z) noexcept { return withinLane (blendHigh (z, timesI (z))); }

        /** Four points of type 1 in two lanes (z0, z1) and (z2, z3). */
        static TARVEX_FFT_INLINE void block4Type1 (V& low, V& high) noexcept
        {
            const auto sum = low + high, difference = low - high;   // (x0, x2), (x1, x3)
            low = withinLane (sum);
            high = withinLane (blendHigh (difference, timesI (difference)));
        }

        /** Four points of type 2: X0 = z0 + i·z2, X2 = z1 + i·z3 and X1, X3 with minus, then
            (X0 ± e^{i·pi/4}·X2) and (X1 ± e^{3i·pi/4}·X3). */
        static TARVEX_FFT_INLINE void block4Type2 (V& low, V& high) noexcept
        {
            const auto turned = timesI (high);
            const auto sum = low + turned, difference = low - turned;   // (X0, X2), (X1, X3)
            low = withinLane (blendHigh (sum, timesEighthTurn<V, T> (sum)));
            high = withinLane (blendHigh (difference, timesThreeEighthsTurn<V, T> (difference)));
        }

        template <bool rotated>
        static TARVEX_FFT_INLINE void kernel8 (T* a) noexcept
        {
            auto q0 = V::load (a), q1 = V::load (a + 4), q2 = V::load (a + 8), q3 = V::load (a + 12);

            if (rotated)
                butterflyType2<V, T, true> (q0, q1, q2, q3, pair (1, 0, C::cos1_8, C::sin1_8), pair (1, 0, C::sin1_8, C::cos1_8));
            else
                butterflyType1<V, true> (q0, q1, q2, q3, pair (1, 0, C::cos1_4, C::cos1_4), pair (1, 0, -C::cos1_4, C::cos1_4));

            block2Type1 (q0).store (a);
            block2Type2 (q1).store (a + 4);
            block2Type1 (q2).store (a + 8);
            (rotated ? block2Type2 (q3) : block2Type1 (q3)).store (a + 12);
        }

        template <bool rotated>
        static TARVEX_FFT_INLINE void kernel16 (T* a) noexcept
        {
            auto a0 = V::load (a),      a1 = V::load (a + 4);
            auto b0 = V::load (a + 8),  b1 = V::load (a + 12);
            auto c0 = V::load (a + 16), c1 = V::load (a + 20);
            auto d0 = V::load (a + 24), d1 = V::load (a + 28);

            if (rotated)
            {
                // u^p = e^{i·pi·p/16} and u^{3p} for p = 0, 1 and 2, 3.
                butterflyType2<V, T, true> (a0, b0, c0, d0, pair (1, 0, C::cos1_16, C::sin1_16), pair (1, 0, C::cos3_16, C::sin3_16));
                butterflyType2<V, T> (a1, b1, c1, d1, pair (C::cos1_8, C::sin1_8, C::cos3_16, C::sin3_16),
                                                      pair (C::sin1_8, C::cos1_8, -C::sin1_16, C::cos1_16));
            }
            else
            {
                // w^p = e^{i·pi·p/8} and w^{3p} for p = 0, 1 and 2, 3.
                butterflyType1<V, true> (a0, b0, c0, d0, pair (1, 0, C::cos1_8, C::sin1_8), pair (1, 0, C::sin1_8, C::cos1_8));
                butterflyType1 (a1, b1, c1, d1, pair (C::cos1_4, C::cos1_4, C::sin1_8, C::cos1_8),
                                                pair (-C::cos1_4, C::cos1_4, -C::cos1_8, -C::sin1_8));
            }

            block4Type1 (a0, a1);
            block4Type2 (b0, b1);
            block4Type1 (c0, c1);

            if (rotated)
                block4Type2 (d0, d1);
            else
                block4Type1 (d0, d1);

            a0.store (a);      a1.store (a + 4);
            b0.store (a + 8);  b1.store (a + 12);
            c0.store (a + 16); c1.store (a + 20);
            d0.store (a + 24); d1.store (a + 28);
        }
    };

   #if TARVEX_TOOLKIT_SSE2
    /** The lane types of the float and double stages and kernels. */
    using FftFloatLane = FftSseLane;
    using FftDoubleLane = FftSseDoubleLane;
   #else
    using FftFloatLane = FftPairLane<float>;
    using FftDoubleLane = FftPairLane<double>;
   #endif
}
