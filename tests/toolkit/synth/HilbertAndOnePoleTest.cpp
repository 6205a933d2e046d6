/*
 * Measures a quadrature allpass pair and two one-pole filters by feeding them impulses, cosines
 * and noise. Cosine responses are reduced to amplitude and phase by a least-squares fit over the
 * settled part of the output. For the allpass pair, this shows unit gain and a 90 degree
 * difference; for the filters, the level at the cutoff. Other tests read the filter coefficients
 * directly after set-up or after one ramped block.
 */
#include "toolkit/synth/HilbertTransformer.h"
#include "toolkit/synth/OnePoleFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    constexpr double pi = 3.141592653589793;

    struct Sinusoid
    {
        double amplitude, phase; // phase in radians, of amplitude·cos (w t + phase)
    };

    /** Least-squares fit of a·cos (w t) + b·sin (w t) to y[first..end). */
    Sinusoid fitSinusoid (const std::vector<float>& y, double w, int first)
    {
        // Sums for the two normal equations. They are kept in full because the range need not hold
        // whole periods, so cs is not exactly 0.
        double cc = 0, cs = 0, ss = 0, yc = 0, ys = 0;

        for (int t = first; t < static_cast<int> (y.size()); ++t)
        {
            const double c = std::cos (w * t), s = std::sin (w * t), v = y[static_cast<std::size_t> (t)];
            cc += c * c;
            cs += c * s;
            ss += s * s;
            yc += v * c;
            ys += v * s;
        }

        // Solves the 2 by 2 system by Cramer's rule. It needs a frequency other than 0 and enough
        // samples, otherwise det approaches 0.
        const double det = cc * ss - cs * cs;
        const double a = (yc * ss - ys * cs) / det;
        const double b = (ys * cc - yc * cs) / det;
        // Expanding amplitude * cos (w t + phase) gives a = amplitude * cos (phase) and b =
        // -amplitude * sin (phase), hence the minus sign. Time counts from sample 0, so two fits
        // can be compared in phase.
        return { std::hypot (a, b), std::atan2 (-b, a) };
    }

    // Produces a cosine, which has phase 0 in the convention of Sinusoid.
    std::vector<float> sine (int n, double w)
    {
        std::vector<float> x (static_cast<std::size_t> (n));

        for (int t = 0; t < n; ++t)
            x[static_cast<std::size_t> (t)] = static_cast<float> (std::cos (w * t));

        return x;
    }
}

TEST (HilbertTransformer, ImpulseStartsWithTheDelayAndChainBsGain)
{
    HilbertTransformer hilbert;
    hilbert.init();
    std::vector<float> x (8, 0.0f), a (8), b (8);
    x[0] = 1.0f;
    EXPECT_EQ (8, hilbert.process (x.data(), a.data(), b.data(), 8));

    float product = 1.0f;

    // With cleared states, the first sample leaves each section of chain B multiplied by its
    // coefficient alone, so b[0] is the product of all eight, about 0.01567.
    for (float c :
         { 0.9984784f, 0.9947861f, 0.9852872f, 0.9597163f, 0.8924666f, 0.72967243f, 0.41320083f, 0.06199008f })
        product *= c;

    EXPECT_NEAR (0.0f, a[0], 1e-12f);
    EXPECT_NEAR (product, b[0], 1e-7f);
    EXPECT_NEAR (0.01567f, b[0], 1e-5f);
    EXPECT_NE (0.0f, a[1]) << "chain A arrives one sample later";
}

TEST (HilbertTransformer, OutputsAreAllpassAndNinetyDegreesApartAcrossTheBand)
{
    for (double f : { 0.001, 0.0021, 0.005, 0.013, 0.04, 0.1, 0.2, 0.3, 0.4, 0.45, 0.49 })
    {
        const double w = 2.0 * pi * f;
        // Coefficients near 1 decay slowly, hence the long settling time. The measured stretch
        // covers at least 40 periods: 40000 samples at 0.001, and the floor of 20000 from 0.0021
        // upwards.
        const int settle = 60000, measure = std::max (20000, static_cast<int> (40.0 / f));
        const auto x = sine (settle + measure, w);
        std::vector<float> a (x.size()), b (x.size());

        HilbertTransformer hilbert;
        hilbert.init();

        for (std::size_t start = 0; start < x.size(); start += 1000)
        {
            const auto n = static_cast<int> (std::min<std::size_t> (1000, x.size() - start));
            hilbert.process (x.data() + start, a.data() + start, b.data() + start, n);
        }

        const auto fa = fitSinusoid (a, w, settle), fb = fitSinusoid (b, w, settle);
        EXPECT_NEAR (1.0, fa.amplitude, 1e-4) << f;
        EXPECT_NEAR (1.0, fb.amplitude, 1e-4) << f;

        // The remainder folds the difference into -pi to pi, and the absolute value accepts either
        // output as the leading one.
        const double difference = std::remainder (fa.phase - fb.phase, 2.0 * pi) * 180.0 / pi;
        EXPECT_NEAR (90.0, std::abs (difference), 0.02) << f;
    }
}

TEST (OnePoleFilters, SetUpScales)
{
    OnePoleLowpass lowpass;
    lowpass.init (48000.0f, 12000.0f);
    // The squared scale is 2 * cutoff / rate, here 0.5, held between 1e-4 and 0.99 as the highpass
    // cases show.
    EXPECT_NEAR (0.70710677f, lowpass.coefficientScale, 1e-7f);
    // The first number is the logarithm of sqrt (0.99), so the range spans from the set-up
    // coefficient to that upper limit.
    EXPECT_NEAR (-0.0050251633f - std::log (0.70710677f), lowpass.coefficientLogRange, 1e-7f);

    OnePoleHighpass highpass;
    highpass.init (48000.0f, 30000.0f);
    EXPECT_NEAR (std::sqrt (0.99f), highpass.coefficientScale, 1e-7f);

    highpass.init (48000.0f, 0.0f);
    EXPECT_NEAR (std::sqrt (1e-4f), highpass.coefficientScale, 1e-8f);
}

TEST (OnePoleFilters, ZeroRampAfterSetUpLeavesTheFilterOpen)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> x (256);

    for (auto& v : x)
        v = value (rng);

    OnePoleLowpass lowpass;
    OnePoleHighpass highpass;
    lowpass.init (44100.0f, 500.0f);
    highpass.init (44100.0f, 500.0f);

    auto low = x, high = x;
    // A ramp of 0 keeps the coefficient at its starting value of 0 whatever the control says: the
    // lowpass passes nothing and the highpass passes everything, both exactly.
    lowpass.process (low.data(), 256, 0.0f, 0.7f);
    highpass.process (high.data(), 256, 0.0f, 0.7f);

    for (std::size_t i = 0; i < x.size(); ++i)
    {
        EXPECT_EQ (0.0f, low[i]);
        EXPECT_EQ (x[i], high[i]);
    }
}

TEST (OnePoleFilters, CutoffAtControlZeroIsTheSetUpFrequencyAndTheHighpassComplementsIt)
{
    for (float cutoff : { 100.0f, 1000.0f, 4000.0f })
    {
        const double w = 2.0 * pi * cutoff / 48000.0;
        const int n = 48000;
        const auto x = sine (n, w);
        auto low = x, high = x;

        OnePoleLowpass lowpass;
        OnePoleHighpass highpass;
        lowpass.init (48000.0f, cutoff);
        highpass.init (48000.0f, cutoff);

        // The first block ramps the coefficient from 0 to its target, and later blocks hold it.
        // The fit uses only the second half, which is 50 periods at 100 Hz.
        for (int start = 0; start < n; start += 480)
        {
            lowpass.process (low.data() + start, 480, 1.0f / 480, 0.0f);
            highpass.process (high.data() + start, 480, 1.0f / 480, 0.0f);
        }

        // Within a few percent of −3 dB at the set-up cutoff, from both sides (the coefficient
        // curve is a fit, closest at low cutoffs).
        EXPECT_NEAR (std::sqrt (0.5), fitSinusoid (low, w, n / 2).amplitude, 0.03) << cutoff;
        EXPECT_NEAR (std::sqrt (0.5), fitSinusoid (high, w, n / 2).amplitude, 0.03) << cutoff;

        // The sum must give back the input at every sample, including those during the initial
        // ramp.
        for (int i = 0; i < n; ++i)
            ASSERT_NEAR (x[static_cast<std::size_t> (i)],
                         low[static_cast<std::size_t> (i)] + high[static_cast<std::size_t> (i)],
                         1e-6f)
                << i;
    }
}

TEST (OnePoleFilters, TheControlRaisesTheCutoffMonotonically)
{
    float previous = 0.0f;

    // Steps of 0.125 are exact in binary, so the loop does reach 1.0 and tests nine controls.
    for (float control = 0.0f; control <= 1.0f; control += 0.125f)
    {
        OnePoleLowpass lowpass;
        lowpass.init (48000.0f, 50.0f);
        std::vector<float> x (64, 0.0f);
        // Silence is enough, as only the coefficient is read. 64 steps of 1/64 bring it to its
        // target by the end of the block.
        lowpass.process (x.data(), 64, 1.0f / 64, control);
        EXPECT_GT (lowpass.coefficient, previous) << control;
        previous = lowpass.coefficient;
    }

    // The top of the range is a stable filter just below half the sample rate.
    EXPECT_LT (previous * previous, 1.0f);
}
