#pragma once

/**
    Bessel functions of the first kind for real arguments: J0 and J1 in double by fitted
    polynomials and an asymptotic amplitude-and-phase form, and J_n of any integer order in float
    by upward recurrence or by Miller's normalised downward recurrence.

    Pure functions: any number of threads may call them at once.
*/

/** J0(x), even in x, to an absolute error of about 1e-16 (a few 1e-16 far out, where the phase
    argument itself carries that rounding).
*/
double besselJ0 (double x) noexcept;

/** J1(x), odd in x, with the same accuracy as besselJ0. */
double besselJ1 (double x) noexcept;

/** J_n(x) for any integer n and real x, computed in double from the widened x and rounded to
    float; J_−n = (−1)^n J_n and J_n(−x) = (−1)^n J_n(x) hold exactly.
*/
float besselJn (float x, int n) noexcept;
