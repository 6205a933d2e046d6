/*
 * Checks the complex root finder and its inverse, which builds a polynomial from roots.
 * Coefficients run from the constant term upwards, and roots are stored as interleaved real and
 * imaginary parts. Found roots are turned into complex vectors and matched, regardless of order,
 * with GSL's roots or known ones. Literal cases fix root order, return values and which slots stay
 * untouched. The search can restart from random points, so some cases run repeatedly.
 */
#include "toolkit/numerics/PolynomialRoots.h"
#include "toolkit/numerics/PlatformRandom.h"

#include <gtest/gtest.h>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_poly.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <limits>
#include <random>
#include <vector>

namespace
{
    using Roots = std::vector<std::complex<double>>;

    // Takes n coefficients for degree n - 1 and returns that many roots. GSL requires the leading
    // coefficient to be non-zero, so the polynomials passed here must not end in 0.
    Roots gslRoots (const std::vector<double>& a)
    {
        const size_t n = a.size();
        gsl_poly_complex_workspace* workspace = gsl_poly_complex_workspace_alloc (n);
        std::vector<double> z (2 * (n - 1));
        const int status = gsl_poly_complex_solve (a.data(), n, workspace, z.data());
        gsl_poly_complex_workspace_free (workspace);
        EXPECT_EQ (GSL_SUCCESS, status);

        Roots roots;

        for (size_t i = 0; i + 1 < n; ++i)
            roots.emplace_back (z[2 * i], z[2 * i + 1]);

        return roots;
    }

    // Reads the first 2 * count values only, so slots beyond the reported roots are ignored.
    template <typename T>
    Roots asRoots (const std::vector<T>& interleaved, int count)
    {
        Roots roots;

        for (int i = 0; i < count; ++i)
            roots.emplace_back (interleaved[static_cast<size_t> (2 * i)], interleaved[static_cast<size_t> (2 * i + 1)]);

        return roots;
    }

    // The largest distance from a found root to the nearest unused expected root.
    double largestMismatch (Roots found, Roots expected)
    {
        double worst = 0.0;

        for (const auto& root : found)
        {
            auto nearest = std::min_element (expected.begin(), expected.end(), [&] (auto x, auto y) {
                return std::abs (x - root) < std::abs (y - root);
            });
            worst = std::max (worst, std::abs (*nearest - root));
            // Removing the match stops one expected root from serving twice, so a root found twice
            // in place of two different ones shows up as a large distance. There must be at least
            // as many expected roots as found ones, or min_element would return the end iterator.
            expected.erase (nearest);
        }

        return worst;
    }

    // Conjugate pairs come as neighbours with opposite imaginary parts.
    void expectPairsAdjacent (const Roots& roots)
    {
        for (size_t i = 0; i < roots.size(); ++i)
        {
            // The comparison with 0 is exact: a real root carrying a tiny imaginary remainder
            // would be taken for half of a pair and fail.
            if (roots[i].imag() == 0.0)
                continue;

            ASSERT_LT (i + 1, roots.size());
            EXPECT_EQ (roots[i].real(), roots[i + 1].real());
            EXPECT_EQ (roots[i].imag(), -roots[i + 1].imag());
            // Skips the partner just checked; otherwise it would be compared with the root after
            // it.
            ++i;
        }
    }
}

TEST (PolynomialRoots, AgreeWithGslOnRandomPolynomials)
{
    std::mt19937 rng (8);
    std::uniform_real_distribution<double> value (-1.0, 1.0);

    for (int degree = 3; degree <= 24; ++degree)
    {
        std::vector<double> a (static_cast<size_t> (degree) + 1);

        for (auto& c : a)
            c = value (rng);

        const Roots expected = gslRoots (a);

        // The in-place form may use the coefficients as working storage, so it gets a copy and a
        // stays intact for the call further down.
        auto work = a;
        std::vector<double> roots (static_cast<size_t> (2 * degree));
        ASSERT_EQ (degree, polyRootsInPlace (work.data(), roots.data(), degree));
        const Roots found = asRoots (roots, degree);
        EXPECT_LT (largestMismatch (found, expected), 1e-6) << degree;
        expectPairsAdjacent (found);

        std::vector<float> floatRoots (static_cast<size_t> (2 * degree));
        // With double coefficients and float roots the return value counts floats, 2 * degree. The
        // other forms return the number of roots, so the two results must not be mixed up.
        ASSERT_EQ (2 * degree, polyRoots (a.data(), floatRoots.data(), degree));
        EXPECT_LT (largestMismatch (asRoots (floatRoots, degree), expected), 1e-5) << degree;

        if (degree <= 10)
        {
            // In float the roots are as good as the float coefficients allow; the test polynomial
            // is the float one.
            std::vector<float> af (a.begin(), a.end());
            // The reference is solved from the rounded coefficients. Otherwise the shift caused by
            // rounding the input would count as an error of the finder.
            std::vector<double> rounded (af.begin(), af.end());
            std::vector<float> fr (static_cast<size_t> (2 * degree));
            ASSERT_EQ (degree, polyRoots (af.data(), fr.data(), degree));
            EXPECT_LT (largestMismatch (asRoots (fr, degree), gslRoots (rounded)), 2e-2) << degree;
        }
    }
}

TEST (PolynomialRoots, ClosedFormsZeroRootsAndDroppedLeadingZeros)
{
    {
        // x² - 3x + 2 has the roots 2 and 1, and the exact comparison fixes their order too: the
        // larger real root comes first.
        std::vector<double> a { 2, -3, 1 }, r (4);
        EXPECT_EQ (2, polyRootsInPlace (a.data(), r.data(), 2));
        EXPECT_EQ ((std::vector<double> { 2, 0, 1, 0 }), r);
    }
    {
        // For x² + 1 the root with the negative imaginary part comes first.
        std::vector<float> a { 1, 0, 1 }, r (4);
        EXPECT_EQ (2, polyRootsInPlace (a.data(), r.data(), 2));
        EXPECT_EQ ((std::vector<float> { 0, -1, 0, 1 }), r);
    }
    {
        std::vector<double> a { 0, 0, 0, 1 }, r (6, 9.0);
        EXPECT_EQ (3, polyRootsInPlace (a.data(), r.data(), 3));
        EXPECT_EQ ((std::vector<double> (6, 0.0)), r);
    }
    {
        // The two zero leading coefficients reduce the stated degree 3 to 1, leaving 2 + x with
        // the root -2. Only one root is reported and the remaining slots keep their nines.
        std::vector<float> a { 2, 1, 0, 0 }, r (6, 9.0f);
        EXPECT_EQ (1, polyRootsInPlace (a.data(), r.data(), 3));
        EXPECT_EQ ((std::vector<float> { -2, 0, 9, 9, 9, 9 }), r);
    }
    // Neither the constant 3 nor the all-zero quadratic yields roots: the count is 0 and the
    // output is not written.
    for (int n : { 0, 2 })
    {
        std::vector<double> a (static_cast<size_t> (n) + 1, 0.0), r (4, 9.0);
        a[0] = n == 0 ? 3.0 : 0.0;
        EXPECT_EQ (0, polyRootsInPlace (a.data(), r.data(), n));
        EXPECT_EQ ((std::vector<double> (4, 9.0)), r);
    }
    {
        // (x² + 1)(x² + 2x + 5)(x − 0.5): two pairs and one real root, with a zero root on top.
        std::vector<double> a { 0, -2.5, 4, -1, 5, 1.5, 1 }, r (12);
        ASSERT_EQ (6, polyRootsInPlace (a.data(), r.data(), 6));
        const Roots found = asRoots (r, 6);
        // The zero constant term means x divides the polynomial. That root is reported first and
        // is exactly 0, not an approximation.
        EXPECT_EQ (std::complex<double> (0, 0), found[0]);
        expectPairsAdjacent (found);
        EXPECT_LT (largestMismatch (found, { { 0, 0 }, { 0, 1 }, { 0, -1 }, { -1, 2 }, { -1, -2 }, { 0.5, 0 } }), 1e-9);
    }
}

TEST (PolynomialRoots, RootsOnOrNearTheImaginaryAxisAreFound)
{
    // The stop test nudges the larger part of the iterate: a nudge of the real part alone
    // vanishes on the imaginary axis, and (x² + 1)(x − 2) would exhaust its budget there.
    struct Case
    {
        std::vector<double> a;
        Roots expected;
    };
    // The roots of x⁴ + 1 are ±s ± si with s = √½, none of them on an axis.
    const double s = std::sqrt (0.5);
    // In order: (x² + 1)(x - 2), x⁴ - 1, (x² + 1)(x² + 4), x⁴ + 1 and (x² + 1)(x + 1e-6). The
    // empty list on the last one tells the loop below to take its roots from GSL.
    const std::vector<Case> cases {
        { { -2, 1, -2, 1 }, { { 0, 1 }, { 0, -1 }, { 2, 0 } } },
        { { -1, 0, 0, 0, 1 }, { { 1, 0 }, { -1, 0 }, { 0, 1 }, { 0, -1 } } },
        { { 4, 0, 5, 0, 1 }, { { 0, 1 }, { 0, -1 }, { 0, 2 }, { 0, -2 } } },
        { { 1, 0, 0, 0, 1 }, { { s, s }, { s, -s }, { -s, s }, { -s, -s } } },
        { { 1e-6, 1, 1e-6, 1 }, {} },
    };

    for (size_t c = 0; c < cases.size(); ++c)
    {
        const int n = static_cast<int> (cases[c].a.size()) - 1;
        const Roots expected = cases[c].expected.empty() ? gslRoots (cases[c].a) : cases[c].expected;

        // Restarts draw random numbers, so repeated runs can take different paths; success on one
        // of them would prove little.
        for (int run = 0; run < 10; ++run)
        {
            auto a = cases[c].a;
            std::vector<double> roots (static_cast<size_t> (2 * n));
            ASSERT_EQ (n, polyRootsInPlace (a.data(), roots.data(), n)) << c;
            EXPECT_LT (largestMismatch (asRoots (roots, n), expected), 1e-7) << c;

            std::vector<float> af (cases[c].a.begin(), cases[c].a.end()), floatRoots (static_cast<size_t> (2 * n));
            ASSERT_EQ (n, polyRootsInPlace (af.data(), floatRoots.data(), n)) << c;
            EXPECT_LT (largestMismatch (asRoots (floatRoots, n), expected), 1e-3) << c;
        }
    }
}

TEST (PolynomialRoots, RestartPointsLieInTheUnitInterval)
{
    // The restart draw must be 0..32767 on every platform: glibc's rand() reaches 2^31 − 1, which
    // would throw restarts tens of thousands of units away from the roots.
    int largest = 0;

    for (int i = 0; i < 20000; ++i)
    {
        const int r = platformRandom15Bit();
        ASSERT_GE (r, 0);
        ASSERT_LE (r, 32767);
        largest = std::max (largest, r);
    }

    // Guards the other end of the range: a generator with a much smaller maximum would satisfy the
    // two bounds above. For uniform draws, about 2.3% exceed 32000, so missing them 20000 times is
    // practically impossible.
    EXPECT_GT (largest, 32000);

    // x³ + 1 stalls at the start point 0 (p′ = p″ = 0), so every solution starts from a restart.
    for (int run = 0; run < 50; ++run)
    {
        std::vector<float> a { 1, 0, 0, 1 }, r (6);
        ASSERT_EQ (3, polyRootsInPlace (a.data(), r.data(), 3));
        EXPECT_LT (
            largestMismatch (asRoots (r, 3), { { -1, 0 }, { 0.5, std::sqrt (0.75) }, { 0.5, -std::sqrt (0.75) } }),
            1e-5);
    }
}

TEST (PolynomialRoots, FailedSearchesReportAndNeverLeaveGarbage)
{
    // A NaN coefficient can never meet a convergence test, so the search has to give up and say
    // so.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<double> a { 1, nan, 2, 3, 4, 1 };

    auto work = a;
    std::vector<double> found (10, 9.0);
    // Failure is -1, distinct from the 0 that a polynomial without roots returns.
    EXPECT_EQ (-1, polyRootsInPlace (work.data(), found.data(), 5));

    std::vector<float> af (a.begin(), a.end()), floatRoots (10, 9.0f);
    EXPECT_EQ (-1, polyRoots (af.data(), floatRoots.data(), 5));

    // The double-coefficient form still reports all ten floats; the places the search never
    // reached hold 0, not whatever the scratch memory held.
    std::vector<float> roots (10, 9.0f);
    // The return value is 10 even though the search failed, so callers of this form cannot detect
    // failure from it.
    EXPECT_EQ (10, polyRoots (a.data(), roots.data(), 5));
    EXPECT_EQ (std::vector<float> (10, 0.0f), roots);

    EXPECT_EQ (0, polyRoots (a.data(), roots.data(), 0));
}

TEST (PolynomialRoots, FromRootsBuildsTheMonicPolynomial)
{
    {
        // The roots 1 and -1 give (x - 1)(x + 1) = x² - 1. Two roots need three coefficients in
        // each of the output arrays.
        const float roots[] { 1, 0, -1, 0 };
        double re[3], im[3];
        polyFromRoots (re, im, roots, 2);
        EXPECT_EQ ((std::vector<double> { -1, 0, 1 }), std::vector<double> (re, re + 3));
        EXPECT_EQ ((std::vector<double> { 0, 0, 0 }), std::vector<double> (im, im + 3));
    }
    {
        // A lone root i gives x - i, whose constant term is purely imaginary. No conjugate partner
        // is required, which is why the imaginary parts have an array of their own.
        const float roots[] { 0, 1 };
        double re[2], im[2];
        polyFromRoots (re, im, roots, 1);
        EXPECT_EQ ((std::vector<double> { 0, 1 }), std::vector<double> (re, re + 2));
        EXPECT_EQ ((std::vector<double> { -1, 0 }), std::vector<double> (im, im + 2));
    }
    {
        // Round trip through the finder.
        const std::vector<double> a { -0.3, 0.2, 1.7, -0.9, 0.4, 1.0 };
        // The leading coefficient of a is 1, which the comparison needs because the rebuilt
        // polynomial is monic; any other scale would be lost on the way.
        std::vector<float> roots (10);
        polyRoots (a.data(), roots.data(), 5);
        std::vector<double> re (6), im (6);
        polyFromRoots (re.data(), im.data(), roots.data(), 5);

        for (size_t k = 0; k < a.size(); ++k)
        {
            // The roots pass through float between the two calls, so the coefficients return only
            // to about float accuracy.
            EXPECT_NEAR (a[k], re[k], 1e-5);
            // Conjugate pairs cancel each other's imaginary parts, so a real polynomial must come
            // back real.
            EXPECT_NEAR (0.0, im[k], 1e-5);
        }
    }
}
