/*
 * Checks least-squares fitting two ways: a general linear regression is compared with GSL's
 * multifit on generated noisy data, and polynomial detrending is run on polynomials whose
 * coefficients are known. Both routines can overwrite the response with residuals, so the tests
 * copy it wherever the original is needed again. The regression tests also cover a caller-owned
 * cache of the normal matrix, whose first element decides between reuse and rebuild, and inputs
 * that have no ordinary solution.
 */
#include "toolkit/numerics/Regression.h"

#include <gsl/gsl_cdf.h>
#include <gsl/gsl_multifit.h>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace
{
    constexpr float largestRegressionFloat = std::numeric_limits<float>::max();

    /** n samples of k predictor rows and a response with known coefficients plus noise. */
    struct RegressionData
    {
        RegressionData (int samples, int rows, float noise)
            : n (samples), k (rows), predictors (static_cast<size_t> (n * k)), y (static_cast<size_t> (n))
        {
            // A fixed seed gives the same data on each run with a given standard library.
            // Predictors are drawn before the noise, so reordering the draws changes the data.
            std::mt19937 random (37);
            std::normal_distribution<float> normal (0.0f, 1.0f);
            for (auto& p : predictors)
                p = normal (random);
            for (int i = 0; i < n; ++i)
            {
                // The true intercept is 1.5 and the slope of row j is 0.5j − 1, so three rows have
                // slopes −1, −0.5 and 0; the third has no real effect on the response.
                float value = 1.5f;
                for (int j = 0; j < k; ++j)
                    value += (0.5f * static_cast<float> (j) - 1.0f) * predictors[static_cast<size_t> (j * n + i)];
                y[static_cast<size_t> (i)] = value + noise * normal (random);
            }
        }

        // Must stay ahead of the vectors: members are initialised in declaration order, and the
        // vector sizes are computed from n and k.
        int n, k;
        std::vector<float> predictors, y;
    };
}

TEST (LinearRegression, MatchesGslMultifitWithStandardErrorsAndFTest)
{
    RegressionData d (60, 3, 0.8f);
    const int p = d.k + 1;

    gsl_matrix* X = gsl_matrix_alloc (static_cast<size_t> (d.n), static_cast<size_t> (p));
    gsl_vector* Y = gsl_vector_alloc (static_cast<size_t> (d.n));
    gsl_vector* c = gsl_vector_alloc (static_cast<size_t> (p));
    gsl_matrix* cov = gsl_matrix_alloc (static_cast<size_t> (p), static_cast<size_t> (p));
    for (int i = 0; i < d.n; ++i)
    {
        // The column of ones carries the intercept, which puts it at coefficient 0 and shifts
        // predictor row j to column j + 1.
        gsl_matrix_set (X, static_cast<size_t> (i), 0, 1.0);
        for (int j = 0; j < d.k; ++j)
            gsl_matrix_set (X,
                            static_cast<size_t> (i),
                            static_cast<size_t> (j + 1),
                            d.predictors[static_cast<size_t> (j * d.n + i)]);
        gsl_vector_set (Y, static_cast<size_t> (i), d.y[static_cast<size_t> (i)]);
    }
    // GSL returns the residual sum of squares here and scales the covariance by the scatter of the
    // residuals, so its diagonal holds squared standard errors.
    double chiSquare = 0.0;
    auto* work = gsl_multifit_linear_alloc (static_cast<size_t> (d.n), static_cast<size_t> (p));
    gsl_multifit_linear (X, Y, c, cov, &chiSquare, work);
    gsl_multifit_linear_free (work);

    double total = 0.0, mean = 0.0;
    for (const float v : d.y)
        mean += v / d.n;
    for (const float v : d.y)
        total += (v - mean) * (v - mean);
    const double rSquared = 1.0 - chiSquare / total;
    // Explained variation per predictor over residual variation per remaining degree of freedom:
    // with 60 samples and 4 coefficients the divisors are 3 and 56.
    const double f = (total - chiSquare) / d.k / (chiSquare / (d.n - p));

    // The matrix starts zeroed, and a 0 in its first element asks the regression to fill the cache
    // rather than read it.
    std::vector<float> coefficients (static_cast<size_t> (p)), errors (static_cast<size_t> (p)),
        gram (static_cast<size_t> (p * p), 0.0f);
    float fTest[2];
    auto residuals = d.y;
    const auto result = statsLinearRegression (coefficients.data(),
                                               d.predictors.data(),
                                               residuals.data(),
                                               d.n,
                                               d.k,
                                               fTest,
                                               errors.data(),
                                               gram.data());

    for (int j = 0; j < p; ++j)
    {
        EXPECT_NEAR (gsl_vector_get (c, static_cast<size_t> (j)), coefficients[static_cast<size_t> (j)], 2e-5) << j;
        EXPECT_NEAR (std::sqrt (gsl_matrix_get (cov, static_cast<size_t> (j), static_cast<size_t> (j))),
                     errors[static_cast<size_t> (j)],
                     2e-5)
            << j;
    }
    for (int i = 0; i < d.n; ++i)
    {
        double fit = gsl_vector_get (c, 0);
        for (int j = 0; j < d.k; ++j)
            fit += gsl_vector_get (c, static_cast<size_t> (j + 1)) * d.predictors[static_cast<size_t> (j * d.n + i)];
        EXPECT_NEAR (d.y[static_cast<size_t> (i)] - fit, residuals[static_cast<size_t> (i)], 1e-4) << i;
    }

    EXPECT_NEAR (rSquared, result.rSquared, 2e-6);
    // The gain is −ln(1 − R²) less a charge of 2 per coefficient over n; here that charge is 2 · 4
    // / 60 ≈ 0.133.
    EXPECT_NEAR (-std::log (1.0 - rSquared) - 2.0 * p / d.n, result.logVarianceGain, 2e-5);
    EXPECT_NEAR (f, fTest[1], 2e-5 * f);
    EXPECT_NEAR (gsl_cdf_fdist_Q (f, d.k, d.n - p), fTest[0], 1e-6 + 1e-4 * fTest[0]);
    // The intercept's ones multiplied with themselves sum to the sample count, 60, so a filled
    // cache has a nonzero first element.
    EXPECT_EQ (static_cast<float> (d.n), gram[0]);

    // The cache, once filled, stands in for the predictors' normal matrix.
    std::vector<float> again (static_cast<size_t> (p));
    auto second = d.y;
    statsLinearRegression (again.data(), d.predictors.data(), second.data(), d.n, d.k, nullptr, nullptr, gram.data());
    for (int j = 0; j < p; ++j)
        EXPECT_NEAR (coefficients[static_cast<size_t> (j)], again[static_cast<size_t> (j)], 1e-6f) << j;

    auto stale = gram;
    // Index p + 1 = 5 is the second diagonal entry of the 4 × 4 matrix, the sum of squares of
    // predictor row 0, so scaling it must shift coefficient 1.
    stale[static_cast<size_t> (p + 1)] *= 4.0f; // a cache used as it stands...
    auto third = d.y;
    statsLinearRegression (again.data(), d.predictors.data(), third.data(), d.n, d.k, nullptr, nullptr, stale.data());
    EXPECT_GT (std::fabs (again[1] - coefficients[1]), 1e-3f);
    stale[0] = 0.0f; // ...until its first element asks for a rebuild
    // The previous call worked on this vector in place, so the response has to be restored before
    // refitting.
    third = d.y;
    statsLinearRegression (again.data(), d.predictors.data(), third.data(), d.n, d.k, nullptr, nullptr, stale.data());
    EXPECT_NEAR (coefficients[1], again[1], 1e-6f);
    EXPECT_EQ (gram, stale);

    gsl_matrix_free (X);
    gsl_vector_free (Y);
    gsl_vector_free (c);
    gsl_matrix_free (cov);
}

TEST (LinearRegression, DegenerateFitsGiveTheirFixedValues)
{
    // k = 0: the mean.
    std::vector<float> y { 1.0f, 2.0f, 4.0f, 5.0f };
    float intercept = 0.0f, fTest[2] {};
    // With no rows the predictor pointer may be null. The mean of 1, 2, 4, 5 is 12 / 4 = 3, and y
    // becomes −2, −1, 1, 2.
    auto result = statsLinearRegression (&intercept, nullptr, y.data(), 4, 0, fTest, nullptr, nullptr);
    EXPECT_FLOAT_EQ (3.0f, intercept);
    EXPECT_EQ ((std::vector<float> { -2.0f, -1.0f, 1.0f, 2.0f }), y);
    EXPECT_NEAR (0.0f, result.rSquared, 1e-6f);
    EXPECT_EQ (0.0f, fTest[0]);
    EXPECT_EQ (largestRegressionFloat, fTest[1]);

    // An exact linear response.
    RegressionData exact (20, 2, 0.0f);
    float coefficients[3], errors[3];
    result =
        statsLinearRegression (coefficients, exact.predictors.data(), exact.y.data(), 20, 2, fTest, errors, nullptr);
    EXPECT_NEAR (1.0f, result.rSquared, 1e-6f);
    EXPECT_LT (fTest[0], 1e-6f);
    for (const float r : exact.y)
        EXPECT_NEAR (0.0f, r, 1e-5f);

    // A constant response.
    std::vector<float> constant (20, 3.0f);
    result = statsLinearRegression (coefficients,
                                    exact.predictors.data(),
                                    constant.data(),
                                    20,
                                    2,
                                    nullptr,
                                    nullptr,
                                    nullptr);
    // With no variation about the mean, R² would be 0 / 0, so fixed results are expected exactly.
    EXPECT_EQ (1.0f, result.rSquared);
    EXPECT_EQ (87.3365478515625f, result.logVarianceGain);

    // Two identical predictor rows (small integers, so every sum is exact): a singular normal matrix.
    RegressionData twins (16, 2, 0.3f);
    for (int i = 0; i < 16; ++i)
        twins.predictors[static_cast<size_t> (i)] = twins.predictors[static_cast<size_t> (i + 16)] =
            static_cast<float> ((i * 7) % 5 - 2);
    auto response = twins.y;
    statsLinearRegression (coefficients, twins.predictors.data(), response.data(), 16, 2, fTest, errors, nullptr);
    for (int j = 0; j < 3; ++j)
    {
        // A singular system is reported by zero coefficients and errors, and the response keeps
        // its values instead of becoming residuals.
        EXPECT_EQ (0.0f, coefficients[j]);
        EXPECT_EQ (0.0f, errors[j]);
    }
    EXPECT_EQ (twins.y, response);
}

TEST (PolynomialDetrend, RemovesTheFittedPolynomial)
{
    std::vector<float> x, y, weights;
    for (int i = 0; i < 21; ++i)
    {
        x.push_back (-4.0f + 0.5f * static_cast<float> (i));
        y.push_back (2.0f + 3.0f * x.back());
        weights.push_back (i % 5 == 0 ? 0.0f : 1.0f);
    }
    // x is −1.5 here, so y goes from −2.5 to 37.5, and subtracting the fitted line must leave the
    // whole 40.
    y[5] += 40.0f; // weight 0: no influence on the fit, still detrended

    float c[2];
    statsPolynomialDetrend (c, 1, 21, x.data(), y.data(), weights.data());
    EXPECT_NEAR (2.0f, c[0], 1e-5f);
    EXPECT_NEAR (3.0f, c[1], 1e-5f);
    for (int i = 0; i < 21; ++i)
        EXPECT_NEAR (i == 5 ? 40.0f : 0.0f, y[static_cast<size_t> (i)], 2e-5f) << i;

    // A cubic without weights.
    std::vector<float> cubic;
    for (const float v : x)
        cubic.push_back (1.0f - 0.5f * v + 0.25f * v * v - 0.125f * v * v * v);
    float d[4];
    statsPolynomialDetrend (d, 3, 21, x.data(), cubic.data(), nullptr);
    const float expected[] { 1.0f, -0.5f, 0.25f, -0.125f };
    for (int j = 0; j < 4; ++j)
        EXPECT_NEAR (expected[j], d[j], 2e-5f) << j;
}

TEST (PolynomialDetrend, AllZeroAbscissaeFitTheMean)
{
    const float x[] { 0.0f, 0.0f, 0.0f };
    float y[] { 1.0f, 2.0f, 6.0f };
    // Filled with 9 so that the zeros expected in the higher coefficients must have been written.
    // Powers of zero carry no information, which leaves just the mean, 9 / 3 = 3.
    float c[3] { 9.0f, 9.0f, 9.0f };
    statsPolynomialDetrend (c, 2, 3, x, y, nullptr);
    EXPECT_FLOAT_EQ (3.0f, c[0]);
    EXPECT_EQ (0.0f, c[1]);
    EXPECT_EQ (0.0f, c[2]);
    EXPECT_FLOAT_EQ (-2.0f, y[0]);
    EXPECT_FLOAT_EQ (3.0f, y[2]);
}
