#pragma once

/**
    Scalar special functions of the normal distribution and the inverse hyperbolic functions:
    erf and erfc in double by fitted polynomials, their float twins through double, and Acklam's
    rational approximation of the standard normal quantile.

    Pure functions: any number of threads may call them at once.
*/

/** asinh(x), accurate for every x: odd in x and finite up to the largest argument. */
float arcSinh (float x) noexcept;
double arcSinh (double x) noexcept;

/** acosh(x) for x ≥ 1, finite up to the largest argument; NaN below 1 (no error reported). */
float arcCosh (float x) noexcept;
double arcCosh (double x) noexcept;

/** atanh(x): +infinity at 1, −infinity at −1, NaN beyond (no error reported). */
float arcTanh (float x) noexcept;
double arcTanh (double x) noexcept;

/** erf(x) to a relative error of about 1e-16; exactly odd, exactly 1 from |x| = 6.9 on, and 1 for
    a NaN argument. The float overload rounds the double result once.
*/
double errorFunction (double x) noexcept;
float errorFunction (float x) noexcept;

/** erfc(x) by one rational-in-t polynomial, about 15 significant digits far into the tail;
    2 − erfc(|x|) for negative x. The float overload computes in double and rounds once.
*/
double complementaryErrorFunction (double x) noexcept;
float complementaryErrorFunction (float x) noexcept;

/** The standard normal quantile Φ⁻¹(p) (Acklam, relative error about 1e-9), computed in double.
    p ≤ 0 gives the negated largest float, p ≥ 1 the largest float, NaN gives NaN.
*/
float normalQuantile (float p) noexcept;
