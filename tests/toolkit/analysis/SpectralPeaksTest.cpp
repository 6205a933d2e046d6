/*
 * Checks the spectral peak analysis on frames whose answers are known in closed form: sums of
 * cosines, an impulse, silence and a four-sample frame. PeakAnalyser calls spectralPeakSetup once
 * in its constructor, which must come first because it normalises the window and fills the two
 * derived windows and the amplitude correction. Its analyse method then hands these, with a shared
 * scratch buffer, to spectralPeakAnalysis and returns new result vectors. Partials are placed in
 * units of bins, so a partial at bin b is expected at frequency b/n.
 */
#include "toolkit/analysis/SpectralPeaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace
{
    /** The setup's windows and correction for a Hann window of length a. */
    struct PeakAnalyser
    {
        explicit PeakAnalyser (int length)
            : n (length),
              window (static_cast<size_t> (n) + 1),
              freqWindow (window.size()),
              timeWindow (window.size()),
              scratch (static_cast<size_t> (n))
        {
            // The loop includes i = n, which is why the windows hold n + 1 points. Before the
            // setup the first n points sum to n/2; afterwards they must sum to 1.
            for (int i = 0; i <= n; ++i)
                window[static_cast<size_t> (i)] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * M_PI * i / n));

            spectralPeakSetup (window.data(), freqWindow.data(), timeWindow.data(), &correction, n);
        }

        struct Result
        {
            std::vector<float> freqs, peaks, times;
        };

        // Taking the frame by value gives the analysis its own copy to work on. Passing false
        // hands over a null freqs pointer, which selects the analysis without frequencies.
        Result analyse (std::vector<float> frame, bool withFrequencies = true)
        {
            // The filler -7 cannot be an amplitude, so it marks the bins of peaks that the
            // analysis did not write.
            Result r { std::vector<float> (static_cast<size_t> (n)),
                       std::vector<float> (static_cast<size_t> (n / 2), -7.0f),
                       std::vector<float> (static_cast<size_t> (n)) };
            spectralPeakAnalysis (frame.data(),
                                  withFrequencies ? r.freqs.data() : nullptr,
                                  r.peaks.data(),
                                  r.times.data(),
                                  n,
                                  window.data(),
                                  freqWindow.data(),
                                  timeWindow.data(),
                                  scratch.data(),
                                  &correction);
            return r;
        }

        // Members initialise in declaration order: the buffer sizes read n, and two of them read
        // window.size(), so n and window must stay ahead of the rest.
        int n;
        std::vector<float> window, freqWindow, timeWindow, scratch;
        PeakAmplitudeCorrection correction {};
    };

    struct Partial
    {
        // The bin may be fractional, and the phase is in radians at sample 0.
        double bin, amplitude, phase;
    };

    std::vector<float> sumOfSinusoids (int n, const std::vector<Partial>& partials)
    {
        std::vector<float> x (static_cast<size_t> (n), 0.0f);

        for (int i = 0; i < n; ++i)
        {
            double v = 0.0;
            for (const auto& p : partials)
                v += p.amplitude * std::cos (2.0 * M_PI * p.bin * i / n + p.phase);
            x[static_cast<size_t> (i)] = static_cast<float> (v);
        }

        return x;
    }
}

TEST (SpectralPeaks, SetupNormalisesTheWindows)
{
    PeakAnalyser analyser (1024);
    // The sum leaves out the extra point at i = n.
    EXPECT_NEAR (std::accumulate (analyser.window.begin(), analyser.window.end() - 1, 0.0), 1.0, 1e-6);
    // Entry n is expected to hold 0.5 itself, not a product with the window, which is practically
    // zero there. Inside, the factor is the position i/n - 0.5, so 256/1024 - 0.5 = -0.25.
    EXPECT_EQ (analyser.timeWindow[1024], 0.5f);
    EXPECT_NEAR (analyser.timeWindow[256], analyser.window[256] * -0.25f, 1e-9f);
    // The frequency window is -(dw/di)/(2π): -sin (2πi/a)/a² for the normalised Hann window.
    EXPECT_NEAR (analyser.freqWindow[256], -1.0 / (1024.0 * 1024.0), 1e-10);

    // The correction grows away from the centre and is exact there.
    const auto& c = analyser.correction;
    // The correction is a polynomial in even powers of the distance from the bin centre, written
    // out here for d = 0.5: d² = 0.25, d⁴ = 0.0625 and so on.
    const float atHalfBin = 1.0f + c.coef2 * 0.25f + c.coef4 * 0.0625f + c.coef6 * 0.015625f + c.coef8 * 0.00390625f;
    // The Hann main lobe at half a bin falls to sinc (0.5)/(1 - 0.25) of its centre: about 0.8488.
    EXPECT_NEAR (atHalfBin, 1.0 / 0.8488, 0.01);
}

TEST (SpectralPeaks, SumsOfSinusoidsGiveTheirFrequenciesAndAmplitudes)
{
    for (int n : { 1024, 2048 })
    {
        PeakAnalyser analyser (n);
        const std::vector<Partial> partials = {
            { 20.0, 0.5, 0.3 },
            { 57.3, 0.25, 1.0 },
            { 130.81, 0.1, -2.0 },
            { n / 4 + 0.5, 0.05, 0.7 },
        };

        for (bool withFrequencies : { true, false })
        {
            const auto result = analyser.analyse (sumOfSinusoids (n, partials), withFrequencies);

            for (const auto& p : partials)
            {
                const auto bin = static_cast<size_t> (std::lround (p.bin));
                // A partial halfway between bins may peak on either side. For n = 1024 the last
                // one lies at 256.5, which lround takes to 257, so bin 256 is tried when 257 holds
                // no positive value.
                const auto peakBin = result.peaks[bin] > 0.0f ? bin : bin - 1;
                ASSERT_GT (result.peaks[peakBin], 0.0f) << "bin " << p.bin;
                EXPECT_NEAR (result.peaks[peakBin], p.amplitude, 0.01 * p.amplitude) << "bin " << p.bin;

                if (withFrequencies)
                {
                    EXPECT_NEAR (result.freqs[peakBin], p.bin / n, 1e-3 / n) << "bin " << p.bin;
                    // A steady sinusoid has its energy centred in the frame, which is time 0.
                    EXPECT_NEAR (result.times[peakBin], 0.0f, 1e-3f);
                }
            }

            // Nothing else stands out of the spectrum.
            int peakCount = 0;
            // Bin 0 is skipped, and the filler -7 does not count as a peak. The threshold is a
            // fiftieth of the weakest partial, 0.05.
            for (size_t k = 1; k < result.peaks.size(); ++k)
                peakCount += result.peaks[k] > 0.001f ? 1 : 0;
            EXPECT_EQ (peakCount, 4) << "n " << n << (withFrequencies ? " with" : " without") << " frequencies";
        }
    }
}

TEST (SpectralPeaks, OnBinToneLeavesTheNextBinAndTimesAnImpulse)
{
    PeakAnalyser analyser (256);
    const auto result = analyser.analyse (sumOfSinusoids (256, { { 10.0, 0.8, 0.0 } }));
    EXPECT_NEAR (result.peaks[10], 0.8f, 1e-4f);
    EXPECT_NEAR (result.freqs[10], 10.0f / 256, 1e-7f);
    // After a peak the next bin is passed over and keeps the filler from analyse, while the bin
    // before it was examined and set to 0.
    EXPECT_EQ (result.peaks[11], -7.0f);
    EXPECT_EQ (result.peaks[9], 0.0f);
    // This entry, n/2 above the peak's own, must be the exact bin centre, whereas freqs[10] is an
    // estimate and gets a tolerance.
    EXPECT_EQ (result.freqs[128 + 10], 10.0f / 256);

    // An impulse at sample m puts every bin's energy at m/n - 0.5 of the frame.
    std::vector<float> impulse (256, 0.0f);
    // Sample 96 of 256 must give 96/256 - 0.5 = -0.125 in all 128 bins.
    impulse[96] = 1.0f;
    const auto timed = analyser.analyse (impulse);
    for (size_t k = 0; k < 128; ++k)
        EXPECT_NEAR (timed.times[k], 96.0f / 256 - 0.5f, 1e-5f) << k;
}

TEST (SpectralPeaks, SilenceAndTinyFrames)
{
    PeakAnalyser analyser (64);
    const auto result = analyser.analyse (std::vector<float> (64, 0.0f));

    // With no energy to divide by, the frequency must fall back to the bin centre and the time to
    // 0.
    for (size_t k = 0; k < 32; ++k)
    {
        EXPECT_EQ (result.peaks[k], 0.0f) << k;
        EXPECT_FLOAT_EQ (result.freqs[k], k / 64.0f) << k;
        EXPECT_EQ (result.times[k], 0.0f) << k;
    }

    // Four samples: the DC value and nothing tested.
    PeakAnalyser small (16);
    std::vector<float> frame { 1.0f, 2.0f, 3.0f, 4.0f }, peaks { 9.0f, 9.0f };
    // Without frequencies the times, both derived windows and the scratch buffer may be null as
    // well. The window was set up for 16 samples, so it has more points than this frame needs.
    spectralPeakAnalysis (frame.data(),
                          nullptr,
                          peaks.data(),
                          nullptr,
                          4,
                          small.window.data(),
                          nullptr,
                          nullptr,
                          nullptr,
                          &small.correction);
    EXPECT_EQ (peaks[0], frame[0]);
    EXPECT_EQ (peaks[1], 0.0f);
}
