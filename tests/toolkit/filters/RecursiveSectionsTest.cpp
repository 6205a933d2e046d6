/*
 * Compares the fixed first-order, ramped first-order and biquad sections with reference recursions
 * written out in the tests. Two tests demand bit-identical output and state, so they repeat the
 * sections' arithmetic in the same order, tiny guard offsets included, and run the sections on a
 * new thread where the guard values are known in advance. The others use tolerances far above the
 * guard level and check decay, agreement with the difference equations across block borders,
 * gliding coefficients and empty blocks. The sections work in place and carry their state from
 * call to call through the pointer passed in.
 */
#include "toolkit/filters/RecursiveSections.h"
#include "toolkit/filters/DigitalFilterDesign.h"

#include "tests/toolkit/filters/RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

namespace
{
    // The guard values of a thread's first call: the seed 1 stepped once.
    struct FirstGuard
    {
        float alpha, beta, gamma;
    };

    // Rebuilds the three offsets from the stepped seed, so that the expected samples can be
    // computed without calling the sections. The float expressions have to stay as they are, since
    // the results are compared bit for bit.
    FirstGuard firstGuard()
    {
        const std::uint32_t seed = 663608941u;
        // The upper 23 bits of the seed become the mantissa and 0x40000000 supplies sign and
        // exponent, so r lies in [2, 4). Here 663608941 >> 9 is 1296111 and r is about 2.309,
        // which gives α ≈ 1.08e-15, β ≈ −3.46e-16 and γ ≈ −3.6e-17.
        const std::uint32_t pattern = (seed >> 9) | 0x40000000u;
        float r;
        std::memcpy (&r, &pattern, sizeof r);
        return { (2.0f + r) * 2.5e-16f, r * -1.5e-16f, (r - 2.761f) * 8e-17f };
    }

    // The guard values depend on what a thread has already run, so the work gets a thread without
    // earlier calls. Joining before returning keeps the locals captured by reference alive and
    // finishes the expectations inside the test.
    template <typename Work>
    void onFreshThread (Work work)
    {
        std::thread thread (work);
        thread.join();
    }
}

TEST (RecursiveSections, FirstOrderPlacesItsGuardAsDescribed)
{
    // A thread's first call: the leading n mod 4 samples one by one with offsets α, β, 8e-17 on
    // the state, then pairs with offsets on the outputs and one on the state per pair.
    const float a[] { 1.0f, -0.61f }, b[] { 0.3f, 0.17f };
    // Eleven samples reach both paths: 11 mod 4 = 3 single steps, then 8 samples as four pairs.
    const auto input = randomSignal (11, 5);
    const FirstGuard guard = firstGuard();

    std::vector<float> expected = input;
    float s = 0.25f;
    // With the state update s' = x − a1·s, the output b0·s' + b1·s becomes b0·x + (b1 − a1·b0)·s.
    // The factor is 0.17 + 0.61 · 0.3 = 0.353 here.
    const float c = b[1] - a[1] * b[0];
    const float head[] { guard.alpha, guard.beta, 8e-17f };
    int i = 0;

    for (; i < 3; ++i)
    {
        const float x = expected[static_cast<size_t> (i)];
        expected[static_cast<size_t> (i)] = b[0] * x + c * s;
        s = x - a[1] * s + head[i];
    }

    // Two single steps folded into one: the odd output uses e − a1·s as its state, and a1²·s −
    // a1·e + o is the state after both samples. Both outputs need the old s, so it is updated
    // last. Regrouping the sums could change the rounding and break the exact comparison.
    for (; i < 11; i += 2)
    {
        const float e = expected[static_cast<size_t> (i)], o = expected[static_cast<size_t> (i) + 1];
        expected[static_cast<size_t> (i)] = b[0] * e + c * s + 8e-17f;
        expected[static_cast<size_t> (i) + 1] = b[0] * o + c * (e - a[1] * s) + guard.beta;
        s = a[1] * a[1] * s - a[1] * e + guard.alpha + o;
    }

    // The starting state 0.25 matches the reference, and the final state is compared as well,
    // because the next block would continue from it.
    onFreshThread ([&] {
        auto actual = input;
        float state = 0.25f;
        iirFilterFirstOrder (actual.data(), 11, a, b, &state);
        EXPECT_EQ (0, std::memcmp (expected.data(), actual.data(), expected.size() * sizeof (float)));
        EXPECT_EQ (s, state);
    });
}

TEST (RecursiveSections, BiquadAndRampedSectionsGuardAsDescribed)
{
    const FirstGuard guard = firstGuard();
    const auto input = randomSignal (9, 6);

    // Biquad: the offsets g·α and g·β alternate on s2, g the smaller denominator magnitude at DC
    // and at half the sample rate.
    const double a[] { 1.0, -1.2, 0.5 }, b[] { 0.2, 0.3, 0.1 };
    // For these coefficients the magnitudes are |1 − 1.2 + 0.5| = 0.3 and |1 + 1.2 + 0.5| = 2.7,
    // so g is 0.3.
    const double g = std::min (std::abs (1.0 + a[1] + a[2]), std::abs (1.0 - a[1] + a[2]));
    std::vector<float> expectedBiquad = input;
    double s1 = 0.0, s2 = 0.0;

    for (size_t i = 0; i < input.size(); ++i)
    {
        const double x = input[i];
        const double y = b[0] * x + s1;
        // The update of s2 needs s1 from before this sample, so it is kept before s1 is
        // overwritten.
        const double old = s1;
        s1 = (b[1] - a[1] * b[0]) * x + s2 - a[1] * s1;
        s2 = (b[2] - a[2] * b[0]) * x - a[2] * old + g * static_cast<double> (i % 2 == 0 ? guard.alpha : guard.beta);
        expectedBiquad[i] = static_cast<float> (y);
    }

    // Ramped first order: α and β alternate on the input, γ on every output.
    const float aStart[] { 1.0f, -0.5f }, aEnd[] { 1.0f, -0.9f }, bStart[] { 0.5f, 0.1f }, bEnd[] { 0.1f, 0.4f };
    std::vector<float> expectedRamped = input;
    float s = 0.0f, a1 = aStart[1], b0 = bStart[0], b1 = bStart[1];
    // Nine samples have eight steps between them, so the first sample uses the start set and the
    // ninth the end set: a1 moves by −0.05 per sample from −0.5 to −0.9.
    const float inc = 1.0f / 8.0f;
    const float da1 = (aEnd[1] - aStart[1]) * inc, db0 = (bEnd[0] - bStart[0]) * inc, db1 = (bEnd[1] - bStart[1]) * inc;

    for (size_t i = 0; i < input.size(); ++i)
    {
        const float x = input[i] + (i % 2 == 0 ? guard.alpha : guard.beta);
        const float w = x - a1 * s;
        expectedRamped[i] = b0 * w + b1 * s + guard.gamma;
        s = w;
        a1 += da1;
        b0 += db0;
        b1 += db1;
    }

    // Both sections run on the same new thread, and both expectations were built from the first
    // guard values. The ramped call must therefore not see a sequence already advanced by the
    // biquad call before it.
    onFreshThread ([&] {
        auto biquad = input, ramped = input;
        double state[2] { 0.0, 0.0 };
        float rampState = 0.0f;
        iirFilterBiquad (biquad.data(), 9, a, b, state);
        iirFilterFirstOrderRamped (ramped.data(), 9, aStart, aEnd, bStart, bEnd, &rampState);
        EXPECT_EQ (0, std::memcmp (expectedBiquad.data(), biquad.data(), input.size() * sizeof (float)));
        EXPECT_EQ (s1, state[0]);
        EXPECT_EQ (s2, state[1]);
        EXPECT_EQ (0, std::memcmp (expectedRamped.data(), ramped.data(), input.size() * sizeof (float)));
        EXPECT_EQ (s, rampState);
    });
}

TEST (RecursiveSections, FirstOrderDecayAndGuardLevel)
{
    // With a1 = −0.5 and b = {1, 0} an impulse halves from sample to sample. After five samples
    // the state equals the last output, 0.0625.
    const float a[] { 1.0f, -0.5f }, b[] { 1.0f, 0.0f };
    std::vector<float> x { 1, 0, 0, 0, 0 };
    float state = 0.0f;
    iirFilterFirstOrder (x.data(), 5, a, b, &state);
    const float expected[] { 1.0f, 0.5f, 0.25f, 0.125f, 0.0625f };

    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (expected[i], x[i], 1e-14);

    EXPECT_NEAR (0.0625, state, 1e-14);

    // Zeros into a zero state leave a state of the order of the guard, never exactly 0.
    std::vector<float> zeros (64, 0.0f);
    // 64 is a multiple of 4, so only pairs run. Each pair turns s into 0.25·s + α, which settles
    // near α / 0.75. As α stays below 1.5e-15 for r in [2, 4), that is under 2e-15 and within the
    // bound.
    float s = 0.0f;
    iirFilterFirstOrder (zeros.data(), 64, a, b, &s);
    EXPECT_NE (0.0f, s);
    EXPECT_LT (std::abs (s), 1e-14f);

    double biquadState[2] { 0.0, 0.0 };
    const double lowA[] { 1.0, -1.8, 0.81 }, lowB[] { 0.01, 0.02, 0.01 };
    // The buffer now holds the output of the first-order call, which is at guard level and no
    // longer exactly 0. The denominator sums to 1 − 1.8 + 0.81 = 0.01, so the biquad's own offsets
    // shrink by that factor.
    iirFilterBiquad (zeros.data(), 64, lowA, lowB, biquadState);
    EXPECT_NE (0.0, biquadState[0]);
    EXPECT_LT (std::abs (biquadState[0]), 1e-13);

    // A double pole at DC has g = 0: no offset at all.
    double integratorState[2] { 0.0, 0.0 };
    // Here 1 − 2 + 1 = 0 makes g zero. Two poles at DC would add up a constant offset without any
    // decay, so silence has to leave both states exactly 0.
    const double integrator[] { 1.0, -2.0, 1.0 }, unit[] { 1.0, 0.0, 0.0 };
    std::vector<float> silence (32, 0.0f);
    iirFilterBiquad (silence.data(), 32, integrator, unit, integratorState);
    EXPECT_EQ (0.0, integratorState[0]);
    EXPECT_EQ (0.0, integratorState[1]);
}

TEST (RecursiveSections, SectionsMatchTheirDifferenceEquations)
{
    const auto signal = randomSignal (2000, 8);

    // Biquad: a resonant low-pass from the designer, against the equation in double.
    double a[3], b[3];
    iirDesignBiquad (a, b, 0.05f, 4.0f, FilterType::LowPass, 0.0f);
    std::vector<double> y (signal.size());

    // Samples before the start count as zero, which corresponds to the zero state handed to the
    // section below.
    for (size_t m = 0; m < signal.size(); ++m)
    {
        double v = b[0] * signal[m];

        if (m >= 1)
            v += b[1] * signal[m - 1] - a[1] * y[m - 1];
        if (m >= 2)
            v += b[2] * signal[m - 2] - a[2] * y[m - 2];

        y[m] = v;
    }

    auto x = signal;
    double state[2] { 0.0, 0.0 };

    // Eight calls of 250 samples share one state, so an error in what is stored between blocks
    // would show up after the first border.
    for (size_t start = 0; start < x.size(); start += 250)
        iirFilterBiquad (x.data() + start, 250, a, b, state);

    for (size_t m = 0; m < x.size(); ++m)
        ASSERT_NEAR (y[m], x[m], 1e-6 * (1.0 + std::abs (y[m]))) << m;

    // First order, fixed and ramped with equal sets, with blocks of every length mod 4.
    float a1[2], b1[2];
    iirDesignFirstOrder (a1, b1, 0.1f, FilterType::HighShelf, 6.0f);
    std::vector<double> z (signal.size());

    for (size_t m = 0; m < signal.size(); ++m)
        z[m] = b1[0] * static_cast<double> (signal[m])
               + (m >= 1 ? b1[1] * static_cast<double> (signal[m - 1]) - a1[1] * z[m - 1] : 0.0);

    auto fixed = signal, ramped = signal;
    float fixedState = 0.0f, rampedState = 0.0f;
    size_t start = 0;

    // The length runs 1, 2, ... 7 and starts again at 1, which covers all four remainders mod 4,
    // with and without pairs after the single steps. The last block is cut to what is left: after
    // 1998 samples the length is 5, but only 2 remain.
    for (int n = 1; start < signal.size(); n = n % 7 + 1)
    {
        const int count = std::min (n, static_cast<int> (signal.size() - start));
        iirFilterFirstOrder (fixed.data() + start, count, a1, b1, &fixedState);
        // Equal start and end sets make the increments zero, so the ramped section has to follow
        // the same equation as the fixed one.
        iirFilterFirstOrderRamped (ramped.data() + start, count, a1, a1, b1, b1, &rampedState);
        start += static_cast<size_t> (count);
    }

    for (size_t m = 0; m < signal.size(); ++m)
    {
        ASSERT_NEAR (z[m], fixed[m], 2e-6) << m;
        ASSERT_NEAR (z[m], ramped[m], 2e-6) << m;
    }
}

TEST (RecursiveSections, RampedSectionGlidesBetweenSetsAndUnitBiquadPasses)
{
    // Gains from 1 to 3 over a block of ones with a pass-through denominator: 1, 1.5, 2, 2.5, 3.
    const float aFlat[] { 1.0f, 0.0f }, bStart[] { 1.0f, 0.0f }, bEnd[] { 3.0f, 0.0f };
    std::vector<float> ones (5, 1.0f);
    float state = 0.0f;
    // The gain rises by (3 − 1) / (5 − 1) = 0.5 per sample, so the last sample of the block
    // already has the full end gain.
    iirFilterFirstOrderRamped (ones.data(), 5, aFlat, aFlat, bStart, bEnd, &state);
    const float expected[] { 1.0f, 1.5f, 2.0f, 2.5f, 3.0f };

    for (size_t i = 0; i < 5; ++i)
        EXPECT_NEAR (expected[i], ones[i], 1e-6f);

    // One sample leaves no step to divide the change by, since n − 1 is 0. The start set applies,
    // so the gain is 1.
    float single[] { 1.0f };
    state = 0.0f;
    iirFilterFirstOrderRamped (single, 1, aFlat, aFlat, bStart, bEnd, &state);
    EXPECT_NEAR (1.0f, single[0], 1e-6f);

    const double unitA[] { 1.0, 0.0, 0.0 }, unitB[] { 1.0, 0.0, 0.0 };
    const auto signal = randomSignal (100, 9);
    auto x = signal;
    double biquadState[2] { 0.0, 0.0 };
    iirFilterBiquad (x.data(), 100, unitA, unitB, biquadState);

    for (size_t i = 0; i < x.size(); ++i)
        EXPECT_NEAR (signal[i], x[i], 1e-7f);

    // Empty blocks touch nothing.
    iirFilterBiquad (x.data(), 0, unitA, unitB, biquadState);
    iirFilterFirstOrder (x.data(), -1, aFlat, bStart, &state);
    iirFilterFirstOrderRamped (x.data(), 0, aFlat, aFlat, bStart, bEnd, &state);
    // An exact comparison works for this sample: it passed with gain 1 from a zero state, and an
    // offset added to s2 needs two more samples to reach the output.
    EXPECT_EQ (signal[0], x[0]);
}
