#include "toolkit/analysis/PitchEstimation.h"
#include "tests/toolkit/filters/RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    /** n samples of a tone of the given period with harmonics 1 .. harmonics at falling levels. */
    std::vector<float> tone (int n, double period, int harmonics, double phase = 0.3)
    {
        std::vector<float> x (static_cast<size_t> (n));

        for (int i = 0; i < n; ++i)
        {
            double v = 0.0;

            for (int h = 1; h <= harmonics; ++h)
                v += std::sin (2.0 * M_PI * h * i / period + phase * h) / h;

            x[static_cast<size_t> (i)] = static_cast<float> (v);
        }

        return x;
    }
}

TEST (PitchEstimation, TonesOfKnownPitchInEveryMode)
{
    struct Case
    {
        int n;
        double period;
        int harmonics;
    };

    const Case cases[] = { { 1024, 100.0, 1 }, { 1024, 37.5, 4 }, { 2048, 220.3, 3 }, { 2048, 61.7, 6 } };
    const int modes[] = { 2, 3, 7 };

    for (const auto& c : cases)
    {
        const auto x = tone (c.n, c.period, c.harmonics);

        for (int mode : modes)
        {
            const auto estimate = pitchEstimate (x.data(), c.n, mode);
            EXPECT_NEAR (estimate.frequency * c.period, 1.0, 0.005) << "period " << c.period << ", mode " << mode;
            EXPECT_GT (estimate.clarity, 0.9f) << "period " << c.period << ", mode " << mode;
            EXPECT_LE (estimate.clarity, 1.0f);
        }

        // The normalised forms score every multiple of the period alike: any of them may win.
        for (auto method : { PitchMethod::normalisedAutocorrelation, PitchMethod::normalisedCrossCorrelation })
        {
            const auto estimate = pitchEstimate (x.data(), c.n, method);
            const double periods = 1.0 / (estimate.frequency * c.period);
            EXPECT_NEAR (periods, std::round (periods), 0.01) << "period " << c.period;
            EXPECT_GE (std::round (periods), 1.0);
            EXPECT_GT (estimate.clarity, 0.9f);
        }
    }
}

TEST (PitchEstimation, NoQualifyingLagGivesZero)
{
    const std::vector<float> silence (1024, 0.0f), constant (1024, 0.5f);

    // A tone too low to show a negative autocorrelation below half the frame.
    const auto slow = tone (1024, 4000.0, 1, 0.0);
    const auto noise = randomSignal (6, 3);

    for (int mode : { 0, 1, 2, 3, 5 })
    {
        for (const auto* frame : { &silence, &constant, &slow })
        {
            // From lag 1 the difference method sees a constant frame as periodic at every lag.
            if (mode == 3 && frame != &silence)
                continue;

            const auto estimate = pitchEstimate (frame->data(), 1024, mode);
            EXPECT_EQ (estimate.frequency, 0.0f) << "mode " << mode;
            EXPECT_EQ (estimate.clarity, 0.0f) << "mode " << mode;
        }

        for (int n : { -1, 0, 3, 4, 5, 6 })
        {
            const auto estimate = pitchEstimate (noise.data(), n, mode);
            EXPECT_TRUE (std::isfinite (estimate.frequency)) << "n " << n;
            EXPECT_GE (estimate.clarity, 0.0f);
            EXPECT_LE (estimate.clarity, 1.0f);
        }
    }
}

TEST (PitchEstimation, OctaveCorrectionFollowsTheHarmonicPattern)
{
    const int n = 1024;
    const float candidate = 20.0f / (n / 2); // bin 20, relative to the Nyquist frequency

    struct Case
    {
        std::vector<int> harmonics;
        int expectedBin;
    };

    const Case cases[] = {
        { { 1, 2, 3, 4, 5 }, 20 },      // odd harmonics present: the candidate stands
        { { 2, 4, 6, 8, 10, 12 }, 40 }, // only the even ones: an octave up
        { { 4, 8, 12 }, 80 },           // every fourth
        { { 6, 12 }, 120 },             // every sixth
    };

    for (const auto& c : cases)
    {
        std::vector<float> magnitudes (n / 2 + 1, 0.01f);

        for (int h : c.harmonics)
        {
            magnitudes[static_cast<size_t> (20 * h)] = 1.0f;
            magnitudes[static_cast<size_t> (20 * h + 1)] = 0.5f;
        }

        EXPECT_EQ (pitchOctaveCorrect (magnitudes.data(), n, candidate), c.expectedBin)
            << "first harmonic " << c.harmonics.front();
    }

    // A candidate beyond half the spectrum finds nothing there.
    std::vector<float> flat (n / 2 + 1, 1.0f);
    EXPECT_EQ (pitchOctaveCorrect (flat.data(), n, 1.5f), n / 2 - 1);
}

TEST (PitchEstimation, InharmonicityOfStretchedPartials)
{
    const int n = 8192, count = 12;
    const float f0 = 0.004f;

    for (double b : { 0.0, 2.0e-4, 1.0e-3 })
    {
        std::vector<float> magnitudes (n / 2 + 1, 0.001f), freqs (n / 2 + 1);

        for (size_t k = 0; k < freqs.size(); ++k)
            freqs[k] = static_cast<float> (k) / n;

        for (int h = 1; h <= count; ++h)
        {
            const double partial = h * f0 * (1.0 + b * (h * h - 1));
            const auto bin = static_cast<size_t> (std::lround (partial * n));
            magnitudes[bin] = 1.0f / h;
            freqs[bin] = static_cast<float> (partial);
        }

        std::vector<int> bins (count, -1);
        const float estimate = inharmonicityEstimate (bins.data(), count, magnitudes.data(), freqs.data(), n, f0);
        EXPECT_NEAR (estimate, b, 2e-6 + 0.01 * b) << "B = " << b;

        for (int h = 1; h <= count; ++h)
            EXPECT_EQ (bins[static_cast<size_t> (h - 1)], std::lround (h * f0 * (1.0 + b * (h * h - 1)) * n));
    }
}

TEST (PitchEstimation, ZeroCrossingRate)
{
    // A sine of frequency f crosses 2f times per sample, also streamed in blocks.
    const auto sine = tone (10000, 100.0, 1, 0.1);
    float previous = 0.0f;
    EXPECT_NEAR (zeroCrossingRate (sine.data(), &previous, 10000), 0.02f, 1e-5f);
    EXPECT_EQ (previous, sine.back());

    // A crossing at the block boundary counts through the previous sample.
    const float block[] = { -1.0f, -1.0f, 1.0f };
    previous = 1.0f;
    EXPECT_FLOAT_EQ (zeroCrossingRate (block, &previous, 3), 1.0f / 2.0f);
    previous = -1.0f;
    EXPECT_EQ (zeroCrossingRate (block, &previous, 3), 0.0f); // a single crossing

    // Zeros do not cross; an empty block changes nothing.
    const float zeros[] = { 1.0f, 0.0f, -1.0f, 0.0f, 1.0f };
    previous = 0.0f;
    EXPECT_EQ (zeroCrossingRate (zeros, &previous, 5), 0.0f);
    previous = 0.25f;
    EXPECT_EQ (zeroCrossingRate (zeros, &previous, 0), 0.0f);
    EXPECT_EQ (zeroCrossingRate (zeros, &previous, -2), 0.0f);
    EXPECT_EQ (previous, 0.25f);
}
