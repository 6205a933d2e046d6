/*
 * Checks the conversion from prediction polynomials to line spectral frequencies, and the
 * synthesis filters that run directly on those frequencies. Random stable polynomials supply the
 * input. One reference finds the roots of the symmetric and antisymmetric polynomials with GSL,
 * another rebuilds the polynomial from the frequencies and runs an ordinary all-pole filter. The
 * fixed and the gliding filter share one state layout of 2p + 1 doubles, so a signal can pass from
 * one to the other between blocks.
 */
#include "toolkit/analysis/LineSpectralFrequencies.h"
#include "toolkit/analysis/LinearPrediction.h"
#include "tests/toolkit/filters/RandomSignal.h"

#include <gsl/gsl_poly.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
    /** A stable polynomial of even order p from random reflection coefficients in (-0.7, 0.7),
        through Levinson's step-up recursion. */
    std::vector<double> randomStablePolynomial (int p, unsigned seed)
    {
        std::mt19937 generator (seed);
        std::uniform_real_distribution<double> reflection (-0.7, 0.7);
        std::vector<double> a { 1.0 };

        for (int m = 1; m <= p; ++m)
        {
            const double k = reflection (generator);
            // The mirrored terms need the old coefficients, so the result goes into a separate
            // vector. With a = {1, 0.5} and k = 0.2 the step gives {1, 0.5 + 0.2 * 0.5, 0.2} = {1,
            // 0.6, 0.2}. Each |k| below 1 keeps the polynomial stable.
            std::vector<double> next (a.size() + 1, 0.0);

            for (size_t j = 0; j < a.size(); ++j)
                next[j] += a[j];
            for (size_t j = 0; j < a.size(); ++j)
                next[a.size() - j] += k * a[j];

            a = next;
        }

        return a;
    }

    /** The angles in (0, 0.5) cycles of the roots of c[0] + c[1]·w + ... (found by GSL), sorted. */
    std::vector<double> unitCircleAngles (const std::vector<double>& c)
    {
        // GSL writes each root as a real and an imaginary part, so c.size() - 1 roots take twice
        // as many doubles. It needs a nonzero highest coefficient, which P and Q have: 1 and -1.
        std::vector<double> roots (2 * (c.size() - 1));
        auto* workspace = gsl_poly_complex_workspace_alloc (c.size());
        gsl_poly_complex_solve (c.data(), c.size(), workspace, roots.data());
        gsl_poly_complex_workspace_free (workspace);

        std::vector<double> angles;

        for (size_t i = 0; i < roots.size(); i += 2)
        {
            const double angle = std::abs (std::atan2 (roots[i + 1], roots[i])) / (2.0 * M_PI);

            // A positive imaginary part keeps one root of each conjugate pair. The margins drop
            // the fixed real roots at w = -1 and w = 1, which rounding may lift slightly off the
            // axis.
            if (roots[i + 1] > 0.0 && angle > 1e-9 && angle < 0.5 - 1e-9)
                angles.push_back (angle);
        }

        std::sort (angles.begin(), angles.end());
        return angles;
    }

    /** The frequencies from the roots of P(z) = A(z) ± z^-(p+1)·A(1/z), interleaved P, Q, P, ... */
    std::vector<double> referenceLsf (const std::vector<double>& a)
    {
        const size_t p = a.size() - 1;
        std::vector<double> P (p + 2, 0.0), Q (p + 2, 0.0);

        for (size_t m = 0; m <= p + 1; ++m)
        {
            // The mirrored copy is shifted by one place, so both results have p + 2 terms. For p =
            // 2, P is {1, a1 + a2, a2 + a1, 1} and Q is {1, a1 - a2, a2 - a1, -1}.
            const double direct = m <= p ? a[m] : 0.0, mirrored = m >= 1 ? a[p + 1 - m] : 0.0;
            P[m] = direct + mirrored;
            Q[m] = direct - mirrored;
        }

        const auto fromP = unitCircleAngles (P), fromQ = unitCircleAngles (Q);
        std::vector<double> lsf;

        // Stopping at the shorter list keeps the indexing in range. A lost root then shows as a
        // result shorter than p, which the caller asserts on.
        for (size_t i = 0; i < std::min (fromP.size(), fromQ.size()); ++i)
        {
            lsf.push_back (fromP[i]);
            lsf.push_back (fromQ[i]);
        }

        return lsf;
    }
}

TEST (LineSpectralFrequencies, TrivialPolynomialGivesThirds)
{
    const double a[3] = { 1.0, 0.0, 0.0 };
    float lsf[2] = {};
    // With A = 1, P is 1 + w^3 and Q is 1 - w^3. Their roots in the upper half plane lie at 60 and
    // 120 degrees, that is 1/6 and 1/3 of a cycle.
    EXPECT_TRUE (lpcToLsf (lsf, a, 2, 64));
    EXPECT_NEAR (lsf[0], 1.0 / 6.0, 1e-4);
    EXPECT_NEAR (lsf[1], 1.0 / 3.0, 1e-4);

    // Order 0 has no frequency to find and succeeds, while a last argument of 1 is too small for
    // order 2 and reports failure.
    EXPECT_TRUE (lpcToLsf (lsf, a, 0, 64));
    EXPECT_FALSE (lpcToLsf (lsf, a, 2, 1));
}

TEST (LineSpectralFrequencies, MatchRootsOfSymmetricAndAntisymmetricPolynomials)
{
    for (int p : { 2, 4, 10, 16, 20 })
    {
        for (unsigned seed = 1; seed <= 4; ++seed)
        {
            const auto a = randomStablePolynomial (p, seed * 31 + static_cast<unsigned> (p));
            const auto reference = referenceLsf (a);
            // The comparison below indexes the reference up to p, so a wrong size has to end the
            // test here.
            ASSERT_EQ (reference.size(), static_cast<size_t> (p));

            std::vector<float> lsf (static_cast<size_t> (p));
            ASSERT_TRUE (lpcToLsf (lsf.data(), a.data(), p, 4096)) << "p = " << p << ", seed = " << seed;

            for (int i = 0; i < p; ++i)
                EXPECT_NEAR (lsf[static_cast<size_t> (i)], reference[static_cast<size_t> (i)], 2e-5)
                    << "p = " << p << ", seed = " << seed << ", i = " << i;
        }
    }
}

TEST (LineSpectralFrequencies, SynthesisMatchesAllPoleFilter)
{
    const int p = 10;
    const auto a = randomStablePolynomial (p, 7);
    std::vector<float> lsf (p);
    ASSERT_TRUE (lpcToLsf (lsf.data(), a.data(), p, 4096));

    // The polynomial the frequencies stand for, rebuilt from them exactly, is the reference.
    std::vector<double> P { 1.0, 1.0 }, Q { 1.0, -1.0 };
    // Multiplies by 1 - 2 cos (2 pi f) w + w^2, the factor of one conjugate root pair on the unit
    // circle. The product goes into a new vector because each old term feeds three new ones.
    auto multiply = [] (std::vector<double>& poly, double frequency) {
        const double c = -2.0 * std::cos (2.0 * M_PI * frequency);
        std::vector<double> next (poly.size() + 2, 0.0);
        for (size_t i = 0; i < poly.size(); ++i)
        {
            next[i] += poly[i];
            next[i + 1] += c * poly[i];
            next[i + 2] += poly[i];
        }
        poly = next;
    };
    for (int i = 0; i < p; ++i)
        multiply (i % 2 == 0 ? P : Q, lsf[static_cast<size_t> (i)]);

    // A is the mean of P and Q. Both have p + 2 terms, but the highest ones are 1 and -1 and
    // cancel, so p + 1 are enough.
    std::vector<double> rebuilt (p + 1);
    for (int i = 0; i <= p; ++i)
        rebuilt[static_cast<size_t> (i)] = 0.5 * (P[static_cast<size_t> (i)] + Q[static_cast<size_t> (i)]);

    for (int i = 0; i <= p; ++i)
        EXPECT_NEAR (rebuilt[static_cast<size_t> (i)], a[static_cast<size_t> (i)], 2e-3) << i;

    const auto input = randomSignal (2000, 9);
    auto viaLsf = input, viaPolynomial = input;
    // The two filters keep different states: 2p + 1 values for the frequency form and p for the
    // all-pole form.
    std::vector<double> lsfState (2 * p + 1, 0.0), directState (p, 0.0);
    lsfSynthesisFilter (viaLsf.data(), lsf.data(), lsfState.data(), 2000, p);
    lpcSynthesisFilter (viaPolynomial.data(), directState.data(), rebuilt.data(), 2000, p);

    // The tolerance is absolute for small outputs and becomes relative for large ones, since a
    // resonant filter can raise the level well above the input's.
    for (size_t t = 0; t < input.size(); ++t)
        EXPECT_NEAR (viaLsf[t], viaPolynomial[t], 1e-4f * (1.0f + std::abs (viaPolynomial[t]))) << t;
}

TEST (LineSpectralFrequencies, GlidingFilterStreamsAsOneContinuousFilter)
{
    const int p = 8;
    const auto a = randomStablePolynomial (p, 3);
    std::vector<float> lsf (p);
    ASSERT_TRUE (lpcToLsf (lsf.data(), a.data(), p, 256));

    const auto input = randomSignal (700, 4);
    auto whole = input, pieces = input;
    std::vector<double> wholeState (2 * p + 1, 0.0), pieceState (2 * p + 1, 0.0);
    lsfSynthesisFilter (whole.data(), lsf.data(), wholeState.data(), 700, p);

    // Blocks of 1, 2, 1, 5, 1, ... samples, alternating between the two forms on one state.
    const int sizes[] = { 1, 2, 1, 5, 1, 17, 64, 1, 3 };
    int start = 0;
    for (int i = 0; start < 700; ++i)
    {
        const int count = std::min (sizes[i % 9], 700 - start);
        if (i % 4 == 3)
            lsfSynthesisFilter (pieces.data() + start, lsf.data(), pieceState.data(), count, p);
        else
            lsfSynthesisFilterInterpolated (pieces.data() + start, lsf.data(), lsf.data(), pieceState.data(), count, p);
        start += count;
    }

    EXPECT_EQ (pieces, whole);
    EXPECT_EQ (pieceState, wholeState);
}

TEST (LineSpectralFrequencies, GlideReachesTheEndFrequenciesAndDecaysToExactZero)
{
    const int p = 4;
    const auto a = randomStablePolynomial (p, 12), b = randomStablePolynomial (p, 13);
    std::vector<float> from (p), to (p);
    ASSERT_TRUE (lpcToLsf (from.data(), a.data(), p, 256));
    ASSERT_TRUE (lpcToLsf (to.data(), b.data(), p, 256));

    // After a glide, the state carries on exactly as the end filter would from there: compare the
    // next block with a filter that glided over the same samples to the same end.
    const auto input = randomSignal (400, 2);
    auto glided = input;
    std::vector<double> state (2 * p + 1, 0.0);
    // Only the first 200 samples are filtered here; the second half of the input is kept for the
    // comparison.
    lsfSynthesisFilterInterpolated (glided.data(), from.data(), to.data(), state.data(), 200, p);

    // The filters update the state in place, so the second run needs its own copy of the state at
    // the end of the glide.
    auto stateAtEnd = state;
    auto continued = input, reference = input;
    lsfSynthesisFilter (continued.data() + 200, to.data(), state.data(), 200, p);
    lsfSynthesisFilterInterpolated (reference.data() + 200, to.data(), to.data(), stateAtEnd.data(), 200, p);
    for (size_t t = 200; t < 400; ++t)
        EXPECT_EQ (continued[t], reference[t]);

    // The response of a stable filter dies away, and by the end it has to be exactly 0 instead of
    // lingering at tiny values. The check on sample 1 shows that the filter did respond at all.
    std::vector<float> impulse (20000, 0.0f);
    impulse[0] = 1.0f;
    std::vector<double> decay (2 * p + 1, 0.0);
    lsfSynthesisFilter (impulse.data(), from.data(), decay.data(), 20000, p);
    EXPECT_NE (impulse[1], 0.0f);
    EXPECT_EQ (impulse.back(), 0.0f);
}
