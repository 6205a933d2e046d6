/*
 * Compares the fast cepstrum and MFCC routines with slow references that follow the definitions in
 * long double. Random spectra go through both paths and the results are compared coefficient by
 * coefficient, while constant, silent and degenerate inputs are held against literal values. The
 * cepstrum works in place on n + 1 values and is also inverted to recover the clipped spectrum.
 * Extra elements set to 42 behind the output reveal a write past its end.
 */
#include "toolkit/analysis/Cepstrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr long double pi = 3.14159265358979323846264338327950288L;

    std::vector<float> randomSpectrum (int count, unsigned seed)
    {
        std::mt19937 generator (seed);
        // The lower bound lies far above the clipping floor of 1e-10 of the peak, so a bin is
        // clipped only where a test zeroes it on purpose.
        std::uniform_real_distribution<float> magnitude (0.001f, 2.0f);
        std::vector<float> values (static_cast<size_t> (count));

        for (auto& v : values)
            v = magnitude (generator);

        return values;
    }

    /** The real cepstrum by definition: the clipped natural logarithm, then the type-I cosine
        transform a(0) + 2·sum a(j)·cos (pi·j·k/n) + a(n)·(-1)^k divided by 2n (its own inverse up
        to that factor). */
    std::vector<long double> cepstrumReference (const std::vector<float>& spectrum)
    {
        // A spectrum of n + 1 bins includes both end bins, which is why n is one less than its
        // size.
        const int n = static_cast<int> (spectrum.size()) - 1;
        // The peak has to be positive: for an all-zero spectrum both clamp limits are 0 and the
        // logarithm is not finite, so silent input is tested against literals instead.
        const long double top = *std::max_element (spectrum.begin(), spectrum.end());
        std::vector<long double> logs, result;

        for (float v : spectrum)
            logs.push_back (std::log (std::clamp (static_cast<long double> (v), top * 1.0e-10L, top)));

        for (int k = 0; k <= n; ++k)
        {
            // The two end bins enter once and the inner ones twice. For n = 2 and a constant
            // logarithm L, k = 0 gives (L + L + 2L) / 4 = L, and k = 1 gives (L - L + 0) / 4 = 0.
            long double sum = logs[0] + logs[static_cast<size_t> (n)] * (k % 2 == 0 ? 1 : -1);

            for (int j = 1; j < n; ++j)
                sum += 2 * logs[static_cast<size_t> (j)] * std::cos (pi * j * k / n);

            result.push_back (sum / (2 * n));
        }

        return result;
    }

    struct MfccSetting
    {
        int numBins, numBands, numCoefs;
        // The upper limit comes before the lower one, and the brace initialisers in the settings
        // table depend on that order.
        float sampleRate, high, low;
    };

    /** MFCC written the plain way: band edges in double, triangle weights from their positions,
        the exact logarithm and the type-II cosine transform by its definition. */
    std::vector<long double> mfccReference (const std::vector<float>& spectrum, const MfccSetting& s)
    {
        const double lo = std::log (s.low / 700.0 + 1.0), hi = std::log (s.high / 700.0 + 1.0);
        // Each band shares its edges with its neighbours, so numBands bands need numBands + 2
        // edges and numBands + 1 equal steps on the warped scale.
        const double step = (hi - lo) / (s.numBands + 1);
        std::vector<int> edges;

        for (int i = 0; i < s.numBands + 2; ++i)
        {
            // The factor 1400 is 2 * 700: it undoes the division by 700 and allows for numBins
            // bins covering half the sample rate. For 8000 Hz, 512 bins and 44100 Hz this is
            // 185.76, rounded to bin 186. An edge of 30000 Hz at 48000 Hz with 256 bins would be
            // 320 and is clamped to 256.
            const double bin = std::trunc ((std::exp (lo + i * step) - 1.0) * s.numBins * 1400.0 / s.sampleRate + 0.5);
            edges.push_back (static_cast<int> (std::clamp (bin, 0.0, static_cast<double> (s.numBins))));
        }

        std::vector<long double> logs;

        for (int m = 0; m < s.numBands; ++m)
        {
            const int l = edges[static_cast<size_t> (m)], c = edges[static_cast<size_t> (m) + 1],
                      h = edges[static_cast<size_t> (m) + 2];
            long double sum = 0;

            // The added ones keep the edge bins above zero weight and the divisor at 1 or more
            // when edges coincide. Edges 2, 4, 6 give the weights 1/3, 2/3, 1 on the way up and
            // 2/3, 1/3 on the way down.
            for (int j = l; j <= c; ++j)
                sum += spectrum[static_cast<size_t> (j)] * static_cast<long double> (j - l + 1) / (c - l + 1);

            for (int j = c + 1; j <= h; ++j)
                sum += spectrum[static_cast<size_t> (j)] * (1.0L - static_cast<long double> (j - c) / (h - c + 1));

            logs.push_back (sum);
        }

        // Clipping is relative to the strongest band, so the logarithms have to wait until all the
        // band sums are known.
        const long double top = *std::max_element (logs.begin(), logs.end());

        for (auto& e : logs)
            e = std::log (std::clamp (e, top * 1.0e-10L, top));

        std::vector<long double> result;

        for (int k = 0; k < s.numCoefs; ++k)
        {
            long double sum = 0;

            // The sum is not normalised, so coefficient 0 is the plain sum of the log energies.
            for (int m = 0; m < s.numBands; ++m)
                sum += logs[static_cast<size_t> (m)] * std::cos (pi * k * (m + 0.5L) / s.numBands);

            result.push_back (sum);
        }

        return result;
    }
}

TEST (Cepstrum, MatchesTheDefinitionAndRoundTrips)
{
    for (int n : { 2, 8, 64, 512 })
    {
        SCOPED_TRACE ("n = " + std::to_string (n));
        auto spectrum = randomSpectrum (n + 1, 3u + static_cast<unsigned> (n));
        spectrum[1] = 0.0f; // raised to 1e-10 of the peak before the logarithm
        const auto expected = cepstrumReference (spectrum);

        auto values = spectrum;
        // This element lies just past the n + 1 values and must survive the in-place transform.
        values.push_back (42.0f);
        cepstrumFromSpectrum (values.data(), n);

        for (int k = 0; k <= n; ++k)
            EXPECT_NEAR (values[static_cast<size_t> (k)],
                         static_cast<double> (expected[static_cast<size_t> (k)]),
                         2.0e-6 + 1.0e-6 * std::log2 (n))
                << k;

        EXPECT_EQ (values.back(), 42.0f);

        // The inverse gives back the clipped spectrum, so bin 1 returns as 1e-10 of the peak and
        // not as 0. Comparing ratios holds that tiny bin to the same relative precision as the
        // rest.
        cepstrumToSpectrum (values.data(), n);
        const float top = *std::max_element (spectrum.begin(), spectrum.end());

        for (int k = 0; k <= n; ++k)
        {
            const float clipped = std::max (spectrum[static_cast<size_t> (k)], 1.0e-10f * top);
            EXPECT_NEAR (values[static_cast<size_t> (k)] / clipped, 1.0f, 3.0e-5f) << k;
        }
    }
}

TEST (Cepstrum, ConstantAndZeroSpectra)
{
    for (float level : { 3.5f, 0.0f })
    {
        SCOPED_TRACE ("level = " + std::to_string (level));
        std::vector<float> values (17, level);
        cepstrumFromSpectrum (values.data(), 16);

        // A constant logarithm has only coefficient 0, here ln 3.5 = 1.2528. Silence still yields
        // a finite value, and is left out of the way back below.
        EXPECT_NEAR (values[0], level > 0.0f ? std::log (level) : -88.029f, 1.0e-3f);

        for (size_t k = 1; k < values.size(); ++k)
            EXPECT_NEAR (values[k], 0.0f, 1.0e-5f) << k;

        if (level > 0.0f)
        {
            cepstrumToSpectrum (values.data(), 16);

            for (float v : values)
                EXPECT_NEAR (v, level, 1.0e-4f);
        }
    }
}

//==============================================================================
TEST (Mfcc, MatchesAStraightforwardReference)
{
    // In the fourth row a bin is 125 Hz wide and the edges begin 0, 1, 1, 2, so some triangles
    // lose a side. The last row has a single band and reads only coefficient 0.
    const MfccSetting settings[] {
        { 512, 26, 13, 44100.0f, 8000.0f, 0.0f },
        { 256, 40, 20, 48000.0f, 30000.0f, 133.0f }, // upper edges stop at numBins
        { 1024, 12, 12, 96000.0f, 20000.0f, 300.0f },
        { 64, 24, 6, 16000.0f, 8000.0f, 0.0f }, // narrow bands: coinciding edges
        { 128, 1, 1, 44100.0f, 11025.0f, 50.0f },
    };

    for (const auto& s : settings)
    {
        SCOPED_TRACE ("bins " + std::to_string (s.numBins) + ", bands " + std::to_string (s.numBands));
        const auto spectrum = randomSpectrum (s.numBins + 1, static_cast<unsigned> (s.numBins + s.numBands));
        const auto expected = mfccReference (spectrum, s);
        std::vector<float> coefficients (static_cast<size_t> (s.numCoefs) + 1, 42.0f);
        mfccFromSpectrum (spectrum.data(),
                          coefficients.data(),
                          s.numBins,
                          s.numBands,
                          s.numCoefs,
                          s.sampleRate,
                          s.high,
                          s.low);

        // The tolerance grows with the number of bands because each coefficient sums that many
        // logarithms: 40 bands allow 1.6e-4.
        for (int k = 0; k < s.numCoefs; ++k)
            EXPECT_NEAR (coefficients[static_cast<size_t> (k)],
                         static_cast<double> (expected[static_cast<size_t> (k)]),
                         4.0e-6 * s.numBands)
                << k;

        EXPECT_EQ (coefficients.back(), 42.0f);
    }
}

TEST (Mfcc, EdgeCases)
{
    // A band whose three edges coincide adds exactly its centre bin: with one bin per band the
    // log energies are the log spectrum, and coefficient 0 is their sum.
    std::vector<float> spectrum (65, 0.0f);
    spectrum[0] = 1.0f;
    std::vector<float> coefficient (1);
    mfccFromSpectrum (spectrum.data(), coefficient.data(), 64, 1, 1, 128.0f, 0.0f, 0.0f);
    EXPECT_EQ (coefficient[0], 0.0f); // the single band is bin 0 with weight 1: ln 1

    // An all-zero spectrum: every band is clipped to 0 and maps to about -88.03.
    std::fill (spectrum.begin(), spectrum.end(), 0.0f);
    std::vector<float> coefficients (8);
    // Ten equal log energies add up to -880.29 in coefficient 0 and cancel in the others, because
    // each further cosine row sums to zero over the bands.
    mfccFromSpectrum (spectrum.data(), coefficients.data(), 64, 10, 8, 16000.0f, 8000.0f, 0.0f);
    EXPECT_NEAR (coefficients[0], -88.029f * 10.0f, 0.01f);

    for (size_t k = 1; k < coefficients.size(); ++k)
        EXPECT_NEAR (coefficients[k], 0.0f, 1.0e-3f) << k;

    // Fewer than one band, or no coefficient, writes nothing.
    std::vector<float> untouched (4, 7.0f);
    mfccFromSpectrum (spectrum.data(), untouched.data(), 64, 0, 4, 16000.0f, 8000.0f, 0.0f);
    mfccFromSpectrum (spectrum.data(), untouched.data(), 64, -3, 4, 16000.0f, 8000.0f, 0.0f);
    mfccFromSpectrum (spectrum.data(), untouched.data(), 64, 10, 0, 16000.0f, 8000.0f, 0.0f);
    EXPECT_EQ (untouched, (std::vector<float> (4, 7.0f)));
}
