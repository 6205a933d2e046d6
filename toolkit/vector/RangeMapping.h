#pragma once

/**
    In-place blends of float blocks: a linear remapping between two reference pairs, a linear and
    an equal-power crossfade, and an element-wise interpolation with per-element weights.

    The first array is both input and output; the others are only read. Fade ramps are computed in
    double and rounded to float per element; the sample arithmetic is float. A count of 0 or less
    touches nothing.

    Stateless and allocation-free: any thread may call them at once on different arrays.
*/

/** Maps every element linearly so that inA lands on outA and inB on outB. A zero, subnormal or
    NaN input span (|inA − inB| below the smallest normal float) maps every finite value to the
    midpoint of the output pair (NaN for a NaN span).
*/
void vectorRemapRange (float* x, int n, float outA, float outB, float inA, float inB);

/** a[i] ← a[i] + (b[i] − a[i])·t_i with t rising linearly from 0 at the first element to 1 at the
    last (a running double sum of 1/(n − 1)). A single element becomes the mean of a[0] and b[0].
*/
void vectorCrossfadeLinear (float* a, const float* b, int n);

/** a[i] ← (b[i] − a[i])·t[i] + a[i], element by element in ascending order (the arrays may
    overlap).
*/
void vectorLerp (float* a, const float* b, const float* t, int n);

/** a[i] ← cos θ_i·a[i] + sin θ_i·b[i] with θ rising from 0 at the first element to π/2 at the
    last, so two uncorrelated signals of equal power keep their power across the fade. A single
    element becomes (a[0] + b[0])·0.70710677.
*/
void vectorCrossfadeEqualPower (float* a, const float* b, int n);
