#pragma once

#include "toolkit/transforms/FftLanes.h"

#include <type_traits>

/*  Internal to the transform sources: the 8- and 16-point kernels written over a pair lane
    (two neighbouring points per lane), so that the float kernels run 4-wide with SSE2 and the
    portable path computes the same bits with FftPairLane. A kernel reads and writes its block
    through a place (FftEngine.h), which names the lane type and may hold two blocks at once.

    A kernel is one split-radix stage with constant twiddles (lane slot 0 of the first lane is
    butterfly index 0 and takes none), then blocks of two or four points finished inside the
    lanes. Every block leaves bit-reversed order.
*/
namespace toolkit_detail
{
    template <typename T>
    struct FftBlockKernels
    {
        using Cx = FftComplexLane<T>;
        using C = FftConstants<T>;

        template <typename V>
        static TARVEX_FFT_INLINE V pair (T re0, T im0, T re1, T im1) noexcept
        {
            return V::of (Cx { re0, im0 }, Cx { re1, im1 });
        }

        /** Two points of type 1: (z0 + z1, z0 - z1). */
        template <typename V>
        static TARVEX_FFT_INLINE V block2Type1 (V z) noexcept
        {
            return withinLane (z);
        }

        /** Two points of type 2: (z0 + i·z1, z0 - i·z1). */
        template <typename V>
        static TARVEX_FFT_INLINE V block2Type2 (V z) noexcept
        {
            return withinLane (blendHigh (z, timesI (z)));
        }

        /** The 2-point butterflies of (p0, q0) and (p1, q1), for p = (p0, p1) and q = (q0, q1):
            (p0 + q0, p0 - q0) into low, (p1 + q1, p1 - q1) into high. */
        template <typename V>
        static TARVEX_FFT_INLINE void crossButterflies (V p, V q, V& low, V& high) noexcept
        {
            const auto sum = p + q, difference = p - q;
            low = firstOfEach (sum, difference);
            high = secondOfEach (sum, difference);
        }

        /** Four points of type 1 in two lanes (z0, z1) and (z2, z3): with x0 = z0 + z2,
            x1 = z0 - z2, x2 = z1 + z3, x3 = z1 - z3 they become (x0 + x2, x0 - x2) and
            (x1 + i·x3, x1 - i·x3). */
        template <typename V>
        static TARVEX_FFT_INLINE void block4Type1 (V& low, V& high) noexcept
        {
            const auto sum = low + high, difference = low - high; // (x0, x2), (x1, x3)

            if constexpr (FftLaneTraits<V>::slowTransposes)
            {
                low = withinLane (sum);
                high = withinLane (blendHigh (difference, timesI (difference)));
                return;
            }

            const auto evens = firstOfEach (sum, difference),
                       odds = secondOfEach (sum, difference); // (x0, x1), (x2, x3)
            crossButterflies (evens, blendHigh (odds, timesI (odds)), low, high);
        }

        /** Four points of type 2: X0 = z0 + i·z2, X2 = z1 + i·z3 and X1, X3 with minus, then
            (X0 ± e^{i·pi/4}·X2) and (X1 ± e^{3i·pi/4}·X3). */
        template <typename V>
        static TARVEX_FFT_INLINE void block4Type2 (V& low, V& high) noexcept
        {
            const auto turned = timesI (high);
            const auto sum = low + turned, difference = low - turned; // (X0, X2), (X1, X3)

            if constexpr (FftLaneTraits<V>::slowTransposes)
            {
                low = withinLane (blendHigh (sum, timesEighthTurn<V, T> (sum)));
                high = withinLane (blendHigh (difference, timesThreeEighthsTurn<V, T> (difference)));
                return;
            }

            const auto evens = firstOfEach (sum, difference),
                       odds = secondOfEach (sum, difference); // (X0, X1), (X2, X3)
            crossButterflies (evens,
                              blendHigh (timesEighthTurn<V, T> (odds), timesThreeEighthsTurn<V, T> (odds)),
                              low,
                              high);
        }

        template <bool rotated, typename Place>
        static TARVEX_FFT_INLINE void kernel8 (Place place) noexcept
        {
            using V = typename Place::Lane;
            auto q0 = place.load (0), q1 = place.load (4), q2 = place.load (8), q3 = place.load (12);

            if (rotated)
                butterflyType2<V, T, true> (q0,
                                            q1,
                                            q2,
                                            q3,
                                            pair<V> (1, 0, C::cos1_8, C::sin1_8),
                                            pair<V> (1, 0, C::sin1_8, C::cos1_8));
            else
                butterflyType1<V, true> (q0,
                                         q1,
                                         q2,
                                         q3,
                                         pair<V> (1, 0, C::cos1_4, C::cos1_4),
                                         pair<V> (1, 0, -C::cos1_4, C::cos1_4));

            place.store (block2Type1 (q0), 0);
            place.store (block2Type2 (q1), 4);
            place.store (block2Type1 (q2), 8);
            place.store (rotated ? block2Type2 (q3) : block2Type1 (q3), 12);
        }

        template <bool rotated, typename Place>
        static TARVEX_FFT_INLINE void kernel16 (Place place) noexcept
        {
            using V = typename Place::Lane;
            auto a0 = place.load (0), a1 = place.load (4);
            auto b0 = place.load (8), b1 = place.load (12);
            auto c0 = place.load (16), c1 = place.load (20);
            auto d0 = place.load (24), d1 = place.load (28);

            if (rotated)
            {
                // u^p = e^{i·pi·p/16} and u^{3p} for p = 0, 1 and 2, 3.
                butterflyType2<V, T, true> (a0,
                                            b0,
                                            c0,
                                            d0,
                                            pair<V> (1, 0, C::cos1_16, C::sin1_16),
                                            pair<V> (1, 0, C::cos3_16, C::sin3_16));
                butterflyType2<V, T> (a1,
                                      b1,
                                      c1,
                                      d1,
                                      pair<V> (C::cos1_8, C::sin1_8, C::cos3_16, C::sin3_16),
                                      pair<V> (C::sin1_8, C::cos1_8, -C::sin1_16, C::cos1_16));
            }
            else
            {
                // w^p = e^{i·pi·p/8} and w^{3p} for p = 0, 1 and 2, 3.
                butterflyType1<V, true> (a0,
                                         b0,
                                         c0,
                                         d0,
                                         pair<V> (1, 0, C::cos1_8, C::sin1_8),
                                         pair<V> (1, 0, C::sin1_8, C::cos1_8));
                butterflyType1 (a1,
                                b1,
                                c1,
                                d1,
                                pair<V> (C::cos1_4, C::cos1_4, C::sin1_8, C::cos1_8),
                                pair<V> (-C::cos1_4, C::cos1_4, -C::cos1_8, -C::sin1_8));
            }

            block4Type1 (a0, a1);
            block4Type2 (b0, b1);
            block4Type1 (c0, c1);

            if (rotated)
                block4Type2 (d0, d1);
            else
                block4Type1 (d0, d1);

            place.store (a0, 0);
            place.store (a1, 4);
            place.store (b0, 8);
            place.store (b1, 12);
            place.store (c0, 16);
            place.store (c1, 20);
            place.store (d0, 24);
            place.store (d1, 28);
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

    /** FftFloatLane or FftDoubleLane, by element type. */
    template <typename T>
    using FftDefaultLane = std::conditional_t<std::is_same_v<T, float>, FftFloatLane, FftDoubleLane>;
}
