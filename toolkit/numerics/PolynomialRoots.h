#pragma once

/**
    All complex roots of a real polynomial (Laguerre's method, one root at a time with deflation),
    and the monic polynomial built from a list of complex roots.

    Coefficients are in ascending powers (a[k] multiplies x^k, a degree-n polynomial has n + 1 of
    them). Roots are interleaved pairs (re, im), root j at places 2j and 2j + 1; the two members of
    a conjugate pair are written next to each other.

    The finder restarts a misbehaving iteration from a random point in [−1, 1], drawn from the
    platform's rand(); it keeps no other state, so any thread may call it, but repeated calls on
    one polynomial may take different paths to the same roots. polyRoots allocates scratch space
    for the duration of the call.
*/

/** Finds the roots of the degree-n polynomial a (destroyed: it is the deflation workspace) and
    writes them to roots (2n values). Exactly zero leading coefficients are dropped first and
    exactly zero low coefficients give roots (0, 0); the last one or two roots come in closed form.
    Returns the effective degree (n less the dropped leading zeros; 0 for a negative n), or −1 when
    the step budget (20·n Laguerre steps for float, 40·n for double) runs out, with the roots found
    so far in place and the rest of the array unwritten.
*/
int polyRootsInPlace (float* a, float* roots, int n);
int polyRootsInPlace (double* a, double* roots, int n);

/** Runs polyRootsInPlace on a copy of the n + 1 coefficients and returns its result (−1 also
    when no scratch space can be had).
*/
int polyRoots (const float* a, float* roots, int n);

/** Runs the double polyRootsInPlace on a copy of the n + 1 coefficients and writes all 2n roots
    rounded to float. Places a failed search did not reach hold 0. Returns 2n, the number of
    floats written, whatever the search gave (0 for n <= 0).
*/
int polyRoots (const double* a, float* roots, int n);

/** re[0..count] and im[0..count] receive the coefficients, in ascending powers, of the monic
    polynomial Π (x − r_i) over the count complex roots r_i = (roots[2i], roots[2i + 1]), computed
    in double. A negative count writes nothing.
*/
void polyFromRoots (double* re, double* im, const float* roots, int count);
