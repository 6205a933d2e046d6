#pragma once

#include "toolkit/vector/ComplexFloat.h"

/*  Two small transforms outside the FFT engine: one DFT bin by the Goertzel recurrence, and the
    orthonormal Haar wavelet transform of a power-of-two block in place.

    Haar layout after haarForward on n = 2^L values: values[0] the overall approximation, values[1]
    the coarsest detail, values[2..3] the next level's details, ..., values[n/2 .. n-1] the n/2
    finest details (detail i of a level belongs to input pair i of that level). Each sum and
    difference is scaled by 1/sqrt(2) as a float (0.70710677), so energy is preserved.

    Any thread; the Haar transforms allocate one temporary array of n values per call and leave the
    values as they were when that space cannot be had (they never throw).
*/

/** X[k] = sum of values[j] * exp (-2 pi i j k / n), run in double; k may be any integer (it wraps
    as for the DFT). Reads nothing and returns (NaN, NaN) when n <= 0. */
ComplexFloat goertzel (const float* values, int n, int k) noexcept;

/** Replaces n samples by their Haar coefficients. Does nothing unless n is a power of two >= 2. */
void haarForward (float* values, int n);
void haarForward (double* values, int n);

/** Replaces n Haar coefficients by the samples (undoes haarForward up to rounding). Does nothing
    unless n is a power of two >= 2. */
void haarInverse (float* values, int n);
void haarInverse (double* values, int n);
