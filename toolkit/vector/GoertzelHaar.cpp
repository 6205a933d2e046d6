#include "toolkit/vector/GoertzelHaar.h"

#include "toolkit/vector/SimdSupport.h"
#include "toolkit/numerics/ScratchArray.h"

#include <cmath>
#include <algorithm>
#include <limits>

namespace
{
    // 1/sqrt(2) in the element type; the float one is 0x3F3504F3.
    template <typename T>
    constexpr T haarScale = T (0.70710678118654752440);
    template <>
    constexpr float haarScale<float> = 0.70710677f;

    ComplexFloat goertzelBin (const float* values, int n, int k) noexcept
    {
        if (n <= 0)
            return { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };

        const double pi = 3.141592653589793;
        const double omega = (k * 2.0 * pi) / n;
        const double coeff = 2.0 * std::cos (omega);
        const double s = std::sin (omega);

        double s1 = 0.0, s2 = 0.0;

        for (int j = 0; j < n; ++j)
        {
            const double next = static_cast<double> (values[j]) + coeff * s1 - s2;
            s2 = s1;
            s1 = next;
        }

        return { static_cast<float> (0.5 * coeff * s1 - s2), static_cast<float> (s * s1) };
    }

    bool isHaarLength (int n) noexcept { return n >= 2 && (n & (n - 1)) == 0; }

    /** One forward level of length a >= 8 over the front of t: details to values[h + i],
        approximations back to t[i]. Pairs go four at a time; each step reads its eight inputs
        before writing, and t[i] never lies ahead of the pairs still to be read. Returns the
        first pair left for the scalar loop. */
    template <typename T>
    int forwardPairsSimd (T*, T*, int) noexcept
    {
        return 0;
    }

#if TARVEX_TOOLKIT_SSE2
    template <>
    int forwardPairsSimd (float* values, float* t, int h) noexcept
    {
        const auto c = _mm_set1_ps (haarScale<float>);
        int i = 0;

        for (; i + 4 <= h; i += 4)
        {
            const auto lo = _mm_loadu_ps (t + 2 * i);
            const auto hi = _mm_loadu_ps (t + 2 * i + 4);
            const auto even = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (2, 0, 2, 0));
            const auto odd = _mm_shuffle_ps (lo, hi, _MM_SHUFFLE (3, 1, 3, 1));
            _mm_storeu_ps (values + h + i, _mm_mul_ps (_mm_sub_ps (even, odd), c));
            _mm_storeu_ps (t + i, _mm_mul_ps (_mm_add_ps (even, odd), c));
        }

        return i;
    }
#endif

    template <typename T>
    void forward (T* values, int n)
    {
        if (! isHaarLength (n))
            return;

        const T c = haarScale<T>;
        const auto temporary = copyToScratch (values, static_cast<std::size_t> (n));

        if (temporary == nullptr)
            return; // no scratch space: the values stay as they were

        T* t = temporary.get();

        int a = n;

        for (; a >= 8; a /= 2)
        {
            const int h = a / 2;

            for (int i = forwardPairsSimd (values, t, h); i < h; ++i)
            {
                const T x = t[2 * i], y = t[2 * i + 1];
                values[h + i] = (x - y) * c;
                t[i] = (x + y) * c;
            }
        }

        if (a == 4)
        {
            const T d = t[0], e = t[1], g = t[2], h = t[3];
            values[2] = c * (d - e);
            values[3] = c * (g - h);
            const T a0 = (d + e) * c, a1 = (g + h) * c;
            values[0] = (a0 + a1) * c;
            values[1] = (a0 - a1) * c;
        }
        else
        {
            values[0] = (t[0] + t[1]) * c;
            values[1] = (t[0] - t[1]) * c;
        }
    }

    /** One inverse level: values[0 .. l-1] are approximations, t[l .. 2l-1] the details; output
        pairs from the highest down so each approximation is read before it is overwritten.
        Returns how many pairs (from 0) are left for the scalar loop. */
    template <typename T>
    int inversePairsSimd (T*, const T*, int l) noexcept
    {
        return l;
    }

#if TARVEX_TOOLKIT_SSE2
    template <>
    int inversePairsSimd (float* values, const float* t, int l) noexcept
    {
        const auto c = _mm_set1_ps (haarScale<float>);
        int i = l;

        // Four output pairs at a time from the top: the group's approximations values[i-4 .. i-1]
        // are loaded before its outputs values[2i-8 .. 2i-1] are stored, and lower groups read
        // only below i - 4.
        for (; i >= 4; i -= 4)
        {
            const auto approx = _mm_loadu_ps (values + i - 4);
            const auto detail = _mm_loadu_ps (t + l + i - 4);
            const auto even = _mm_mul_ps (_mm_add_ps (approx, detail), c);
            const auto odd = _mm_mul_ps (_mm_sub_ps (approx, detail), c);
            _mm_storeu_ps (values + 2 * i - 8, _mm_unpacklo_ps (even, odd));
            _mm_storeu_ps (values + 2 * i - 4, _mm_unpackhi_ps (even, odd));
        }

        return i;
    }
#endif

    template <typename T>
    void inverse (T* values, int n)
    {
        if (! isHaarLength (n))
            return;

        const T c = haarScale<T>;
        const auto temporary = copyToScratch (values, static_cast<std::size_t> (n));

        if (temporary == nullptr)
            return; // no scratch space: the values stay as they were

        T* t = temporary.get();

        values[0] = (t[0] + t[1]) * c;
        values[1] = (t[0] - t[1]) * c;

        for (int l = 2; 2 * l <= n; l *= 2)
        {
            // The groups of four handled by the 4-wide path are the top ones; the rest go here,
            // still from the highest index down.
            for (int i = inversePairsSimd (values, t, l) - 1; i >= 0; --i)
            {
                const T approximation = values[i], detail = t[l + i];
                values[2 * i] = (approximation + detail) * c;
                values[2 * i + 1] = (approximation - detail) * c;
            }
        }
    }
}

ComplexFloat goertzel (const float* values, int n, int k) noexcept { return goertzelBin (values, n, k); }

void haarForward (float* values, int n) { forward (values, n); }
void haarForward (double* values, int n) { forward (values, n); }
void haarInverse (float* values, int n) { inverse (values, n); }
void haarInverse (double* values, int n) { inverse (values, n); }
