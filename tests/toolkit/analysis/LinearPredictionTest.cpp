/*
 * Checks levinsonDurbin and the linear prediction filters against hand-worked cases, an
 * independent Eigen solve and one another. The larger tests filter noise through a known
 * polynomial, take its autocorrelation r, and feed r to levinsonDurbin, which fills the
 * direct-form coefficients a and the reflection coefficients k. The direct-form filters read a and
 * the lattice filters read k, so equal outputs show that both describe the same filter. The
 * filters overwrite their buffer and carry state between calls, so compared runs need separate
 * state with equal starting values, and blocks must follow in signal order.
 */
#include "toolkit/analysis/LinearPrediction.h"

#include <Eigen/Dense>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    /** n samples of the autoregressive process x[t] = w[t] - Σ a[j]·x[t - j] driven by white noise. */
    std::vector<float> autoregressiveProcess (const std::vector<double>& a, int n, unsigned seed)
    {
        // A fixed seed repeats the run, but std::normal_distribution may produce other values
        // under another standard library, so no expectation may rest on exact samples.
        std::mt19937 generator (seed);
        std::normal_distribution<double> noise;
        std::vector<double> x (static_cast<size_t> (n), 0.0);

        for (int t = 0; t < n; ++t)
        {
            double v = noise (generator);

            // a[0] is the leading 1 and is not read. With a = { 1.0 } the loop body never runs and
            // the result is plain white noise. Samples before t = 0 count as zero.
            for (size_t j = 1; j < a.size(); ++j)
                if (t - static_cast<int> (j) >= 0)
                    v -= a[j] * x[static_cast<size_t> (t) - j];

            x[static_cast<size_t> (t)] = v;
        }

        // The recursion above runs in double, and narrowing to float only here keeps rounding
        // errors from feeding back.
        return { x.begin(), x.end() };
    }

    // Returns lags + 1 unnormalised sums, r[0] being the energy. For x = { 1, 2, 3 } and lags = 1
    // that is 1 + 4 + 9 = 14 and 2·1 + 3·2 = 8.
    std::vector<float> autocorrelation (const std::vector<float>& x, int lags)
    {
        std::vector<float> r;

        for (int l = 0; l <= lags; ++l)
        {
            double sum = 0.0;

            for (size_t t = static_cast<size_t> (l); t < x.size(); ++t)
                sum += static_cast<double> (x[t]) * x[t - static_cast<size_t> (l)];

            r.push_back (static_cast<float> (sum));
        }

        return r;
    }

    /** The normal equations R·a = -r solved by Eigen, with R the symmetric Toeplitz matrix of r. */
    std::vector<double> toeplitzSolve (const std::vector<float>& r, int p)
    {
        Eigen::MatrixXd matrix (p, p);
        Eigen::VectorXd rhs (p);

        for (int i = 0; i < p; ++i)
        {
            // Row i needs lag i + 1, so r must hold p + 1 values. For r = { 1, 0.5, 0.25 } and p =
            // 2 the right side is (-0.5, -0.25) and the solution (-0.5, 0).
            rhs (i) = -static_cast<double> (r[static_cast<size_t> (i) + 1]);

            for (int j = 0; j < p; ++j)
                matrix (i, j) = r[static_cast<size_t> (std::abs (i - j))];
        }

        const Eigen::VectorXd solution = matrix.ldlt().solve (rhs);
        // The leading 1 lines the result up index by index with the a that levinsonDurbin writes.
        std::vector<double> a { 1.0 };

        for (int i = 0; i < p; ++i)
            a.push_back (solution (i));

        return a;
    }

    /** A stable order-6 polynomial: poles at radii 0.95, 0.9 and 0.8. */
    std::vector<double> resonantPolynomial()
    {
        std::vector<double> a { 1.0 };
        const double poles[3][2] = { { 0.95, 0.06 }, { 0.9, 0.17 }, { 0.8, 0.31 } };

        for (const auto& pole : poles)
        {
            // A conjugate pole pair at radius r and angle θ contributes the factor 1 - 2r·cos
            // θ·z^-1 + r²·z^-2. The second table column is a frequency in cycles per sample, and a
            // radius below 1 keeps the process from growing.
            const double c1 = -2.0 * pole[0] * std::cos (2.0 * M_PI * pole[1]), c2 = pole[0] * pole[0];
            // Multiplying by a quadratic adds two coefficients, so the size goes 1, 3, 5, 7.
            std::vector<double> next (a.size() + 2, 0.0);

            for (size_t i = 0; i < a.size(); ++i)
            {
                next[i] += a[i];
                next[i + 1] += c1 * a[i];
                next[i + 2] += c2 * a[i];
            }

            a = next;
        }

        return a;
    }
}

TEST (LinearPrediction, LevinsonDurbinSmallCases)
{
    struct Case
    {
        std::vector<float> r;
        std::vector<double> expectedA, expectedK;
        float maxAbsReflection, errorRatio;
    };

    // Row one: k = -0.5/1 and the error ratio is 1 - 0.5² = 0.75. An r[0] of zero or below gives
    // the trivial predictor { 1, 0, ... } with ratio 1. So does a reflection of magnitude 1 or
    // more, but with maxAbsReflection 1. In the last row the first step gives -0.9 and leaves an
    // error of 0.19, the second would give 1.71/0.19 = 9, and the first step's values are expected
    // to be cleared too.
    const Case cases[] = {
        { { 1.0f, 0.5f }, { 1.0, -0.5 }, { -0.5 }, 0.5f, 0.75f },
        { { 1.0f, 0.5f, 0.25f }, { 1.0, -0.5, 0.0 }, { -0.5, 0.0 }, 0.5f, 0.75f },
        { { 0.0f, 0.3f, 0.1f }, { 1.0, 0.0, 0.0 }, { 0.0, 0.0 }, 0.0f, 1.0f },
        { { -1.0f, 0.3f }, { 1.0, 0.0 }, { 0.0 }, 0.0f, 1.0f },
        { { 1.0f, 1.0f }, { 1.0, 0.0 }, { 0.0 }, 1.0f, 1.0f },
        { { 1.0f, 0.9f, -0.9f }, { 1.0, 0.0, 0.0 }, { 0.0, 0.0 }, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        const int p = static_cast<int> (c.r.size()) - 1;
        // The filler 7.0 matches no expected value, so an entry left unwritten fails the
        // comparison.
        std::vector<double> a (c.r.size(), 7.0), k (static_cast<size_t> (p), 7.0);
        const auto result = levinsonDurbin (a.data(), k.data(), c.r.data(), p);

        for (size_t i = 0; i < a.size(); ++i)
            EXPECT_NEAR (a[i], c.expectedA[i], 1e-15) << "r[1] = " << c.r[1] << ", i = " << i;
        for (size_t i = 0; i < k.size(); ++i)
            EXPECT_NEAR (k[i], c.expectedK[i], 1e-15) << "r[1] = " << c.r[1] << ", i = " << i;

        EXPECT_FLOAT_EQ (result.maxAbsReflection, c.maxAbsReflection);
        EXPECT_FLOAT_EQ (result.errorRatio, c.errorRatio);
    }

    // Order 0 has no reflection coefficients, so k may be null, yet a[0] must still be set to 1.
    double a0 = 0.0;
    const float r0 = 1.0f;
    const auto empty = levinsonDurbin (&a0, nullptr, &r0, 0);
    EXPECT_EQ (a0, 1.0);
    EXPECT_EQ (empty.maxAbsReflection, 0.0f);
    EXPECT_EQ (empty.errorRatio, 1.0f);
}

TEST (LinearPrediction, LevinsonDurbinMatchesToeplitzSolveOnAutoregressiveProcesses)
{
    const auto truth = resonantPolynomial();
    const auto x = autoregressiveProcess (truth, 1 << 15, 11);

    // The orders lie below, at and above the true order 6. Order 2 cannot represent the process,
    // so it is only compared with the Eigen solution.
    for (int p : { 2, 6, 12, 24 })
    {
        const auto r = autocorrelation (x, p);
        std::vector<double> a (static_cast<size_t> (p) + 1), k (static_cast<size_t> (p));
        const auto result = levinsonDurbin (a.data(), k.data(), r.data(), p);
        const auto reference = toeplitzSolve (r, p);

        for (int i = 0; i <= p; ++i)
            EXPECT_NEAR (a[static_cast<size_t> (i)], reference[static_cast<size_t> (i)], 1e-9) << "p = " << p;

        EXPECT_LT (result.maxAbsReflection, 1.0f);
        EXPECT_GT (result.errorRatio, 0.0f);

        // From order 6 on the fit finds the generating process.
        if (p >= 6)
            for (size_t i = 0; i < truth.size(); ++i)
                EXPECT_NEAR (a[i], truth[i], 0.06) << "p = " << p << ", i = " << i;
    }
}

TEST (LinearPrediction, LatticeDirectFormAndAnalysisSynthesisAgree)
{
    const auto truth = resonantPolynomial();
    const int p = 6;
    const auto r = autocorrelation (autoregressiveProcess (truth, 8192, 3), p);
    std::vector<double> a (p + 1), k (p);
    levinsonDurbin (a.data(), k.data(), r.data(), p);

    const auto input = autoregressiveProcess ({ 1.0 }, 600, 5);

    // Whitening then the all-pole filter, in uneven blocks, restores the input.
    auto roundTrip = input;
    std::vector<float> history (p, 0.0f);
    std::vector<double> state (p, 0.0);
    // Sizes run 1, 3, 7, ... 255, and the ninth block is cut from 511 to the 98 samples left. The
    // first two blocks are shorter than the order, so history and state must survive blocks that
    // cannot refill them.
    for (int start = 0, size = 1; start < 600; start += size, size = size * 2 + 1)
    {
        const int count = std::min (size, 600 - start);
        lpcAnalysisFilter (roundTrip.data() + start, history.data(), a.data(), count, p);
        lpcSynthesisFilter (roundTrip.data() + start, state.data(), a.data(), count, p);
    }

    auto direct = input, lattice = input, gliding = input;
    std::vector<double> directState (p, 0.0), g (p, 0.0), gGliding (p, 0.0);
    lpcSynthesisFilter (direct.data(), directState.data(), a.data(), 600, p);
    latticeSynthesisFilter (lattice.data(), g.data(), k.data(), 600, p);
    // Equal start and end coefficients make the glide constant, which must match the plain lattice
    // exactly, not just within a tolerance.
    latticeSynthesisFilterInterpolated (gliding.data(), gGliding.data(), k.data(), k.data(), 600, p);

    for (size_t t = 0; t < input.size(); ++t)
    {
        EXPECT_NEAR (roundTrip[t], input[t], 1e-4f * (1.0f + std::abs (input[t]))) << t;
        EXPECT_NEAR (lattice[t], direct[t], 1e-4f * (1.0f + std::abs (direct[t]))) << t;
        EXPECT_EQ (gliding[t], lattice[t]) << t;
    }
}

TEST (LinearPrediction, LatticeImpulseResponsesAndGlide)
{
    const double k1 = -0.5;
    std::vector<float> impulse { 1.0f, 0.0f, 0.0f };
    double g = 0.0;
    latticeSynthesisFilter (impulse.data(), &g, &k1, 3, 1);
    EXPECT_EQ (impulse, (std::vector<float> { 1.0f, 0.5f, 0.25f }));

    // Gliding from k = 0 to k = -0.5 over three samples: sample t uses -0.25·t.
    std::vector<float> glide { 1.0f, 0.0f, 0.0f };
    const double from = 0.0, to = -0.5;
    g = 0.0;
    latticeSynthesisFilterInterpolated (glide.data(), &g, &from, &to, 3, 1);
    // Sample 1 gives 0.25·1 = 0.25 and sample 2 gives 0.5·0.25 = 0.125.
    EXPECT_FLOAT_EQ (glide[1], 0.25f);
    EXPECT_FLOAT_EQ (glide[2], 0.125f);

    // A single sample uses the midpoint.
    float single = 0.0f;
    // The input is zero, so the output comes from g alone: the midpoint k = -0.25 gives 0.25·2 =
    // 0.5.
    g = 2.0;
    latticeSynthesisFilterInterpolated (&single, &g, &from, &to, 1, 1);
    EXPECT_FLOAT_EQ (single, 0.5f);

    // A decaying response reaches exact zero instead of denormals.
    std::vector<float> tail (4000, 0.0f);
    tail[0] = 1.0f;
    g = 0.0;
    latticeSynthesisFilter (tail.data(), &g, &k1, 4000, 1);
    EXPECT_EQ (tail.back(), 0.0f);
    EXPECT_EQ (g, 0.0);
}

TEST (LinearPrediction, OrderOrCountBelowOneLeavesEverythingUnchanged)
{
    std::vector<float> x { 0.5f, -0.25f };
    double g[2] = { 0.125, 0.25 };
    const double k[2] = { 0.5, 0.5 };

    // The order is invalid here while the count is good; the two calls after the loop reverse
    // that.
    for (int p : { 0, -3 })
    {
        latticeSynthesisFilter (x.data(), g, k, 2, p);
        latticeSynthesisFilterInterpolated (x.data(), g, k, k, 2, p);
    }
    latticeSynthesisFilter (x.data(), g, k, 0, 2);
    latticeSynthesisFilterInterpolated (x.data(), g, k, k, -1, 2);

    EXPECT_EQ (x, (std::vector<float> { 0.5f, -0.25f }));
    EXPECT_EQ (g[0], 0.125);
    EXPECT_EQ (g[1], 0.25);
}
