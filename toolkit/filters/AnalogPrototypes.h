#pragma once

#include "toolkit/filters/DigitalFilterDesign.h"

/**
    The analog side of filter design: first- and second-order analog transfer functions by filter
    type, and the bilinear transform of an analog rational transfer function of any order into
    digital coefficients.

    Analog coefficients are floats in ascending powers of s, H(s) = (b0 + b1·s [+ b2·s²]) /
    (a0 + a1·s [+ a2·s²]), with the highest denominator coefficient 1; frequencies are in Hz
    (ω = 2π·frequency in rad/s). Digital coefficients are doubles in ascending powers of z⁻¹ with
    the first denominator coefficient 1.

    Stateless: any thread may call them. iirBilinearTransform allocates one scratch array for the
    duration of the call and writes nothing when it cannot be had.
*/

/** Writes a[0..1], b[0..1] of the first-order prototype: low-pass ω/(s + ω), high-pass
    s/(s + ω), shelves reaching 10^(gainDb/20) at their shelved end, all-pass (s − ω)/(s + ω);
    other types give the identity with every coefficient 1. Float arithmetic.
*/
void analogPrototypeFirstOrder (float* a, float* b, float frequency, FilterType type, float gainDb);

/** Writes a[0..2], b[0..2] of the second-order prototype. A positive q is the quality factor; zero
    or negative gives the bandwidth −q octaves. Other types give the identity with every
    coefficient 1. Float arithmetic.
*/
void analogPrototypeBiquad (float* a, float* b, float frequency, float q, FilterType type, float gainDb);

/** Maps the analog aIn, bIn (order + 1 coefficients each) to digital aOut, bOut (order + 1 each)
    by s = 2·sampleRate·(1 − z⁻¹)/(1 + z⁻¹), without prewarping, and normalises the first
    denominator coefficient to 1. Double arithmetic. A negative order writes nothing.
*/
void iirBilinearTransform (double* aOut, double* bOut, const float* aIn, const float* bIn, int order, float sampleRate);
