#include "toolkit/transforms/CosineSineTransforms.h"
#include "toolkit/transforms/FftComplex.h"
#include "toolkit/transforms/FftLanes.h"
#include "toolkit/transforms/FftReal.h"

using namespace toolkit_detail;

namespace
{
    enum class Family
    {
        cosine,
        sine
    };

    /** One rotated pair: (a[p], a[q]) with the factors c and s of its angle. */
    template <Family family, typename T>
    TARVEX_FFT_INLINE void rotatePair (T* a, int p, int q, T c, T s) noexcept
    {
        const T x = a[p], y = a[q];

        if (family == Family::cosine)
        {
            a[p] = c * x + s * y;
            a[q] = s * x - c * y;
        }
        else
        {
            a[p] = -c * x + s * y;
            a[q] = s * x + c * y;
        }
    }

    /*  The rotation pass for n >= 8. The factors (c, s) = (1 + i)·e^{i·t}/2 advance with
        t = pi·p/(2n) by the three-term recurrence, pairs p = 1, 2, ... two per iteration, in
        blocks of 128 pairs; the first block starts from the exact values at t = 0 and at the
        first step, every later one from the platform cosine and sine of its start angle. The
        last pair, p = n/2 - 1, is done after the loop.
    */
    template <Family family, typename T>
    void twiddlePass (int n, T* a) noexcept
    {
        using Cx = FftComplexLane<T>;

        const T step = static_cast<T> ((fftPi / 2.0) / n);
        const T cosStep = std::cos (step), sinStep = std::sin (step);
        const T factor = T (2) * sinStep;

        const auto fromAngle = [] (T c, T s) { return Cx { T (0.5) * (c - s), T (0.5) * (c + s) }; };
        const auto turned = [cosStep, sinStep] (Cx w) {
            return Cx { w.re * cosStep - w.im * sinStep, w.re * sinStep + w.im * cosStep };
        };
        const auto advance = [factor] (Cx older, Cx latest) {
            return Cx { older.re - factor * latest.im, older.im + factor * latest.re };
        };

        Cx even { T (0.5), T (0.5) };          // at p = 0
        Cx odd = fromAngle (cosStep, sinStep); // at p = 1

        const int iterations = n / 4 - 1;

        for (int i = 0; i < iterations; ++i)
        {
            const int p = 2 * i + 1;

            if (i > 0 && (i & 63) == 0)
            {
                const T angle = T (p - 1) * step;
                even = fromAngle (std::cos (angle), std::sin (angle));
                odd = turned (even);
            }

            even = advance (even, odd); // p + 1
            rotatePair<family> (a, p, n - p, odd.re, odd.im);
            rotatePair<family> (a, p + 1, n - p - 1, even.re, even.im);
            odd = advance (odd, even); // p + 2
        }

        rotatePair<family> (a, n / 2 - 1, n / 2 + 1, odd.re, odd.im);
        a[n / 2] *= FftConstants<T>::cos1_4;
    }

    template <Family family, typename T>
    void twiddlePassShort (int n, T* a) noexcept
    {
        using C = FftConstants<T>;

        if (n == 4)
        {
            rotatePair<family> (a, 1, 3, C::cos1_4 * C::sin1_8, C::cos1_4 * C::cos1_8);
            a[2] *= C::cos1_4;
        }
        else if (n == 2)
        {
            a[1] *= C::cos1_4;
        }
    }

    template <Family family, typename T>
    void rotationPass (int n, T* a) noexcept
    {
        if (n > 4)
            twiddlePass<family> (n, a);
        else
            twiddlePassShort<family> (n, a);
    }

    /*  Cosine: sums and differences of neighbours before the type-II real transform, and after
        the type-III one. Sine: the same with the signs of the odd-placed terms changed.
    */
    template <Family family, typename T>
    void transform (int n, int direction, T* a) noexcept
    {
        if (n < 2 || ! fftIsPowerOfTwo (n))
            return;

        constexpr bool sine = family == Family::sine;

        if (direction < 0)
        {
            const T x = a[n - 1];

            for (int j = n - 2; j >= 2; j -= 2)
            {
                a[j + 1] = sine ? -a[j] - a[j - 1] : a[j] - a[j - 1];
                a[j] = sine ? a[j] - a[j - 1] : a[j] + a[j - 1];
            }

            a[1] = sine ? a[0] + x : a[0] - x;
            a[0] = sine ? a[0] - x : a[0] + x;

            if (n > 4)
                fftRealPrePass (n, a);

            if (n >= 4)
                fftComplexNegative (n, a);

            rotationPass<family> (n, a);
        }
        else
        {
            rotationPass<family> (n, a);

            if (n >= 4)
                fftComplexPositive (n, a);

            if (n > 4)
                fftRealPostPass (n, a);

            const T x = a[0] - a[1];
            a[0] += a[1];

            for (int j = 2; j < n; j += 2)
            {
                a[j - 1] = sine ? -a[j] - a[j + 1] : a[j] - a[j + 1];
                a[j] = sine ? a[j] - a[j + 1] : a[j] + a[j + 1];
            }

            a[n - 1] = sine ? -x : x;
        }
    }

    bool isLongPassLength (int n) noexcept { return n >= 8 && fftIsPowerOfTwo (n); }
}

void dctTransform (int n, int direction, float* a) noexcept { transform<Family::cosine> (n, direction, a); }
void dctTransform (int n, int direction, double* a) noexcept { transform<Family::cosine> (n, direction, a); }
void dstTransform (int n, int direction, float* a) noexcept { transform<Family::sine> (n, direction, a); }
void dstTransform (int n, int direction, double* a) noexcept { transform<Family::sine> (n, direction, a); }

void dctTwiddlePass (int n, float* a) noexcept
{
    if (isLongPassLength (n))
        twiddlePass<Family::cosine> (n, a);
}
void dctTwiddlePass (int n, double* a) noexcept
{
    if (isLongPassLength (n))
        twiddlePass<Family::cosine> (n, a);
}
void dstTwiddlePass (int n, float* a) noexcept
{
    if (isLongPassLength (n))
        twiddlePass<Family::sine> (n, a);
}
void dstTwiddlePass (int n, double* a) noexcept
{
    if (isLongPassLength (n))
        twiddlePass<Family::sine> (n, a);
}
void dctTwiddlePassShort (int n, float* a) noexcept { twiddlePassShort<Family::cosine> (n, a); }
void dctTwiddlePassShort (int n, double* a) noexcept { twiddlePassShort<Family::cosine> (n, a); }
void dstTwiddlePassShort (int n, float* a) noexcept { twiddlePassShort<Family::sine> (n, a); }
void dstTwiddlePassShort (int n, double* a) noexcept { twiddlePassShort<Family::sine> (n, a); }
