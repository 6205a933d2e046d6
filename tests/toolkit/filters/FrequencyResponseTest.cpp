/*
 * Checks phase unwrapping and the magnitude, phase and group delay of digital and analog filters
 * against tabulated references and cases that can be worked by hand. The digital calls take
 * frequencies in cycles per sample and leave them alone, whereas the analog calls take Hz and
 * overwrite the array with rad/s, so each analog call needs its own copy. Phase and delay are
 * compared only where the magnitude is clearly above zero, since both lose meaning near a zero of
 * the response.
 */
#include "toolkit/filters/FrequencyResponse.h"

#include "tests/toolkit/filters/FilterReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
    const float pi = 3.1415927f, twoPi = 6.2831855f;

    // Returns the largest absolute value but at least 1, so the tolerances built on it never
    // shrink below their absolute size; an empty list also gives 1.
    double magnitudeScale (const std::vector<double>& values)
    {
        double largest = 1.0;

        for (double v : values)
            largest = std::max (largest, std::abs (v));

        return largest;
    }
}

TEST (PhaseUnwrap, FoldsStepsIntoHalfATurn)
{
    std::vector<float> p { 3.0f, -3.0f };
    phaseUnwrap (p.data(), 2);
    // The step from 3 to −3 is −6, more than half a turn down, so one turn is added: −3 + 6.2832 =
    // 3.2832.
    EXPECT_FLOAT_EQ (-3.0f + twoPi, p[1]);

    std::vector<float> big { 0.0f, 100.0f };
    phaseUnwrap (big.data(), 2);
    // 100/2π is about 15.9, so the nearest whole number of turns is 16 and 100 − 100.531 = −0.531.
    // Removing a single turn would still leave a jump of nearly 94.
    EXPECT_NEAR (100.0f - 16.0f * twoPi, big[1], 1e-4f);
    EXPECT_NEAR (-0.531f, big[1], 1e-3f);

    std::vector<float> smooth { 0.0f, 1.0f, 3.0f, 0.5f, -2.0f, 1.0f };
    const auto unchanged = smooth;
    phaseUnwrap (smooth.data(), 6);
    // The largest step here is 3, just under π, so no value may be touched and the comparison can
    // be exact.
    EXPECT_EQ (unchanged, smooth);

    // Random wrapped sequences: every step ends in [−π, π] and differs from the input by whole
    // turns; large jumps either way take the one-step path.
    std::vector<float> wrapped { 0.0f, 2.5f, -3.0f, 1.0f, -80.0f, 300.0f, -1000.0f, 3.1f, -3.1f, 0.0f };
    auto unwrapped = wrapped;
    phaseUnwrap (unwrapped.data(), static_cast<int> (unwrapped.size()));

    for (size_t i = 1; i < wrapped.size(); ++i)
    {
        const float step = unwrapped[i] - unwrapped[i - 1];
        // The slack covers float rounding: near 1000 neighbouring floats are already about 6e-5
        // apart.
        EXPECT_LE (std::abs (step), pi + 1e-3f) << i;
        // Small steps alone could be had by distorting the data; requiring a whole number of turns
        // proves that each angle is still the same one.
        const float turns = (unwrapped[i] - wrapped[i]) / twoPi;
        EXPECT_NEAR (std::round (turns), turns, 1e-3f) << i;
    }

    float single[] { 9.0f };
    // A single value has no predecessor to be compared with and stays as it is.
    phaseUnwrap (single, 1);
    EXPECT_EQ (9.0f, single[0]);
}

TEST (FrequencyResponse, DigitalMatchesScipyFreqzAndGroupDelay)
{
    for (const auto& reference : FilterReference::digital)
    {
        const int n = static_cast<int> (reference.freq.size());
        // Numerator and denominator orders are passed separately, so the two coefficient lists may
        // differ in length.
        const int orderA = static_cast<int> (reference.a.size()) - 1,
                  orderB = static_cast<int> (reference.b.size()) - 1;
        std::vector<float> mag (static_cast<size_t> (n)), phase (mag.size()), delay (mag.size());
        freqResponseDigital (mag.data(),
                             phase.data(),
                             reference.freq.data(),
                             n,
                             reference.a.data(),
                             orderA,
                             reference.b.data(),
                             orderB);
        groupDelayDigital (delay.data(),
                           reference.freq.data(),
                           n,
                           reference.a.data(),
                           orderA,
                           reference.b.data(),
                           orderB);

        const double scale = magnitudeScale (reference.magnitude);

        for (size_t i = 0; i < mag.size(); ++i)
        {
            EXPECT_NEAR (reference.magnitude[i], mag[i], 2e-5 * scale) << orderA << " " << reference.freq[i];

            // Phase and delay only where the response is clearly away from a zero.
            if (reference.magnitude[i] > 1e-3 * scale)
            {
                // The comparison makes no allowance for whole turns, so the computed phase must
                // lie on the same branch as the reference.
                EXPECT_NEAR (reference.phase[i], phase[i], 1e-3) << orderA << " " << reference.freq[i];
                // Delays above one sample are compared relatively, shorter ones absolutely, which
                // keeps values near 0 testable.
                EXPECT_NEAR (reference.delay[i], delay[i], 2e-3 * std::max (1.0, std::abs (reference.delay[i])))
                    << orderA << " " << reference.freq[i];
            }
        }
    }
}

TEST (FrequencyResponse, AnalogMatchesScipyFreqs)
{
    for (const auto& reference : FilterReference::analog)
    {
        const int n = static_cast<int> (reference.freq.size());
        const int orderA = static_cast<int> (reference.a.size()) - 1,
                  orderB = static_cast<int> (reference.b.size()) - 1;
        std::vector<float> mag (static_cast<size_t> (n)), phase (mag.size()), delay (mag.size());
        // Two copies are needed because both analog calls convert their frequencies in place;
        // sharing one array would apply the factor 2π twice.
        auto freq = reference.freq, freqForDelay = reference.freq;
        freqResponseAnalog (mag.data(),
                            phase.data(),
                            freq.data(),
                            n,
                            reference.a.data(),
                            orderA,
                            reference.b.data(),
                            orderB);
        groupDelayAnalog (delay.data(), freqForDelay.data(), n, reference.a.data(), orderA, reference.b.data(), orderB);

        for (size_t i = 0; i < mag.size(); ++i)
        {
            EXPECT_FLOAT_EQ (reference.freq[i] * twoPi, freq[i]);
            // Both routines must perform the identical conversion, so the results are compared bit
            // for bit.
            EXPECT_EQ (freq[i], freqForDelay[i]);
            EXPECT_NEAR (reference.magnitude[i], mag[i], 2e-5 * std::max (1.0, reference.magnitude[i]))
                << orderA << " " << reference.freq[i];

            if (reference.magnitude[i] > 1e-3)
            {
                EXPECT_NEAR (reference.phase[i], phase[i], 1e-3) << orderA << " " << reference.freq[i];
                EXPECT_NEAR (reference.delay[i], delay[i], 1e-3 * std::max (1.0, std::abs (reference.delay[i])))
                    << orderA << " " << reference.freq[i];
            }
        }
    }
}

TEST (FrequencyResponse, KnownResponses)
{
    {
        const double b[] { 0.5, 0.5 }, a[] { 1.0 };
        const float freq[] { 0.0f, 0.25f };
        float mag[2], phase[2];
        // The two-tap average at a quarter of the sample rate is (1 − j)/2, with magnitude 0.7071
        // and phase −π/4.
        freqResponseDigital (mag, phase, freq, 2, a, 0, b, 1);
        EXPECT_FLOAT_EQ (1.0f, mag[0]);
        EXPECT_EQ (0.0f, phase[0]);
        EXPECT_FLOAT_EQ (0.70710677f, mag[1]);
        EXPECT_FLOAT_EQ (-pi / 4.0f, phase[1]);
    }
    {
        // A pure delay, and three equal taps: one sample wherever B is not zero.
        const double delayB[] { 0.0, 1.0 }, tapsB[] { 1.0, 1.0, 1.0 }, a[] { 1.0 };
        // Three equal taps have their zero at f = 1/3, which the list avoids because the delay is
        // undefined there.
        const float freq[] { 0.0f, 0.1f, 0.2f, 0.45f };
        float pure[4], taps[4];
        groupDelayDigital (pure, freq, 4, a, 0, delayB, 1);
        groupDelayDigital (taps, freq, 4, a, 0, tapsB, 2);

        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR (1.0f, pure[i], 1e-6f);
            EXPECT_NEAR (1.0f, taps[i], 1e-5f);
        }
    }
    {
        const float a[] { 1.0f, 1.0f }, b[] { 1.0f };
        float freq[] { 1.0f / twoPi }, mag[1], phase[1];
        // At 1/2π Hz the angular frequency is 1, so 1/(1 + s) becomes 1/(1 + j).
        freqResponseAnalog (mag, phase, freq, 1, a, 1, b, 0);
        EXPECT_FLOAT_EQ (0.70710677f, mag[0]);
        EXPECT_FLOAT_EQ (-pi / 4.0f, phase[0]);
        EXPECT_FLOAT_EQ (1.0f, freq[0]);

        float f2[] { 0.0f, 1.0f / twoPi }, delay[2];
        // The delay of 1/(1 + s) is 1/(1 + ω²), hence 1 at DC and 0.5 at ω = 1.
        groupDelayAnalog (delay, f2, 2, a, 1, b, 0);
        EXPECT_FLOAT_EQ (1.0f, delay[0]);
        EXPECT_FLOAT_EQ (0.5f, delay[1]);
    }
    {
        // An exact zero of A: the reciprocal is infinite.
        const float a[] { 0.0f, 1.0f }, b[] { 1.0f };
        float freq[] { 0.0f }, mag[1], phase[1];
        freqResponseAnalog (mag, phase, freq, 1, a, 1, b, 0);
        EXPECT_FALSE (std::isfinite (mag[0]));
    }
    {
        // Nothing happens for empty lists or negative orders.
        const double a[] { 1.0 };
        const float freq[] { 0.1f };
        float mag[] { 7.0f }, phase[] { 7.0f };
        freqResponseDigital (mag, phase, freq, 0, a, 0, a, 0);
        freqResponseDigital (mag, phase, freq, 1, a, -1, a, 0);
        // The magnitude array doubles as the delay output, so its 7 also proves that a negative
        // count writes nothing.
        groupDelayDigital (mag, freq, -2, a, 0, a, 0);
        EXPECT_EQ (7.0f, mag[0]);
        EXPECT_EQ (7.0f, phase[0]);
    }
}
