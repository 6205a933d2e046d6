/*
 * Checks the block FIR filter and the all-pole IIR filter with hand-sized cases and with reference
 * loops that evaluate the difference equations directly. Both filters overwrite the block and keep
 * what the next call needs in the caller's memory: past inputs for the FIR filter, past outputs in
 * double for the all-pole one. Blocks of one signal must therefore be passed in order with the
 * same history or state. The FIR results must match bit for bit, the longer all-pole run only
 * within a tolerance.
 */
#include "toolkit/filters/BlockFilters.h"

#include "tests/toolkit/filters/RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

TEST (FirFilter, KnownBlocksAndHistories)
{
    const float sum[] { 1.0f, 1.0f };
    float history[1] { 0.0f };
    std::vector<float> first { 1, 2 }, second { 3 };
    firFilter (first.data(), 2, sum, 1, history);
    EXPECT_EQ ((std::vector<float> { 1, 3 }), first);
    // The history keeps the raw input 2, not the output 3 that replaced it in the block. The next
    // block then gives 3 + 2 = 5.
    EXPECT_EQ (2.0f, history[0]);
    firFilter (second.data(), 1, sum, 1, history);
    EXPECT_EQ (5.0f, second[0]);
    EXPECT_EQ (3.0f, history[0]);

    const float c[] { 1.0f, 10.0f, 100.0f, 1000.0f };
    // The history is ordered newest first, so 1 is the sample just before the block. A block
    // shorter than the history shifts it: 5 enters at the front and 3 drops out.
    float longHistory[3] { 1.0f, 2.0f, 3.0f };
    float one[] { 5.0f };
    firFilter (one, 1, c, 3, longHistory);
    EXPECT_EQ (5.0f + 10.0f + 200.0f + 3000.0f, one[0]);
    EXPECT_EQ ((std::vector<float> { 5, 1, 2 }), std::vector<float> (longHistory, longHistory + 3));

    // Order 0 is a pure gain with a single coefficient, and the history must not be written.
    const double half[] { 0.5 };
    float untouched[] { 9.0f };
    std::vector<float> gain { 2, -4, 6 };
    firFilter (gain.data(), 3, half, 0, untouched);
    EXPECT_EQ ((std::vector<float> { 1, -2, 3 }), gain);
    EXPECT_EQ (9.0f, untouched[0]);
}

TEST (FirFilter, BlockwiseEqualsOneLongRunAndTheDefinition)
{
    // Against y[m] = Σ c[k]·x[m − k] over the whole signal, for orders on both sides of the
    // stack-held history copy, split into blocks of varied lengths.
    for (int order : { 1, 3, 7, 16, 64, 300 })
    {
        const auto signal = randomSignal (1500, static_cast<unsigned> (order));
        const auto coefficients = randomSignal (order + 1, 99);
        // The same values in double, so the two runs differ only in the type of the arithmetic.
        std::vector<double> wide (coefficients.begin(), coefficients.end());

        std::vector<float> expectedFloat (signal.size()), expectedDouble (signal.size());

        for (size_t m = 0; m < signal.size(); ++m)
        {
            // Floating-point addition is not associative, so the exact comparison below holds only
            // while this loop adds its terms in the filter's order, from k = 0 upwards.
            float sumF = coefficients[0] * signal[m];
            double sumD = wide[0] * static_cast<double> (signal[m]);

            for (int k = 1; k <= order; ++k)
            {
                // Inputs before the start count as zero, matching the zeroed histories.
                const float input = m >= static_cast<size_t> (k) ? signal[m - static_cast<size_t> (k)] : 0.0f;
                sumF += coefficients[static_cast<size_t> (k)] * input;
                sumD += wide[static_cast<size_t> (k)] * static_cast<double> (input);
            }

            expectedFloat[m] = sumF;
            expectedDouble[m] = static_cast<float> (sumD);
        }

        auto actualFloat = signal, actualDouble = signal;
        std::vector<float> historyFloat (static_cast<size_t> (order), 0.0f), historyDouble (historyFloat);
        // The lengths fall on both sides of most of the orders. One cycle covers 804 samples, and
        // in the second the 512 is cut to the 406 that remain.
        const int lengths[] { 1, 5, 64, 3, 200, 17, 512, 2 };
        size_t start = 0;

        for (int i = 0; start < signal.size(); ++i)
        {
            const int n = std::min (lengths[i % 8], static_cast<int> (signal.size() - start));
            firFilter (actualFloat.data() + start, n, coefficients.data(), order, historyFloat.data());
            firFilter (actualDouble.data() + start, n, wide.data(), order, historyDouble.data());
            start += static_cast<size_t> (n);
        }

        ASSERT_EQ (0, std::memcmp (expectedFloat.data(), actualFloat.data(), signal.size() * sizeof (float))) << order;
        ASSERT_EQ (0, std::memcmp (expectedDouble.data(), actualDouble.data(), signal.size() * sizeof (float)))
            << order;
    }
}

TEST (IirFilterAllPole, RecursionFlushAndDegenerateOrders)
{
    // a[1] is subtracted, so this is y[m] = x[m] + 0.5·y[m - 1], and an impulse halves at every
    // step.
    const double a[] { 1.0, -0.5 };
    double state[1] { 0.0 };
    std::vector<float> x { 1, 0, 0, 0 };
    iirFilterAllPole (x.data(), 4, a, 1, state);
    EXPECT_EQ ((std::vector<float> { 1, 0.5f, 0.25f, 0.125f }), x);
    EXPECT_EQ (0.125, state[0]);

    // The decay is flushed to exactly 0 once it falls below 1e-15, and stays there.
    std::vector<float> zeros (200, 0.0f);
    iirFilterAllPole (zeros.data(), 200, a, 1, state);
    EXPECT_EQ (0.0, state[0]);
    EXPECT_EQ (0.0f, zeros.back());
    // The run continues from the state 0.125, so sample i is 2^-(i + 4). Sample 40 is about
    // 5.7e-14, still above the threshold, which is first crossed at i = 46.
    EXPECT_GT (zeros[40], 0.0f);

    // Order 0 and empty blocks read nothing and change nothing.
    double untouchedState[1] { 3.0 };
    std::vector<float> y { 1, 2 };
    iirFilterAllPole (y.data(), 2, a, 0, untouchedState);
    iirFilterAllPole (y.data(), 0, a, 1, untouchedState);
    iirFilterAllPole (y.data(), -3, a, 1, untouchedState);
    EXPECT_EQ ((std::vector<float> { 1, 2 }), y);
    EXPECT_EQ (3.0, untouchedState[0]);
}

TEST (IirFilterAllPole, MatchesTheDifferenceEquationInDouble)
{
    // A stable order-10 denominator from five pole pairs.
    std::vector<double> a { 1.0 };

    for (int pair = 0; pair < 5; ++pair)
    {
        // Radii run from 0.6 to 0.88, inside the unit circle, so the response decays.
        const double radius = 0.6 + 0.07 * pair, angle = 0.3 + 0.5 * pair;
        const double factor[] { 1.0, -2.0 * radius * std::cos (angle), radius * radius };
        std::vector<double> product (a.size() + 2, 0.0);

        // Multiplying the polynomials convolves their coefficients; five quadratics take the size
        // from 1 to 11.
        for (size_t i = 0; i < a.size(); ++i)
            for (size_t j = 0; j < 3; ++j)
                product[i + j] += a[i] * factor[j];

        a = product;
    }

    const int order = 10;
    const auto signal = randomSignal (800, 4);
    // The reference stays in double throughout, while the filter's output is stored as float,
    // hence the tolerance at the end.
    std::vector<double> y (signal.size());

    for (size_t m = 0; m < signal.size(); ++m)
    {
        double sum = signal[m];

        for (int k = 1; k <= order; ++k)
            if (m >= static_cast<size_t> (k))
                sum -= a[static_cast<size_t> (k)] * y[m - static_cast<size_t> (k)];

        y[m] = sum;
    }

    auto x = signal;
    std::vector<double> state (order, 0.0);

    // The fixed count of 100 stays in bounds because 800 is a multiple of it; another signal
    // length would need a shorter last block.
    for (size_t start = 0; start < x.size(); start += 100)
        iirFilterAllPole (x.data() + start, 100, a.data(), order, state.data());

    for (size_t m = 0; m < x.size(); ++m)
        ASSERT_NEAR (y[m], x[m], 1e-6 * (1.0 + std::abs (y[m]))) << m;
}
