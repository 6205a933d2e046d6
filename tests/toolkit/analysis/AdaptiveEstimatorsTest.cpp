/*
 * Checks three estimators against signals whose answers are known in advance: an adaptive NLMS
 * filter, a greedy matching pursuit and a phase-locked loop. The NLMS and PLL routines keep their
 * state in the caller's variables (weights and history, or frequency, phase and low-pass), so
 * blocks have to be passed in signal order with the same variables. The pursuit uses up its
 * residual in place, which is why the test refills it before the second call.
 */
#include "toolkit/analysis/AdaptiveEstimators.h"
#include "tests/toolkit/filters/RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (AdaptiveEstimators, NlmsIdentifiesAnUnknownFilterAcrossUnevenBlocks)
{
    const int order = 8, n = 6000;
    const float taps[order + 1] = { 0.5f, -0.3f, 0.2f, 0.1f, -0.05f, 0.04f, 0.0f, -0.02f, 0.01f };
    const auto x = randomSignal (n, 21);
    std::vector<float> desired (n, 0.0f);

    // The sum stops at c <= k, so samples before the start count as zero, in line with the
    // zero-filled histories below.
    for (int k = 0; k < n; ++k)
        for (int c = 0; c <= order && c <= k; ++c)
            desired[static_cast<size_t> (k)] += taps[c] * x[static_cast<size_t> (k - c)];

    std::vector<float> wholeWeights (order + 1, 0.0f), wholeHistory (order, 0.0f), wholeError (n);
    nlmsFilter (wholeError.data(), x.data(), desired.data(), wholeWeights.data(), wholeHistory.data(), n, order, 0.5f);

    // Blocks shorter and longer than the order carry the same filter on.
    std::vector<float> weights (order + 1, 0.0f), history (order, 0.0f), error (n);
    // One round of sizes adds up to 128, so 46 rounds cover 5888 samples. The last 112 go as 1, 3,
    // 8, 9, 2 and a 100 that std::min cuts to 89.
    const int sizes[] = { 1, 3, 8, 9, 2, 100, 5 };
    for (int start = 0, i = 0; start < n; ++i)
    {
        const int count = std::min (sizes[i % 7], n - start);
        nlmsFilter (error.data() + start,
                    x.data() + start,
                    desired.data() + start,
                    weights.data(),
                    history.data(),
                    count,
                    order,
                    0.5f);
        start += count;
    }

    // Exact equality on floats: splitting the signal into blocks must not change a single
    // rounding.
    EXPECT_EQ (error, wholeError);
    EXPECT_EQ (weights, wholeWeights);
    // The history ends as the last eight inputs, oldest first, ready to precede the next block.
    EXPECT_EQ (history, std::vector<float> (x.end() - order, x.end()));

    // The weights run newest-last, so they converge on the taps reversed.
    for (int c = 0; c <= order; ++c)
        EXPECT_NEAR (weights[static_cast<size_t> (order - c)], taps[c], 1e-4f) << c;

    // The desired signal is the filter's own output without noise, so the error can shrink to
    // almost nothing.
    EXPECT_LT (std::abs (error.back()), 1e-4f);
}

TEST (AdaptiveEstimators, NlmsOrderZeroAndFrozenStep)
{
    const float x[3] = { 2.0f, -1.0f, 0.5f }, desired[3] = { 1.0f, 1.0f, 1.0f };
    float error[3];
    float w = 0.25f;
    // With order 0 there is one weight and no past input, so the history may be null. The error is
    // 1 - 0.25 * 2 = 0.5, and the weight moves by step * error * x / x^2 = 0.5 * 0.5 * 2 / 4 =
    // 0.125, to 0.375.
    nlmsFilter (error, x, desired, &w, nullptr, 1, 0, 0.5f);
    EXPECT_FLOAT_EQ (error[0], 1.0f - 0.25f * 2.0f);
    EXPECT_FLOAT_EQ (w, 0.25f + 0.5f * 0.5f * 2.0f / 4.0f);

    std::vector<float> weights { 0.5f, -1.0f }, history { 3.0f };
    // A step of 0 freezes the weights. The older sample takes weight 0.5 and the newer one -1,
    // which gives the errors 1.5, -1 and 2; only the history moves on.
    nlmsFilter (error, x, desired, weights.data(), history.data(), 3, 1, 0.0f);
    EXPECT_EQ (weights, (std::vector<float> { 0.5f, -1.0f }));
    EXPECT_FLOAT_EQ (error[0], 1.0f - (0.5f * 3.0f - 1.0f * 2.0f));
    EXPECT_FLOAT_EQ (error[1], 1.0f - (0.5f * 2.0f + 1.0f));
    EXPECT_FLOAT_EQ (error[2], 1.0f - (-0.5f - 0.5f));
    EXPECT_EQ (history[0], 0.5f);
}

TEST (AdaptiveEstimators, MatchingPursuitOverAnOrthonormalDictionary)
{
    // The orthonormal cosine basis of length 8.
    const int length = 8;
    // Atom j starts at index j * length. The smaller scale for j = 0 gives that atom unit norm
    // like the others.
    std::vector<float> dictionary (length * length);
    for (int j = 0; j < length; ++j)
        for (int i = 0; i < length; ++i)
            dictionary[static_cast<size_t> (j * length + i)] = static_cast<float> (
                std::sqrt ((j == 0 ? 1.0 : 2.0) / length) * std::cos (M_PI * (i + 0.5) * j / length));

    std::vector<float> residual (length);
    for (int i = 0; i < length; ++i)
        residual[static_cast<size_t> (i)] = 3.0f * dictionary[static_cast<size_t> (2 * length + i)];

    float coefficients[3];
    int indices[3];
    // After the first pick the residual holds only rounding noise, so the other two picks are
    // arbitrary and stay unchecked.
    matchingPursuit (coefficients, indices, 3, dictionary.data(), length, residual.data(), length);
    EXPECT_EQ (indices[0], 2);
    EXPECT_NEAR (coefficients[0], 3.0f, 1e-5f);
    for (float r : residual)
        EXPECT_NEAR (r, 0.0f, 1e-5f);

    // A mixture of three atoms comes apart largest first.
    for (int i = 0; i < length; ++i)
        residual[static_cast<size_t> (i)] = -2.0f * dictionary[static_cast<size_t> (5 * length + i)]
                                            + 1.0f * dictionary[static_cast<size_t> (1 * length + i)]
                                            + 0.5f * dictionary[static_cast<size_t> (7 * length + i)];
    // The ranking goes by magnitude, so -2 comes before 1 and keeps its sign in the coefficient.
    matchingPursuit (coefficients, indices, 3, dictionary.data(), length, residual.data(), length);
    EXPECT_EQ (indices[0], 5);
    EXPECT_EQ (indices[1], 1);
    EXPECT_EQ (indices[2], 7);
    EXPECT_NEAR (coefficients[0], -2.0f, 1e-5f);
    EXPECT_NEAR (coefficients[1], 1.0f, 1e-5f);
    EXPECT_NEAR (coefficients[2], 0.5f, 1e-5f);
}

TEST (AdaptiveEstimators, PllLocksOntoATone)
{
    const int n = 20000;
    const double f = 0.0503, theta = 1.1;
    std::vector<float> x (n), iq (2 * n);
    for (int i = 0; i < n; ++i)
        x[static_cast<size_t> (i)] = static_cast<float> (0.7 * std::cos (2.0 * M_PI * f * i + theta));

    // The demodulator's low-pass leaves a little of the mixing image at twice the tone, so the
    // loop's readings ripple: judge them by their means over the last blocks.
    float frequency = 0.049f, phase = 0.0f, lowpass[2] = {};
    double frequencySum = 0.0;
    for (int start = 0; start < n; start += 200)
    {
        pllTrack (x.data() + start, iq.data() + 2 * start, 200, 0.002f, 0.004f, &frequency, &phase, lowpass);
        // True for starts 16000 to 19800, which makes the 20 readings the mean below divides by.
        if (start >= n - 4000)
            frequencySum += frequency;
    }

    double meanI = 0.0, meanQ = 0.0;
    for (int i = n - 4000; i < n; ++i)
    {
        meanI += iq[static_cast<size_t> (2 * i)] / 4000.0;
        meanQ += iq[static_cast<size_t> (2 * i + 1)] / 4000.0;
    }

    EXPECT_NEAR (frequencySum / 20.0, f, 2e-5);
    // Locked: the loop's oscillator sits on the tone, so the baseband is real with the amplitude.
    EXPECT_NEAR (meanI, 0.7, 0.01);
    EXPECT_NEAR (meanQ, 0.0, 0.01);
    // The phase is that of sample n, one past the last processed. Here f * n is 1006 whole cycles,
    // so 1.1 is expected. The difference is wrapped again because two close angles can lie on
    // either side of pi.
    const double expectedPhase = std::remainder (2.0 * M_PI * f * n + theta, 2.0 * M_PI);
    EXPECT_NEAR (std::remainder (phase - expectedPhase, 2.0 * M_PI), 0.0, 0.03);
}

TEST (AdaptiveEstimators, PllOpenLoopAndWrapping)
{
    const std::vector<float> x (250, 0.3f);
    std::vector<float> iq (500);
    float frequency = 0.01f, phase = 0.5f, lowpass[2] = { 0.2f, -0.1f };
    // With both gains at 0 the input has no effect: the low-pass keeps its values, and the phase
    // advances by 2.5 cycles from 0.5 and wraps to about -2.64.
    pllTrack (x.data(), iq.data(), 250, 0.0f, 0.0f, &frequency, &phase, lowpass);

    EXPECT_NEAR (frequency, 0.01f, 1e-6f);
    EXPECT_NEAR (phase, std::remainder (0.5 + 2.0 * M_PI * 0.01 * 250, 2.0 * M_PI), 1e-3);
    EXPECT_EQ (lowpass[0], 0.2f);
    EXPECT_EQ (lowpass[1], -0.1f);
    EXPECT_NEAR (iq[498], 0.2f, 1e-6f);

    frequency = 0.7f;
    phase = 4.0f;
    // Even with no samples, and so with null buffers, the state is wrapped: 0.7 cycles becomes
    // -0.3 and 4.0 radians about -2.28.
    pllTrack (nullptr, nullptr, 0, 0.1f, 0.0f, &frequency, &phase, lowpass);
    EXPECT_NEAR (frequency, -0.3f, 1e-6f);
    EXPECT_NEAR (phase, 4.0 - 2.0 * M_PI, 1e-6);
}
