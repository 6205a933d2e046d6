/*
 * Fits float samples by forming normal equations in float and handing them to matrixSolve, where
 * an exactly zero determinant means no fit and zero coefficients. The regression builds its matrix
 * and right-hand side first, solves, and only then turns y into residuals. It compares the
 * variance of y before and after that step, and the ratio t drives R², the gain and the F-test.
 * The detrend solves in scaled abscissae, converts the coefficients back to x and subtracts the
 * polynomial. Both need y intact until their sums are taken.
 */
#include "toolkit/numerics/Regression.h"

#include "toolkit/numerics/DenseMatrix.h"
#include "toolkit/numerics/DescriptiveStatistics.h"
#include "toolkit/numerics/GammaFunctions.h"
#include "toolkit/numerics/PolynomialArithmetic.h"
#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    // Serves as the floor for the variance ratio and the F denominator, and as the limit at or
    // below which a response counts as constant.
    constexpr float smallestNormal = 1.1754943508222875e-38f;
    constexpr float largestFloat = std::numeric_limits<float>::max();

    /** A determinant that lets the solution stand: anything but exactly 0 (NaN included). */
    bool solved (float determinant) noexcept { return ! (determinant == 0.0f); }

    // Accepting null lets callers pass the optional standardErrors without a test of their own.
    void fillZeros (float* values, int count) noexcept
    {
        if (values != nullptr)
            std::fill (values, values + count, 0.0f);
    }

    /** {p, F} of the regression against the intercept alone, from t = residual/response variance. */
    void regressionFTest (float* fTest, float t, int n, int k) noexcept
    {
        // With no predictors or no residual degrees of freedom the F ratio cannot be formed, so a
        // fixed pair is returned.
        if (k <= 0 || n <= k + 1)
        {
            fTest[0] = 0.0f;
            fTest[1] = largestFloat;
            return;
        }

        const float df1 = static_cast<float> (k), df2 = static_cast<float> (n - k - 1);

        if (n <= 999999)
        {
            // The p-value is the upper F tail, written as an incomplete beta in t. With t = 0.25,
            // n = 22 and k = 1, df2 is 20 and F is 0.75 * 20 / 0.25 = 60.
            fTest[0] = incompleteBeta (t, df2 / 2.0f, df1 / 2.0f);
            // The floor on the denominator holds F to about 8.5e37, still a finite float, when t
            // is 0.
            fTest[1] = (1.0f - t) * df2 / std::max (t * df1, df2 * smallestNormal);
            return;
        }

        // The lower limit on t takes the place of a floor on the denominator below. A smaller or
        // NaN t falls through to the fixed pair at the end.
        if (t > 1e-6f)
        {
            // Chi-square approximation of the F distribution for very many observations.
            const float f = (1.0f - t) * df2 / (t * df1);
            const float a = df1 / 2.0f;
            // chi is a * f times a correction that tends to 1 as df2 grows. It uses a, half of
            // df1, because the incomplete gamma function takes half the chi-square value.
            const float chi = a * f * (df1 * f * 0.16666667f + a + df2 - 1.0f) / (df1 * 0.6666667f * f + df2);
            fTest[0] = 1.0f - incompleteGammaP (a, chi);
            fTest[1] = f;
            return;
        }

        fTest[0] = 0.0f;
        fTest[1] = largestFloat;
    }
}

RegressionResult statsLinearRegression (float* coefficients,
                                        const float* predictors,
                                        float* y,
                                        int n,
                                        int k,
                                        float* fTest,
                                        float* standardErrors,
                                        float* gramCache) noexcept
{
    if (k < 0)
        return { 0.0f, 0.0f };

    const int size = k + 1;
    const auto count = static_cast<std::size_t> (size);
    auto gram = allocateScratch<float> (count * count);
    auto rhs = allocateScratch<float> (count);
    // Zeroed because only the diagonal is set later to make the identity matrix.
    auto inverse = standardErrors != nullptr ? allocateScratch<float> (count * count, true) : nullptr;
    // This exit comes before y, fTest and gramCache are touched, so they keep what the caller put
    // there.
    if (gram == nullptr || rhs == nullptr || (standardErrors != nullptr && inverse == nullptr))
    {
        fillZeros (coefficients, size);
        fillZeros (standardErrors, size);
        return { 0.0f, 0.0f };
    }

    // Rows count from 0 while coefficient 0 is the intercept, so coefficient j belongs to row (j -
    // 1). The product is formed in size_t so that large inputs do not overflow int.
    const auto row = [&] (int j) { return predictors + static_cast<std::size_t> (j) * static_cast<std::size_t> (n); };
    float* G = gram.get();
    float* b = rhs.get();

    // A reused matrix must come from the same predictors, n and k, since only its first element is
    // looked at. That element is the sample count, so a matrix built from samples passes the test.
    // Only y may differ between such calls.
    if (gramCache != nullptr && gramCache[0] > 0.0f)
    {
        std::memcpy (G, gramCache, sizeof (float) * count * count);
    }
    else
    {
        // The intercept acts as a row of ones: its product with itself is n and with a predictor
        // the predictor's sum. One row {1, 2, 3} gives the matrix {3, 6, 6, 14}.
        G[0] = static_cast<float> (n);
        for (int i = 1; i < size; ++i)
        {
            G[i] = G[i * size] = vectorSum (row (i - 1), n);
            G[i * size + i] = vectorSumOfSquares (row (i - 1), n);
            for (int j = i + 1; j < size; ++j)
                G[i * size + j] = G[j * size + i] = vectorDot (row (i - 1), row (j - 1), n);
        }
        // Saved before G goes to matrixSolve, so the cache holds the matrix as built whatever the
        // solver does to G.
        if (gramCache != nullptr)
            std::memcpy (gramCache, G, sizeof (float) * count * count);
    }

    b[0] = vectorSum (y, n);
    for (int j = 1; j < size; ++j)
        b[j] = vectorDot (row (j - 1), y, n);

    if (standardErrors != nullptr)
    {
        // Solving against the identity leaves the inverse in I. Its diagonal is needed for the
        // standard errors, and its product with b gives the coefficients without a second solve.
        float* I = inverse.get();
        for (int j = 0; j < size; ++j)
            I[j * size + j] = 1.0f;

        if (solved (matrixSolve (I, G, size, size)))
        {
            // standardErrors holds the bare diagonal of the inverse until the residual variance is
            // known.
            for (int j = 0; j < size; ++j)
                standardErrors[j] = I[j * size + j];
            matrixVectorMultiply (coefficients, I, b, size, size);
        }
        else
        {
            fillZeros (standardErrors, size);
            fillZeros (coefficients, size);
        }
    }
    else if (solved (matrixSolve (b, G, size, 1)))
    {
        std::memcpy (coefficients, b, sizeof (float) * count);
    }
    else
    {
        fillZeros (coefficients, size);
    }

    // Must be taken before the loops below overwrite y.
    const float responseVariance = statsVariance (y, n);

    for (int i = 0; i < n; ++i)
        y[i] -= coefficients[0];
    for (int j = 1; j < size; ++j)
    {
        const float* r = row (j - 1);
        const float c = -coefficients[j];
        for (int i = 0; i < n; ++i)
            y[i] += c * r[i];
    }

    const float residualVariance = statsVariance (y, n);

    RegressionResult result;
    float t;
    if (responseVariance > smallestNormal)
    {
        // The floor keeps the logarithm finite for a perfect fit. With variances 4 and 1, t is
        // 0.25 and R² is 0.75; for size 2 and n = 20 the gain is 1.386 - 0.2 = 1.186.
        t = std::max (residualVariance / responseVariance, smallestNormal);
        result.rSquared = 1.0f - t;
        result.logVarianceGain = -std::log (t) - 2.0f * static_cast<float> (size) / static_cast<float> (n);
    }
    else
    {
        // A constant response has no variance to divide by, so it counts as fully explained, and
        // the gain is given without the size penalty.
        t = 0.0f;
        result.rSquared = 1.0f;
        result.logVarianceGain = 87.3365478515625f; // −log of the smallest normal float
    }

    if (standardErrors != nullptr)
    {
        if (n - size <= 0)
        {
            fillZeros (standardErrors, size);
        }
        else
        {
            // Moves the variance from n - 1 to n - size degrees of freedom. With n = 12, size 2
            // and variance 2 this is 11 / 10 * 2 = 2.2. The branch above keeps the divisor
            // positive.
            const float s2 = static_cast<float> (n - 1) / static_cast<float> (n - size) * residualVariance;
            for (int j = 0; j < size; ++j)
                standardErrors[j] = std::sqrt (standardErrors[j] * s2);
        }
    }

    if (fTest != nullptr)
        regressionFTest (fTest, t, n, k);

    return result;
}

void statsPolynomialDetrend (float* coefficients,
                             int degree,
                             int n,
                             const float* x,
                             float* y,
                             const float* weights) noexcept
{
    if (degree < 0)
        return;

    const int size = degree + 1;
    // Cleared first so that each later early return leaves zeros, and so that powers above the
    // fitted ones stay zero.
    fillZeros (coefficients, size);
    if (n < 1)
        return;

    // Scale the abscissae into [−1, 1]. With every x at 0 nothing but the constant can be fitted.
    const float xmax = std::fabs (x[vectorArgFarthest (x, 0.0f, n)]);
    // An infinite or NaN xmax fails this test too and leaves a constant fit. Scaling keeps the
    // power sums comparable: with x up to 1000 and degree 3, x^6 would reach 1e18 beside entries
    // near 1.
    const bool scalable = xmax > 0.0f && xmax <= largestFloat;
    const int fitted = scalable ? size : 1;
    const float s = scalable ? 1.0f / xmax : 1.0f;

    const auto count = static_cast<std::size_t> (n);
    auto scaled = allocateScratch<float> (count);
    auto working = allocateScratch<float> (count);
    // The highest index used is 2 * (fitted - 1), so a quadratic needs 5 sums for its 9 matrix
    // entries.
    auto sums = allocateScratch<float> (static_cast<std::size_t> (2 * fitted - 1));
    auto hankel = allocateScratch<float> (static_cast<std::size_t> (fitted * fitted));
    if (scaled == nullptr || working == nullptr || sums == nullptr || hankel == nullptr)
        return;

    float* u = scaled.get();
    float* w = working.get();
    for (int i = 0; i < n; ++i)
    {
        u[i] = x[i] * s;
        w[i] = weights != nullptr ? weights[i] : 1.0f;
    }

    // sums[j] = Σ w·u^j for j = 0..2·degree; coefficients[j] = Σ w·u^j·y for j = 0..degree.
    for (int j = 0; j < 2 * fitted - 1; ++j)
    {
        // On pass j, w holds the weight times u^j, so both sums must be read before w is
        // multiplied on to the next power.
        sums[j] = vectorSum (w, n);
        if (j < fitted)
            coefficients[j] = vectorDot (w, y, n);
        for (int i = 0; i < n; ++i)
            w[i] *= u[i];
    }

    for (int r = 0; r < fitted; ++r)
        for (int j = 0; j < fitted; ++j)
            hankel[r * fitted + j] = sums[r + j];

    if (! solved (matrixSolve (coefficients, hankel.get(), fitted, 1)))
    {
        fillZeros (coefficients, size);
        return;
    }

    // Multiplies coefficient j by s^j to go from u back to x: with xmax = 10, a slope of 5 in u
    // becomes 0.5 in x.
    polyScaleArgument (coefficients, s, degree);

    for (int i = 0; i < n; ++i)
    {
        // Horner's rule from the top power, on the unscaled x because the coefficients have just
        // been converted.
        float p = coefficients[degree];
        for (int j = degree - 1; j >= 0; --j)
            p = p * x[i] + coefficients[j];
        y[i] -= p;
    }
}
