/*
 * Checks direct and FFT-based convolution, correlation and autocorrelation on float arrays. One
 * long double correlation serves as the reference for all of them; convolution reaches it by
 * reversing the kernel. The direct forms are allowed an error in proportion to the absolute
 * products behind each output, the FFT forms one that depends on the whole input and the transform
 * size. Most functions work in place, so the buffers must be sized for the output as well as the
 * input.
 */
#include "toolkit/vector/Convolution.h"

#include "tests/toolkit/filters/RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    /** A long-double direct sum with the bound of its float rounding: sum |products|. */
    struct Reference
    {
        // Parallel arrays: entry i of both belongs to lag lo + i.
        std::vector<long double> value, magnitude;
    };

    /** r[l] = sum_j x[j + l]·k[j] for l = lo .. hi - 1 (x and k zero outside their lengths). */
    Reference correlationReference (const std::vector<float>& x, const std::vector<float>& k, int lo, int hi)
    {
        Reference r;

        for (int l = lo; l < hi; ++l)
        {
            long double sum = 0, magnitude = 0;

            for (int j = 0; j < static_cast<int> (k.size()); ++j)
            {
                // Indices outside x count as zeros. A lag without any overlap still adds an entry,
                // with value and magnitude 0, so positions stay aligned with lags.
                if (j + l >= 0 && j + l < static_cast<int> (x.size()))
                {
                    const long double p =
                        static_cast<long double> (x[static_cast<size_t> (j + l)]) * k[static_cast<size_t> (j)];
                    sum += p;
                    magnitude += std::fabs (p);
                }
            }

            r.value.push_back (sum);
            r.magnitude.push_back (magnitude);
        }

        return r;
    }

    // The braces pick the iterator-range constructor, since reverse iterators cannot convert to
    // float.
    std::vector<float> reversed (std::vector<float> v) { return { v.rbegin(), v.rend() }; }

    /** Convolution x*k as correlation of x with the reversed kernel: c[j] = r[j - (m - 1)]. */
    Reference convolutionReference (const std::vector<float>& x, const std::vector<float>& k)
    {
        const int m = static_cast<int> (k.size());
        // Starting at lag -(m - 1) puts c[0] at index 0 and yields n + m - 1 entries. For x = {1,
        // 2, 3} and k = {1, 1} the lags -1 to 2 give 1, 3, 5, 3.
        return correlationReference (x, reversed (k), -(m - 1), static_cast<int> (x.size()));
    }

    void expectClose (float actual,
                      long double expected,
                      long double magnitude,
                      double unitsPerTerm,
                      int terms,
                      const char* what,
                      int index)
    {
        // The allowance grows with the number of terms added. The final 1e-30 keeps it above zero
        // where no products overlap.
        const double bound = static_cast<double> (magnitude) * unitsPerTerm * 6.0e-8 * (terms + 1) + 1.0e-30;
        EXPECT_NEAR (actual, static_cast<double> (expected), bound) << what << " at " << index;
    }

    // Pairs of signal and kernel length, including single values, kernels longer than the signal
    // and equal lengths.
    const std::vector<std::pair<int, int>> lengths { { 1, 1 },    { 1, 5 },      { 3, 2 },      { 4, 4 },
                                                     { 7, 3 },    { 5, 9 },      { 64, 17 },    { 100, 1 },
                                                     { 333, 64 }, { 1000, 129 }, { 2048, 2048 } };
}

TEST (Convolution, KnownValues)
{
    // The fourth slot is room for the output, which has n + m - 1 = 4 values.
    std::vector<float> v { 1, 2, 3, 0 };
    const float ones[] { 1, 1 };
    convolve (v.data(), ones, 3, 2);
    EXPECT_EQ (v, (std::vector<float> { 1, 3, 5, 3 }));

    std::vector<float> same { 1, 2, 3 };
    const float identity[] { 1 };
    convolve (same.data(), identity, 3, 1);
    EXPECT_EQ (same, (std::vector<float> { 1, 2, 3 }));

    // The -1 lies beyond n = 4 and must count as zero: output 3 is 4 + 0 and output 4 is 0.
    std::vector<float> c { 1, 2, 3, 4, -1 };
    correlate (c.data(), ones, 4, 2, 5);
    EXPECT_EQ (c, (std::vector<float> { 3, 5, 7, 4, 0 }));

    const float x[] { 1, 2, 3 };
    std::vector<float> out (4, -1.0f);
    // Lag 0 is 1 + 4 + 9 = 14, lag 1 is 2 + 6 = 8 and lag 2 is 3. Lag 3 exceeds the samples and
    // gives 0.
    autocorrelate (out.data(), x, 4, 3);
    EXPECT_EQ (out, (std::vector<float> { 14, 8, 3, 0 }));

    std::vector<float> fixed (2, -1.0f);
    // Both lags use the same two-sample window: 1·1 + 2·2 = 5 and 1·2 + 2·3 = 8.
    autocorrelateFixedLength (fixed.data(), x, 2, 3);
    EXPECT_EQ (fixed, (std::vector<float> { 5, 8 }));

    std::vector<float> tooShort (4, -1.0f);
    // Four lags leave no window in three samples, so the output is filled with zeros.
    autocorrelateFixedLength (tooShort.data(), x, 4, 3);
    EXPECT_EQ (tooShort, (std::vector<float> (4, 0.0f)));

    EXPECT_EQ (nextPowerOfTwo (-4), 1);
    EXPECT_EQ (nextPowerOfTwo (0), 1);
    EXPECT_EQ (nextPowerOfTwo (1), 1);
    EXPECT_EQ (nextPowerOfTwo (5), 8);
    EXPECT_EQ (nextPowerOfTwo (8), 8);
    EXPECT_EQ (nextPowerOfTwo ((1 << 30) - 1), 1 << 30);
    // No larger power of two fits in an int, so the result stops at 2^30, below the argument.
    EXPECT_EQ (nextPowerOfTwo (std::numeric_limits<int>::max()), 1 << 30);
}

TEST (Convolution, DirectFormsMatchLongDoubleSums)
{
    for (auto [n, m] : lengths)
    {
        SCOPED_TRACE ("n = " + std::to_string (n) + ", m = " + std::to_string (m));
        const auto x = randomSignal (n, 1u + static_cast<unsigned> (n));
        const auto k = randomSignal (m, 7u + static_cast<unsigned> (m));

        auto values = x;
        // The tail of 99s does two jobs: the slots up to n + m - 2 must not be read as input, and
        // the last one must survive.
        values.resize (static_cast<size_t> (n + m - 1) + 1, 99.0f);
        convolve (values.data(), k.data(), n, m);
        const auto conv = convolutionReference (x, k);

        for (int j = 0; j < n + m - 1; ++j)
            expectClose (values[static_cast<size_t> (j)],
                         conv.value[static_cast<size_t> (j)],
                         conv.magnitude[static_cast<size_t> (j)],
                         1.0,
                         m,
                         "convolve",
                         j);

        EXPECT_EQ (values.back(), 99.0f);

        // Covers as many outputs as inputs, more than can overlap, and fewer; max keeps the last
        // count at least 1 when the kernel is longer than the signal.
        for (int outCount : { n, n + m + 3, std::max (1, n - m) })
        {
            auto corr = x;
            // The buffer holds the input first and the output afterwards, so it needs the larger
            // of the two sizes.
            corr.resize (static_cast<size_t> (std::max (n, outCount)));
            correlate (corr.data(), k.data(), n, m, outCount);
            const auto r = correlationReference (x, k, 0, outCount);

            for (int i = 0; i < outCount; ++i)
                expectClose (corr[static_cast<size_t> (i)],
                             r.value[static_cast<size_t> (i)],
                             r.magnitude[static_cast<size_t> (i)],
                             1.0,
                             m,
                             "correlate",
                             i);
        }

        // Never more lags than samples, so the window of n - lagCount + 1 samples below is not
        // empty.
        const int lagCount = std::min (n, m);
        std::vector<float> out (static_cast<size_t> (lagCount));
        autocorrelate (out.data(), x.data(), lagCount, n);
        const auto a = correlationReference (x, x, 0, lagCount);

        for (int i = 0; i < lagCount; ++i)
            expectClose (out[static_cast<size_t> (i)],
                         a.value[static_cast<size_t> (i)],
                         a.magnitude[static_cast<size_t> (i)],
                         1.0,
                         n,
                         "autocorrelate",
                         i);

        autocorrelateFixedLength (out.data(), x.data(), lagCount, n);
        // With this window every lag sums equally many products, and the last lag ends exactly at
        // sample n - 1.
        const std::vector<float> head (x.begin(), x.begin() + (n - lagCount + 1));
        const auto fixed = correlationReference (x, head, 0, lagCount);

        for (int i = 0; i < lagCount; ++i)
            expectClose (out[static_cast<size_t> (i)],
                         fixed.value[static_cast<size_t> (i)],
                         fixed.magnitude[static_cast<size_t> (i)],
                         1.0,
                         n,
                         "autocorrelateFixedLength",
                         i);
    }
}

TEST (Convolution, DirectFormsAddInAscendingOrder)
{
    // 1 + 1e8 - 1e8 is 0 in float, 1 the other way round: the order of the sums is part of the
    // result. Output 2 = x2·k0 + x1·k1 + x0·k2.
    std::vector<float> v { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f };
    // Floats near 1e8 are 8 apart, so 1 + 1e8 stays 1e8 and subtracting 1e8 leaves 0.
    const float kernel[] { 1.0f, 1.0e8f, -1.0e8f };
    convolve (v.data(), kernel, 3, 3);
    EXPECT_EQ (v[2], 0.0f);

    // Ascending order loses the first 1 but keeps the last: 1e8 + 1 - 1e8 is 0, then 0 + 1 = 1.
    // Descending order would end at 0.
    std::vector<float> c { 1.0e8f, 1.0f, -1.0e8f, 1.0f };
    const float ones[] { 1, 1, 1, 1 };
    correlate (c.data(), ones, 4, 4, 1);
    EXPECT_EQ (c[0], 1.0f);
}

TEST (Convolution, FftFormsMatchLongDoubleSums)
{
    for (auto [n, m] : lengths)
    {
        SCOPED_TRACE ("n = " + std::to_string (n) + ", m = " + std::to_string (m));
        const auto x = randomSignal (n, 3u + static_cast<unsigned> (n));
        const auto k = randomSignal (m, 5u + static_cast<unsigned> (m));
        // At least n + m slots keep the circular result from wrapping onto itself; 3 and 2 give 8.
        const int size = nextPowerOfTwo (n + m);
        // Grows with the logarithm of the size: 4096 points allow 4·12 + 4 = 52 units.
        const double transformUnits = 4.0 * std::log2 (static_cast<double> (size)) + 4.0;

        // Errors of a transform product scale with the norms, not with each output's own terms.
        long double norms = 0;
        for (float v : x)
            norms += std::fabs (static_cast<long double> (v));
        long double kernelNorm = 0;
        for (float v : k)
            kernelNorm += std::fabs (static_cast<long double> (v));
        // Geometric mean of the two absolute sums, one scale shared by all outputs.
        norms = std::sqrt (norms * kernelNorm);

        auto values = x;
        values.resize (static_cast<size_t> (size));
        auto work = k;
        work.resize (static_cast<size_t> (size));
        convolveFft (values.data(), work.data(), n, m);
        const auto conv = convolutionReference (x, k);

        // Goes through the whole buffer, so the slots after the n + m - 1 results must be zero
        // within the bound.
        for (int j = 0; j < size; ++j)
        {
            const long double expected = j < n + m - 1 ? conv.value[static_cast<size_t> (j)] : 0.0L;
            expectClose (values[static_cast<size_t> (j)], expected, norms, transformUnits, 1, "convolveFft", j);
        }

        // Both buffers are filled again because the convolution has used them as its workspace.
        values = x;
        values.resize (static_cast<size_t> (size));
        work = k;
        work.resize (static_cast<size_t> (size));
        correlateFft (values.data(), work.data(), n, m);
        const auto r = correlationReference (x, k, -(m - 1), n);

        for (int l = -(m - 1); l < n; ++l)
        {
            // Negative lags sit at the end of the buffer: with size 8, lag -1 is in slot 7.
            const float actual = values[static_cast<size_t> (l >= 0 ? l : size + l)];
            expectClose (actual, r.value[static_cast<size_t> (l + m - 1)], norms, transformUnits, 1, "correlateFft", l);
        }
    }

    // The example sizes: N = 8 for n = 3, m = 2 and for the autocorrelation of three samples.
    std::vector<float> v { 1, 2, 3, 7, 7, 7, 7, 7 }, kernel { 1, 1, 7, 7, 7, 7, 7, 7 };
    // The 7s after the 3 samples and 2 kernel values must not affect the result.
    convolveFft (v.data(), kernel.data(), 3, 2);
    const float expected[] { 1, 3, 5, 3, 0, 0, 0, 0 };

    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (v[static_cast<size_t> (i)], expected[i], 1.0e-6f) << i;
}

TEST (Convolution, AutocorrelateFftIsSymmetricAndMatchesTheDirectForm)
{
    for (int n : { 1, 3, 17, 100, 1024, 1500 })
    {
        SCOPED_TRACE ("n = " + std::to_string (n));
        const auto x = randomSignal (n, 11u + static_cast<unsigned> (n));
        // Twice the length leaves room for positive and negative lags; n = 3 gives 8.
        const int size = nextPowerOfTwo (2 * n);
        auto values = x;
        values.resize (static_cast<size_t> (size), 5.0f);
        autocorrelateFft (values.data(), n);

        const auto a = correlationReference (x, x, 0, n);
        // Lag 0, the sum of squares, is the largest autocorrelation value and sets the scale for
        // every lag.
        const double bound =
            static_cast<double> (a.value[0]) * (4.0 * std::log2 (static_cast<double> (size)) + 4.0) * 6.0e-8;

        for (int l = 0; l < n; ++l)
        {
            EXPECT_NEAR (values[static_cast<size_t> (l)], static_cast<double> (a.value[static_cast<size_t> (l)]), bound)
                << l;

            // Lag -l is stored at size - l and must mirror lag l. Lag 0 has no mirror, and its
            // slot would lie past the end.
            if (l > 0)
                EXPECT_NEAR (values[static_cast<size_t> (size - l)], values[static_cast<size_t> (l)], bound) << l;
        }
    }

    std::vector<float> three { 1, 2, 3, 9, 9, 9, 9, 9 };
    autocorrelateFft (three.data(), 3);
    // Lag 1 is 1·2 + 2·3 = 8 and appears in slot 1 and, as lag -1, in slot 7, despite the 9s after
    // the samples.
    EXPECT_NEAR (three[1], 8.0f, 1.0e-5f);
    EXPECT_NEAR (three[7], 8.0f, 1.0e-5f);
}
