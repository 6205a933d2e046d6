/*
 * Checks error, gamma, Bessel and inverse hyperbolic functions against tabulated reference values,
 * with GSL and the standard library as second opinions. Tolerances are set close to the precision
 * of the type under test and widen where the formula itself loses digits. Alongside the tables,
 * the tests fix exact symmetries, which must hold bit for bit, and the results for arguments
 * outside the domain, which differ from function to function.
 */
#include "toolkit/numerics/BesselFunctions.h"
#include "toolkit/numerics/ErrorFunctions.h"
#include "toolkit/numerics/GammaFunctions.h"

#include "tests/toolkit/numerics/SpecialFunctionReference.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_errno.h>
#include <gsl/gsl_math.h>
#include <gsl/gsl_sf_bessel.h>
#include <gsl/gsl_sf_erf.h>
#include <gsl/gsl_sf_gamma.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace ref = SpecialFunctionReference;

namespace
{
    constexpr float largestFloat = std::numeric_limits<float>::max();

    // Falls back to the absolute error when the exact value is 0, where dividing would give
    // infinity or NaN.
    double relativeError (double value, double exact)
    {
        return exact == 0.0 ? std::fabs (value) : std::fabs (value - exact) / std::fabs (exact);
    }

    // GSL's default error handler aborts the program. An instance disables it for its scope and
    // puts the previous handler back on destruction, so that status codes can be inspected
    // instead.
    struct GslErrorsOff
    {
        GslErrorsOff() : previous (gsl_set_error_handler_off()) {}
        ~GslErrorsOff() { gsl_set_error_handler (previous); }
        gsl_error_handler_t* previous;
    };
}

TEST (ErrorFunction, MatchesMpmathAcrossEverySegment)
{
    for (const auto& p : ref::erf)
    {
        EXPECT_LE (relativeError (errorFunction (p.x), p.value), 4.5e-16) << p.x;
        EXPECT_LE (relativeError (errorFunction (p.x), std::erf (p.x)), 6.7e-16) << p.x; // glibc
        // The float overload is compared only where x survives the round trip through float: 0.5
        // does, 0.1 does not. There it must equal the rounded double result exactly.
        if (static_cast<double> (static_cast<float> (p.x)) == p.x)
            EXPECT_EQ (static_cast<float> (errorFunction (p.x)), errorFunction (static_cast<float> (p.x))) << p.x;
    }
}

TEST (ErrorFunction, KeepsItsStatedValues)
{
    for (const double x : { 1e-3, 0.7, 1.5, 2.19, 2.2, 3.3, 6.2 })
        EXPECT_EQ (-errorFunction (x), errorFunction (-x)) << x;

    // By 6.9 the gap to 1 is far below half a unit in the last place, so the result must be
    // exactly 1.
    for (const double x : { 6.9, 7.0, 30.0, 1e300, std::numeric_limits<double>::infinity() })
        EXPECT_EQ (1.0, errorFunction (x)) << x;

    // NaN comes out as 1 here, unlike normalQuantile and the float logGamma, which pass it on.
    EXPECT_EQ (1.0, errorFunction (std::numeric_limits<double>::quiet_NaN()));
    EXPECT_EQ (0.0, errorFunction (0.0));
    EXPECT_NEAR (0.9980459432428015, errorFunction (2.19), 2e-16);
    EXPECT_NEAR (0.9981371537020182, errorFunction (2.2), 2e-16);
}

TEST (ComplementaryErrorFunction, KeepsFifteenDigitsIntoTheTail)
{
    for (const auto& p : ref::erfc)
    {
        // Relative error is the real demand: at x = 20 the value is near 5e-176, where computing 1
        // − errorFunction (x) would give 0.
        EXPECT_LE (relativeError (complementaryErrorFunction (p.x), p.value), 3e-15) << p.x;
        EXPECT_LE (relativeError (complementaryErrorFunction (p.x), gsl_sf_erfc (p.x)), 4e-15) << p.x;
    }

    EXPECT_NEAR (2.0884875837625e-45, complementaryErrorFunction (10.0), 1e-57);
    EXPECT_NEAR (5.3958656116079e-176, complementaryErrorFunction (20.0), 1e-188);
    for (const double x : { 0.3, 1.7, 4.0 })
        EXPECT_EQ (2.0 - complementaryErrorFunction (x), complementaryErrorFunction (-x)) << x;
    EXPECT_EQ (static_cast<float> (complementaryErrorFunction (1.25)), complementaryErrorFunction (1.25f));
}

TEST (NormalQuantile, FollowsAcklamsApproximationToFloatPrecision)
{
    for (const auto& p : ref::normalQuantile)
    {
        const float q = normalQuantile (static_cast<float> (p.x));
        EXPECT_LE (relativeError (q, p.value), 3e-7) << p.x;
        EXPECT_LE (relativeError (q, gsl_cdf_ugaussian_Pinv (p.x)), 3e-7) << p.x;
    }

    EXPECT_EQ (0.0f, normalQuantile (0.5f));
    EXPECT_NEAR (1.959964f, normalQuantile (0.975f), 2e-6f);
    // Probabilities at or below 0, and at 1, give the largest finite float with the matching sign,
    // not infinity.
    EXPECT_EQ (-largestFloat, normalQuantile (0.0f));
    EXPECT_EQ (-largestFloat, normalQuantile (-3.0f));
    EXPECT_EQ (largestFloat, normalQuantile (1.0f));
    EXPECT_TRUE (std::isnan (normalQuantile (std::numeric_limits<float>::quiet_NaN())));
}

TEST (InverseHyperbolic, StayFiniteAndAccurateForLargeAndNegativeArguments)
{
    // The textbook ln(x + √(x² + 1)) overflows at 1e300 and takes the log of 0 at −1e20, so these
    // arguments rule it out.
    for (const double x : { -1e300, -1e20, -1e4, -3.0, -1e-8, 0.0, 1e-12, 0.5, 2.0, 1e4, 1e20, 1e300 })
    {
        EXPECT_LE (relativeError (arcSinh (x), gsl_asinh (x)), 4e-16) << x;
        // 1e300 does not fit in a float, hence the limit; 1e20 does, though its square does not.
        // The reference is taken at the rounded argument so that the cast is not counted as error.
        if (std::fabs (x) < 1e30)
            EXPECT_LE (relativeError (arcSinh (static_cast<float> (x)), gsl_asinh (static_cast<float> (x))), 2e-7) << x;
        if (x >= 1.0)
        {
            EXPECT_LE (relativeError (arcCosh (x), gsl_acosh (x)), 4e-16) << x;
            if (x < 1e30)
                EXPECT_LE (relativeError (arcCosh (static_cast<float> (x)), gsl_acosh (static_cast<float> (x))), 2e-7)
                    << x;
        }
    }

    for (const double x : { -0.999, -0.3, 1e-9, 0.5, 0.9 })
        EXPECT_LE (relativeError (arcTanh (x), gsl_atanh (x)), 4e-16) << x;

    EXPECT_EQ (std::numeric_limits<float>::infinity(), arcTanh (1.0f));
    EXPECT_EQ (std::numeric_limits<double>::infinity(), arcTanh (1.0));
    EXPECT_TRUE (std::isnan (arcCosh (0.5f)));
    EXPECT_TRUE (std::isnan (arcCosh (-2.0)));
    EXPECT_EQ (-arcSinh (7.5f), arcSinh (-7.5f));
}

TEST (LogGamma, DoubleMatchesMpmathAndIgnoresTheSign)
{
    for (const auto& p : ref::logGamma)
    {
        // A few units in the last place in the fitted ranges; Stirling's form cancels terms of the
        // size of w·log w.
        const double tolerance = 5e-16 * std::max (1.0, std::fabs (p.value)) + (p.x < 0.5 ? 1e-15 : 0.0)
                                 + (p.x >= 8.0 ? 4.5e-16 * p.x * std::log (p.x) : 0.0);
        // At x = 10, for example, the tolerance is 5e-16 · 12.8 + 4.5e-16 · 10 · 2.303 ≈ 1.7e-14.
        EXPECT_NEAR (p.value, logGamma (p.x), tolerance) << p.x;
        // The sign of the argument is dropped, so a negative x gives the value at |x|, not the
        // true log-gamma there.
        EXPECT_NEAR (std::lgamma (p.x), logGamma (-p.x), tolerance + 4e-16 * std::fabs (p.value)) << p.x; // glibc
    }

    EXPECT_EQ (0.0, logGamma (1.0));
    EXPECT_NEAR (0.0, logGamma (2.0), 1e-16);
    EXPECT_EQ (logGamma (3.0), logGamma (-3.0));
    EXPECT_NEAR (std::log (2.0), logGamma (3.0), 2e-16);
}

TEST (LogGamma, FloatAgreesToFloatPrecisionOnBothSidesOfSix)
{
    for (const auto& p : ref::logGamma)
    {
        if (p.x > 1e6 || p.x < 1e-3)
            continue;
        const float x = static_cast<float> (p.x);
        // GSL is asked at the float argument, because the table's value belongs to the unrounded
        // one.
        const double exact = gsl_sf_lngamma (x);
        EXPECT_NEAR (exact, logGamma (x), 1.5e-6 * std::max (1.0, std::fabs (exact))) << x;
        EXPECT_EQ (logGamma (x), logGamma (-x)) << x;
    }

    EXPECT_NEAR (0.28468287f, logGamma (2.5f), 1e-7f);
    EXPECT_NEAR (0.0f, logGamma (1.0f), 1e-7f);
    EXPECT_TRUE (std::isnan (logGamma (std::numeric_limits<float>::quiet_NaN())));
}

TEST (IncompleteGamma, MatchesMpmathInBothBranches)
{
    const GslErrorsOff quiet;
    for (const auto& c : ref::incompleteGammaP)
    {
        const float p = incompleteGammaP (c.a, c.x);
        EXPECT_NEAR (c.value, p, 2e-6 * c.value + 1e-7) << c.a << " " << c.x;
        gsl_sf_result gsl;
        // GSL's value is compared only when it reports success; the table value is checked
        // regardless.
        if (gsl_sf_gamma_inc_P_e (c.a, c.x, &gsl) == GSL_SUCCESS)
            EXPECT_NEAR (gsl.val, p, 2e-6 * gsl.val + 1e-7) << c.a << " " << c.x;
    }

    // With a = 1 the function reduces to 1 − e^−x, which gives a check independent of the table.
    for (const float x : { 0.5f, 1.9f, 2.0f, 6.0f })
        EXPECT_NEAR (1.0 - std::exp (-static_cast<double> (x)), incompleteGammaP (1.0f, x), 2e-7) << x;

    EXPECT_EQ (0.0f, incompleteGammaP (2.0f, 0.0f));
    EXPECT_EQ (0.0f, incompleteGammaP (2.0f, -1.0f));
    // A non-positive a returns −1 and takes precedence over x: in the second case x = 0 would
    // otherwise give 0.
    EXPECT_EQ (-1.0f, incompleteGammaP (0.0f, 1.0f));
    EXPECT_EQ (-1.0f, incompleteGammaP (-2.0f, 0.0f));
}

TEST (IncompleteBeta, MatchesMpmathOnBothSidesOfTheSymmetry)
{
    const GslErrorsOff quiet;
    for (const auto& c : ref::incompleteBeta)
    {
        // The argument order differs: x comes first here and last in GSL.
        const float v = incompleteBeta (c.x, c.a, c.b);
        EXPECT_NEAR (c.value, v, 2e-6 * c.value + 1e-7) << c.x << " " << c.a << " " << c.b;
        gsl_sf_result gsl;
        if (gsl_sf_beta_inc_e (c.a, c.b, c.x, &gsl) == GSL_SUCCESS)
            EXPECT_NEAR (gsl.val, v, 2e-6 * c.value + 1e-7) << c.x << " " << c.a << " " << c.b;
    }

    // Equal parameters make the distribution symmetric about 0.5, so half of it lies below. With
    // both at 1 it is uniform and the result is x itself.
    for (const float a : { 0.3f, 1.0f, 4.0f, 75.0f })
        EXPECT_NEAR (0.5f, incompleteBeta (0.5f, a, a), 2e-7f) << a;
    for (const float x : { 0.1f, 0.5f, 0.9f })
        EXPECT_NEAR (x, incompleteBeta (x, 1.0f, 1.0f), 2e-7f) << x;

    EXPECT_EQ (0.0f, incompleteBeta (0.0f, 2.0f, 3.0f));
    EXPECT_EQ (1.0f, incompleteBeta (1.0f, 2.0f, 3.0f));
    EXPECT_EQ (-1.0f, incompleteBeta (0.0f, 0.0f, 3.0f));
    EXPECT_EQ (-1.0f, incompleteBeta (1.0f, 2.0f, -1.0f));
}

TEST (BesselJ0J1, MatchMpmathAcrossEveryRange)
{
    // At x = 50 this allows 4e-16 + 1e-15 = 1.4e-15.
    const auto tolerance = [] (double x) { return 4e-16 + 2e-17 * std::fabs (x); }; // the phase carries w's rounding
    for (const auto& p : ref::besselJ0)
    {
        EXPECT_NEAR (p.value, besselJ0 (p.x), tolerance (p.x)) << p.x;
        EXPECT_EQ (besselJ0 (p.x), besselJ0 (-p.x)) << p.x;
        EXPECT_NEAR (std::cyl_bessel_j (0.0, p.x), besselJ0 (p.x), 1e-14) << p.x; // libstdc++'s own error is larger
        EXPECT_NEAR (gsl_sf_bessel_J0 (p.x), besselJ0 (p.x), 2 * tolerance (p.x)) << p.x;
    }
    for (const auto& p : ref::besselJ1)
    {
        EXPECT_NEAR (p.value, besselJ1 (p.x), tolerance (p.x)) << p.x;
        EXPECT_EQ (-besselJ1 (p.x), besselJ1 (-p.x)) << p.x;
        EXPECT_NEAR (gsl_sf_bessel_J1 (p.x), besselJ1 (p.x), 2 * tolerance (p.x)) << p.x;
    }

    EXPECT_EQ (1.0, besselJ0 (0.0));
    EXPECT_EQ (0.0, besselJ1 (0.0));
    EXPECT_NEAR (-0.24593576445134835, besselJ0 (10.0), 2e-16);
    EXPECT_NEAR (-0.09751182812517525, besselJ1 (50.0), 1e-15);
    EXPECT_TRUE (std::isnan (besselJ0 (std::numeric_limits<double>::quiet_NaN())));
}

TEST (BesselJn, MatchesMpmathForEveryOrderAndSign)
{
    for (const auto& c : ref::besselJn)
    {
        // The absolute term covers results near or below the smallest positive float, about
        // 1.4e-45, where relative accuracy is lost.
        const double tolerance = 3e-7 * std::fabs (c.value) + 1e-45;
        EXPECT_NEAR (c.value, besselJn (c.x, c.n), tolerance) << c.x << " " << c.n;
        // Negating the order and negating the argument each bring a factor (−1)^n, so odd orders
        // flip sign for either change and not for both together.
        const double parity = (c.n & 1) ? -1.0 : 1.0;
        EXPECT_NEAR (parity * c.value, besselJn (c.x, -c.n), tolerance) << c.x << " " << -c.n;
        EXPECT_NEAR (parity * c.value, besselJn (-c.x, c.n), tolerance) << -c.x << " " << c.n;
        EXPECT_NEAR (c.value, besselJn (-c.x, -c.n), tolerance) << -c.x << " " << -c.n;
    }
}

TEST (BesselJn, NegativeArgumentsBeyondTheOrderStayBesselValues)
{
    // By the signed recurrence these grew past 1: J_n(−x) must be (−1)^n J_n(x).
    for (const float x : { 2.5f, 6.0f, 10.0f, 40.0f })
        for (const int n : { 2, 3, 4, 7 })
        {
            const float value = besselJn (-x, n);
            EXPECT_LE (std::fabs (value), 1.0f) << x << " " << n;
            EXPECT_EQ ((n & 1) ? -besselJn (x, n) : besselJn (x, n), value) << x << " " << n;
            EXPECT_NEAR (std::cyl_bessel_j (static_cast<double> (n), static_cast<double> (x)) * ((n & 1) ? -1 : 1),
                         value,
                         3e-7)
                << x << " " << n;
        }
}

TEST (BesselJn, KeepsItsStatedValues)
{
    EXPECT_NEAR (-0.21660039f, besselJn (-2.5f, 3), 3e-8f);
    EXPECT_NEAR (-0.21660039f, besselJn (2.5f, -3), 3e-8f);
    EXPECT_EQ (static_cast<float> (besselJ0 (3.0)), besselJn (3.0f, 0));
    EXPECT_EQ (static_cast<float> (-besselJ1 (3.0)), besselJn (3.0f, -1));
    for (const int n : { 2, 5, 40 })
        EXPECT_EQ (0.0f, besselJn (0.0f, n)) << n;
    // The leading term (x/2)² / 2! is (5e-21)² / 2 = 1.25e-41, a subnormal float that must not be
    // flushed to 0.
    EXPECT_NEAR (1.25e-41f, besselJn (1e-20f, 2), 1e-44f);
    EXPECT_GT (besselJn (1e-20f, 2), 0.0f);
    EXPECT_NEAR (3.612024e-4f, besselJn (30.0f, 40), 1e-9f);
    // The value is about 0.25^35 / 35! ≈ 8e-62, below the float range, so 0 is the correctly
    // rounded answer.
    EXPECT_EQ (0.0f, besselJn (0.5f, 35));
}
