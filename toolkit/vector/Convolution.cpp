#include "toolkit/vector/Convolution.h"

#include "toolkit/transforms/FftReal.h"
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/SimdSupport.h"

#include <algorithm>
#include <cstdint>

namespace
{
    constexpr int largestTransform = 1 << 30;

    /** sum_{k = 0 .. count - 1} a[k]·b[k], added one after another from 0, four per pass. */
    inline float dotAscending (const float* a, const float* b, int count) noexcept
    {
        float sum = 0.0f;
        int k = 0;

        for (; k + 4 <= count; k += 4)
        {
            sum += a[k] * b[k];
            sum += a[k + 1] * b[k + 1];
            sum += a[k + 2] * b[k + 2];
            sum += a[k + 3] * b[k + 3];
        }

        for (; k < count; ++k)
            sum += a[k] * b[k];

        return sum;
    }

    /** sum_{k = 0 .. count - 1} x[-k]·kernel[k] in ascending k: the signal read backwards from x. */
    inline float dotReversed (const float* x, const float* kernel, int count) noexcept
    {
        float sum = 0.0f;
        int k = 0;

        for (; k + 4 <= count; k += 4)
        {
            sum += x[-k] * kernel[k];
            sum += x[-k - 1] * kernel[k + 1];
            sum += x[-k - 2] * kernel[k + 2];
            sum += x[-k - 3] * kernel[k + 3];
        }

        for (; k < count; ++k)
            sum += x[-k] * kernel[k];

        return sum;
    }

    //==============================================================================
    // The spectral steps of the FFT forms on packed half spectra of size N (Nyquist term at
    // data[1]); N >= 2.

    inline void multiplyBin (float* x, const float* kernel) noexcept
    {
        const float re = kernel[0] * x[0] - kernel[1] * x[1];
        const float im = x[1] * kernel[0] + x[0] * kernel[1];
        x[0] = re;
        x[1] = im;
    }

    /** x ← x·kernel, the DC and Nyquist terms as reals and every other bin as a complex product;
        two bins at a time unless the arrays overlap. */
    void multiplySpectra (float* x, const float* kernel, int size) noexcept
    {
        x[0] *= kernel[0];
        x[1] *= kernel[1];
        int i = 2;

#if TARVEX_TOOLKIT_SSE2
        if (! toolkit_detail::arraysOverlap (x, kernel, size))
        {
            const auto oddSigns =
                _mm_castsi128_ps (_mm_set_epi32 (0, static_cast<int> (0x80000000u), 0, static_cast<int> (0x80000000u)));

            for (; i + 4 <= size; i += 4)
            {
                const auto xs = _mm_loadu_ps (x + i);
                const auto ks = _mm_loadu_ps (kernel + i);
                const auto kRe = _mm_shuffle_ps (ks, ks, _MM_SHUFFLE (2, 2, 0, 0));
                const auto kIm = _mm_shuffle_ps (ks, ks, _MM_SHUFFLE (3, 3, 1, 1));
                const auto xSwapped = _mm_shuffle_ps (xs, xs, _MM_SHUFFLE (2, 3, 0, 1));

                // {kr·xr, kr·xi} + {-(ki·xi), ki·xr}: the same products and sums as multiplyBin.
                const auto first = _mm_mul_ps (kRe, xs);
                const auto second = _mm_xor_ps (_mm_mul_ps (kIm, xSwapped), oddSigns);
                _mm_storeu_ps (x + i, _mm_add_ps (first, second));
            }
        }
#endif

        for (; i < size; i += 2)
            multiplyBin (x + i, kernel + i);
    }

    /** The transform size for a required length, or 0 when the length is out of contract. */
    int transformSizeFor (std::int64_t required) noexcept
    {
        if (required < 2 || required > largestTransform)
            return 0;

        return nextPowerOfTwo (static_cast<int> (required));
    }

    void zeroFill (float* values, int from, int to) noexcept { std::fill (values + from, values + to, 0.0f); }

    /** The part both two-array FFT forms share: transform, multiply, transform back. */
    void multiplyThroughFft (float* values, float* kernel, int n, int m, bool conjugateKernel) noexcept
    {
        const int size = transformSizeFor (static_cast<std::int64_t> (n) + m);

        if (n < 1 || m < 1 || size == 0)
            return;

        zeroFill (values, n, size);
        zeroFill (kernel, m, size);

        fftRealForward (values, size);

        // fftReal's own spectrum of the kernel is the conjugate of fftRealForward's.
        if (conjugateKernel)
            fftReal (size, 1, kernel);
        else
            fftRealForward (kernel, size);

        multiplySpectra (values, kernel, size);
        fftRealInverse (values, size);
    }
}

//==============================================================================
void convolve (float* values, const float* kernel, int n, int m) noexcept
{
    if (n < 1 || m < 1)
        return;

    const int last = n + m - 2;
    zeroFill (values, n, last + 1);

    for (int j = last; j >= 0; --j)
    {
        // Taps k whose sample j - k lies in 0 .. n - 1.
        const int firstTap = std::max (0, j - (n - 1));
        const int endTap = std::min (m - 1, j) + 1;
        values[j] = dotReversed (values + j - firstTap, kernel + firstTap, endTap - firstTap);
    }
}

void correlate (float* values, const float* kernel, int n, int m, int outCount) noexcept
{
    if (n < 1 || m < 1)
        return;

    const int fullOverlap = std::max (0, std::min (n - m + 1, outCount));
    int i = 0;

    for (; i < fullOverlap; ++i)
        values[i] = dotAscending (values + i, kernel, m);

    for (; i < outCount; ++i)
        values[i] = i < n ? dotAscending (values + i, kernel, std::min (m, n - i)) : 0.0f;
}

void autocorrelateFixedLength (float* out, const float* values, int lagCount, int n) noexcept
{
    if (lagCount <= 0)
        return;

    if (n < lagCount)
    {
        zeroFill (out, 0, lagCount);
        return;
    }

    for (int i = 0; i < lagCount; ++i)
        out[i] = dotAscending (values + i, values, n - lagCount + 1);
}

void autocorrelate (float* out, const float* values, int lagCount, int n) noexcept
{
    for (int i = 0; i < lagCount; ++i)
        out[i] = i < n ? dotAscending (values + i, values, n - i) : 0.0f;
}

int nextPowerOfTwo (int n) noexcept
{
    int size = 1;

    while (size < n && size < largestTransform)
        size += size;

    return size;
}

void convolveFft (float* values, float* kernel, int n, int m) noexcept
{
    multiplyThroughFft (values, kernel, n, m, false);
}

void correlateFft (float* values, float* kernel, int n, int m) noexcept
{
    multiplyThroughFft (values, kernel, n, m, true);
}

void autocorrelateFft (float* values, int n) noexcept
{
    const int size = transformSizeFor (2 * static_cast<std::int64_t> (n));

    if (n < 1 || size == 0)
        return;

    zeroFill (values, n, size);
    fftReal (size, 1, values);

    values[0] *= values[0];
    values[1] *= values[1];

    for (int i = 2; i < size; i += 2)
    {
        values[i] = values[i] * values[i] + values[i + 1] * values[i + 1];
        values[i + 1] = 0.0f;
    }

    fftRealInverse (values, size);
}
