#pragma once

#include "dsp_toolkit/transforms/FftLanes.h"

/*  Internal to the transform sources: the real transform's passes, written once over a pair lane
    V and compiled by FftReal.cpp for the SSE2 and portable paths and by FftAvx2.cpp for the AVX2
    path. Internal linkage on purpose, as in FftEngine.h: each source keeps its own copy.
*/
namespace toolkit_detail
{
    namespace
    {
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
    */
        template <typename T, typename V>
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
                // Slot s of the low lane holds point k - 1 + s; the high lane is loaded at point
                // N - k and turned round so that the same slot holds its partner N - k + 1 - s.
                const auto low = L::load (a + 2 * lowPoint);
                const auto high = swapped (L::load (a + 2 * highPoint));
                const auto y = cmul (low - conj (high), post ? w : conj (w));
                (low - y).store (a + 2 * lowPoint);
                swapped (high + conj (y)).store (a + 2 * highPoint);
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

                for (int i = 0; i < iterations; ++i, k -= 2)
                {
                    if (i > 0 && (i & 63) == 0)
                    {
                        const T theta = T (2 * k) * ec;
                        const T s = std::sin (theta), c = std::cos (theta);
                        current = fromSinCos (s, c);
                        above = fromSinCos (s * cosStep + c * sinStep, c * cosStep - s * sinStep);
                    }

                    const auto below = nextTowardsZero (above, current, factor); // W(k - 1)
                    butterflies<post> (a, k - 1, points - k, V::of (below, current));

                    above = below;
                    current = nextTowardsZero (current, below, factor); // W(k - 2)
                }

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
