#pragma once

#include "toolkit/transforms/FftLanes.h"

#include <type_traits>

/*  Internal to the transform sources: the real transform's passes, written once over a pair lane
    V and compiled by FftReal.cpp for the SSE2 and portable paths and by FftAvx2.cpp for the AVX2
    path. Internal linkage on purpose, as in FftEngine.h: each source keeps its own copy.
*/
namespace toolkit_detail
{
    namespace
    {
        /** The points of a lane in reverse order; a pair lane's two points exchanged. */
        template <typename L>
        TARVEX_FFT_INLINE L pointsReversed (L x) noexcept
        {
            return swapped (x);
        }

        /** No wider lane: the passes run a pair lane at a time. */
        struct NoWideRealLane
        {};

        /*  The untangling butterflies of the real transform over the N = n/2 points Z(k): for
        k = 1 .. N/2 - 1, with U = Z(k), V = Z(N - k), D = U - conj(V) and
        W(k) = (1 + i·e^{i·theta})/2 at theta = 2·pi·k/n, Y = W·D after the positive transform
        (post) or conj(W)·D before the negative one (pre); then Z(k) = U - Y and
        Z(N - k) = V + conj(Y).

        Pairs run from the middle down, two per iteration, in blocks of 128 pairs. W - 1/2
        advances by the three-term recurrence with step 2·pi/n towards smaller k; the first block
        starts from W(N/2) = 0 and W(N/2 - 1) = (sin²(pi/n), sin(pi/n)·cos(pi/n)), every later
        one from the platform sine and cosine at its first pair and the angle-addition formula
        for its neighbour above.

        Wide, where given, is a lane of four neighbouring points built from two pair lanes
        (ofHalves): two iterations then run in one wide lane, with the same twiddles.
    */
        template <typename T, typename V, typename Wide = NoWideRealLane>
        struct RealPasses
        {
            using Cx = FftComplexLane<T>;

            /** The float member forms pi/n as twice the float rounding of (pi/2)/n. */
            static T halfStep (int n) noexcept { return T (2) * static_cast<T> ((fftPi / 2.0) / n); }

            static TARVEX_FFT_INLINE Cx nextTowardsZero (Cx above, Cx current, T factor) noexcept
            {
                return { above.re + factor * current.im, above.im + factor * (T (0.5) - current.re) };
            }

            static TARVEX_FFT_INLINE Cx fromSinCos (T sinTheta, T cosTheta) noexcept
            {
                return { T (0.5) * (T (1) - sinTheta), T (0.5) * cosTheta };
            }

            template <bool post, typename L>
            static TARVEX_FFT_INLINE void butterflies (T* a, int lowPoint, int highPoint, L w) noexcept
            {
                // Slot s of the low lane holds point lowPoint + s; the high lane is loaded at
                // highPoint and turned round so that the same slot holds the partner of that point.
                const auto low = L::load (a + 2 * lowPoint);
                const auto high = pointsReversed (L::load (a + 2 * highPoint));
                const auto y = cmul (low - conj (high), post ? w : conj (w));
                (low - y).store (a + 2 * lowPoint);
                pointsReversed (high + conj (y)).store (a + 2 * highPoint);
            }

            template <bool post>
            static TARVEX_FFT_INLINE void singleButterfly (T* a, int k, int points, Cx w) noexcept
            {
                const auto u = Cx::load (a + 2 * k), v = Cx::load (a + 2 * (points - k));
                const auto y = cmul (u - conj (v), post ? w : conj (w));
                (u - y).store (a + 2 * k);
                (v + conj (y)).store (a + 2 * (points - k));
            }

            template <bool post>
            static void pass (int n, T* a) noexcept
            {
                const int points = n / 2;
                const T ec = halfStep (n);
                const T sinHalf = std::sin (ec), cosHalf = std::cos (ec);
                const T cosStep = T (1) - T (2) * sinHalf * sinHalf;
                const T sinStep = T (2) * sinHalf * cosHalf;
                const T factor = T (2) * sinStep;

                int k = points / 2 - 1;
                Cx above { T (0), T (0) };                           // W(k + 1)
                Cx current { sinHalf * sinHalf, sinHalf * cosHalf }; // W(k)

                const int iterations = (points / 2 - 2) / 2;

                // Iteration i's pairs (k - 1, k) with their twiddles, W(k + 1) and W(k) moved on to
                // W(k - 1) and W(k - 2); blocks restart at every 64th iteration.
                const auto twiddlesOf = [&] (int i, int pairK) {
                    if (i > 0 && (i & 63) == 0)
                    {
                        const T theta = T (2 * pairK) * ec;
                        const T s = std::sin (theta), c = std::cos (theta);
                        current = fromSinCos (s, c);
                        above = fromSinCos (s * cosStep + c * sinStep, c * cosStep - s * sinStep);
                    }

                    const auto below = nextTowardsZero (above, current, factor); // W(k - 1)
                    const auto lane = V::of (below, current);
                    above = below;
                    current = nextTowardsZero (current, below, factor); // W(k - 2)
                    return lane;
                };

                int i = 0;

                if constexpr (! std::is_same_v<Wide, NoWideRealLane>)
                {
                    // Iterations i and i + 1 (i even, so no restart falls between them) in one
                    // wide lane: points k - 3 .. k, partners N - k .. N - k + 3.
                    for (; i + 1 < iterations; i += 2, k -= 4)
                    {
                        const auto upper = twiddlesOf (i, k);
                        const auto lower = twiddlesOf (i + 1, k - 2);
                        butterflies<post> (a, k - 3, points - k, Wide::ofHalves (lower, upper));
                    }
                }

                for (; i < iterations; ++i, k -= 2)
                    butterflies<post> (a, k - 1, points - k, twiddlesOf (i, k));

                singleButterfly<post> (a, 1, points, current);
            }

            static void real (int n, int direction, T* a, void (*complexPass) (int, int, T*)) noexcept
            {
                if (n < 2 || ! fftIsPowerOfTwo (n))
                    return;

                if (direction >= 0)
                {
                    if (n >= 4)
                        complexPass (n, 1, a);

                    if (n > 4)
                        pass<true> (n, a);

                    const T difference = a[0] - a[1];
                    a[0] += a[1];
                    a[1] = difference;
                }
                else
                {
                    a[1] = T (0.5) * (a[0] - a[1]);
                    a[0] -= a[1];

                    if (n > 4)
                        pass<false> (n, a);

                    if (n >= 4)
                        complexPass (n, -1, a);
                }
            }
        };
    }
}
