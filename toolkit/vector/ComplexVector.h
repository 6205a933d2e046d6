#pragma once

#include "toolkit/vector/ComplexFloat.h"

/*  Element-wise arithmetic, conversions and reductions over interleaved complex float arrays:
    n complex values are 2n floats, value k at 2k (real) and 2k + 1 (imaginary).

    n counts complex values. Operations that combine two arrays update the first in place; when
    the ranges overlap they run value by value in ascending order, exactly as the plain loop does.
    Every element is computed by the formula documented, so the 4-wide and the scalar paths agree
    bit for bit; the reductions use fixed blocked orders (float partials added in order to a
    double total, rounded once). A count of 0 or less touches nothing: sums and norms give 0,
    complexMeanSquare and complexRms NaN (0/0), complexNormalize 1. Nothing allocates or locks.
*/

/** z = c for every value. */
void complexFill (float* values, ComplexFloat c, int n) noexcept;

/** Copies n values (2n floats); the arrays must not overlap. A negative count copies nothing. */
void complexCopy (float* dst, const float* src, int n) noexcept;

/** Exchanges the 2n floats of a and b. */
void complexSwap (float* a, float* b, int n) noexcept;

/** re += c.re, im += c.im (subtract: -=). */
void complexAddScalar (float* values, ComplexFloat c, int n) noexcept;
void complexSubtractScalar (float* values, ComplexFloat c, int n) noexcept;

/** re = w.re + re, im = w.im + im; subtract: re -= w.re, im -= w.im. */
void complexAdd (float* values, const float* other, int n) noexcept;
void complexSubtract (float* values, const float* other, int n) noexcept;

/** z = z * c: re' = re*c.re - im*c.im, im' = im*c.re + re*c.im. */
void complexScale (float* values, ComplexFloat c, int n) noexcept;

/** z = z * w: re' = w.re*re - w.im*im, im' = im*w.re + w.im*re. */
void complexMultiply (float* values, const float* other, int n) noexcept;

/** z = w * c + z, the product rounded before the addition:
    re' = (w.re*c.re - w.im*c.im) + re, im' = (w.re*c.im + w.im*c.re) + im. */
void complexAddScaled (float* values, const float* other, ComplexFloat c, int n) noexcept;

/** z = 1 / z. In float while re^2 + im^2 >= FLT_MIN; below that (or NaN) in double, so a tiny
    value gives the large reciprocal it has and (0, 0) gives (NaN, NaN). */
void complexReciprocal (float* values, int n) noexcept;

/** z = (value, 0) where threshold^2 >= re^2 + im^2 (float comparison, equality counts); NaN
    values stay. */
void complexReplaceSmall (float* values, float threshold, float value, int n) noexcept;

/** out[k] = sqrt (re^2 + im^2), plain float arithmetic (no scaling against overflow). */
void complexMagnitude (float* out, const float* values, int n) noexcept;

/** out[k] = re^2 + im^2. */
void complexPower (float* out, const float* values, int n) noexcept;

/** out[k] = atan2 (im, re) in single precision, in [-pi, pi]. */
void complexPhase (float* out, const float* values, int n) noexcept;

/** Sum of the values: float pairs per block of 8 (after a head of n mod 8). */
ComplexFloat complexSum (const float* values, int n) noexcept;

/** Sum of a[k] * conj (b[k]): float pairs per block of 4 (after a head of n mod 4); each term is
    re = a.re*b.re + a.im*b.im, im = a.im*b.re - a.re*b.im. */
ComplexFloat complexDot (const float* a, const float* b, int n) noexcept;

/** Sum of re^2 + im^2 over the 2n floats as one real sequence, blocks of 8 floats. */
float complexSumOfSquares (const float* values, int n) noexcept;

/** sqrt of complexSumOfSquares. */
float complexNorm (const float* values, int n) noexcept;

/** complexSumOfSquares / n, and its square root. */
float complexMeanSquare (const float* values, int n) noexcept;
float complexRms (const float* values, int n) noexcept;

/** Scales all 2n floats by 1 / norm and returns that factor; returns 1 and changes nothing when
    the norm is below FLT_MIN or NaN. */
float complexNormalize (float* values, int n) noexcept;
