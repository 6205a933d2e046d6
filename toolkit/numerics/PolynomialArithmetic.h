#pragma once

/**
    In-place arithmetic on real polynomials held as coefficient arrays in ascending powers: a
    polynomial of degree n is c[0..n], c[k] multiplying x^k.

    Every function exists for float and for double coefficients under one name and computes in
    that precision. The caller sizes the arrays for the result: max(degA, degB) + 1 places for
    polyAdd and polySub, degA + degB + 1 for polyMul, degP·degQ + 1 for polyCompose and n + 1 for
    polyIntegral. The second operand is only read. A negative degree means an empty polynomial:
    polyMul and polyCompose then change nothing, and the one-operand functions write nothing.

    Stateless; only polyCompose allocates (one scratch array, and it leaves p unchanged when that
    cannot be had). Any thread may call them at once on different arrays.
*/

/** a := a + b; the result has degree max(degA, degB). A negative degB leaves a unchanged; a
    negative degA makes a a copy of b.
*/
void polyAdd (float* a, int degA, const float* b, int degB);
void polyAdd (double* a, int degA, const double* b, int degB);

/** a := a − b; the result has degree max(degA, degB). */
void polySub (float* a, int degA, const float* b, int degB);
void polySub (double* a, int degA, const double* b, int degB);

/** p[k] := p[k]·factor for k = 0..n. */
void polyScale (float* p, float factor, int n);
void polyScale (double* p, double factor, int n);

/** a := a·b; the result has degree degA + degB. The coefficients are formed from the top down, so
    the product can replace a in place.
*/
void polyMul (float* a, int degA, const float* b, int degB);
void polyMul (double* a, int degA, const double* b, int degB);

/** p(x) := p(c·x): p[k] := p[k]·c^k, the power formed by repeated multiplication. */
void polyScaleArgument (float* p, float c, int n);
void polyScaleArgument (double* p, double c, int n);

/** p(x) := p(q(x)) by Horner's scheme; the result has degree degP·degQ. */
void polyCompose (float* p, int degP, const float* q, int degQ);
void polyCompose (double* p, int degP, const double* q, int degQ);

/** Reverses the order of the n + 1 coefficients (those of x^n·p(1/x)), moving them bit for bit. */
void polyReverse (float* p, int n);
void polyReverse (double* p, int n);

/** p := p′ of the degree-n input; the freed top place p[n] becomes 0. */
void polyDerivative (float* p, int n);
void polyDerivative (double* p, int n);

/** The degree n − 1 input in p[0..n − 1] becomes its integral of degree n with constant term 0. */
void polyIntegral (float* p, int n);
void polyIntegral (double* p, int n);
