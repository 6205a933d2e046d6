#pragma once

/**
    The gamma family: log Γ in double (fitted segments and Stirling's series) and in float (its own
    single-precision table), the regularised lower incomplete gamma function P(a, x) and the
    regularised incomplete beta function I_x(a, b). The statistical tests turn their statistics
    into probabilities with the two incomplete functions.

    Pure functions: any number of threads may call them at once.
*/

/** log Γ(|x|): the sign of x is ignored (no reflection), to about 1e-16 relative. */
double logGamma (double x) noexcept;

/** log Γ(|x|) in single precision by its own float table and series; NaN for NaN. */
float logGamma (float x) noexcept;

/** P(a, x) = γ(a, x)/Γ(a) for shape a and x; 0 when x ≤ 0; −1 (outside the range, a failure
    value callers pass on) when a ≤ 0 or the series or continued fraction does not converge.
*/
float incompleteGammaP (float a, float x) noexcept;

/** I_x(a, b); −1 when a ≤ 0 or b ≤ 0 (checked first) or the continued fraction does not
    converge; otherwise 0 for x ≤ 0 and 1 for x ≥ 1.
*/
float incompleteBeta (float x, float a, float b) noexcept;
