#pragma once

/**
    Least-squares fitters over float sample arrays, both solved through their normal equations:
    a multiple linear regression with an intercept (R², a penalised log-variance gain, optional
    standard errors and F-test, and a reusable normal matrix), and a weighted polynomial detrend.
    Both overwrite the response with the residuals.

    Re-entrant; working arrays are allocated per call. When they cannot be allocated, the
    coefficients are zero and the response is left as it was.
*/

/** R² of the fit and its log-variance gain penalised by 2·(k + 1)/n. */
struct RegressionResult
{
    float rSquared;
    float logVarianceGain;
};

/** Fits y ≈ c[0] + Σ c[j]·row[j − 1] over n samples of k predictor rows (row-major: row j starts
    at predictors[j·n]) and overwrites y with the residuals. coefficients receives k + 1 values,
    intercept first; all zero when the normal matrix is singular. Optional outputs (null to skip):
    fTest {p-value, F} for the regression against the intercept alone; standardErrors (k + 1);
    gramCache ((k + 1)² floats): used as the normal matrix when its first element is above 0,
    otherwise filled with the matrix built here (set its first element to 0 to force a rebuild).
*/
RegressionResult statsLinearRegression (float* coefficients,
                                        const float* predictors,
                                        float* y,
                                        int n,
                                        int k,
                                        float* fTest,
                                        float* standardErrors,
                                        float* gramCache) noexcept;

/** Fits a polynomial of the given degree in x to y with optional weights (null for 1) by least
    squares on abscissae scaled into [−1, 1], writes its degree + 1 coefficients in ascending
    powers of x itself and subtracts it from y. A singular system gives zero coefficients. When
    every x is 0 only the constant term can be fitted: the weighted mean of y; n < 1 gives zero
    coefficients.
*/
void statsPolynomialDetrend (float* coefficients,
                             int degree,
                             int n,
                             const float* x,
                             float* y,
                             const float* weights) noexcept;
