#pragma once

/**
    Frequency response, group delay and phase unwrapping of rational transfer functions: digital
    B(z)/A(z) with double coefficients in ascending powers of z⁻¹ (a[0] not assumed to be 1) at
    frequencies in cycles per sample, and analog B(s)/A(s) with float coefficients in ascending
    powers of s at frequencies f, evaluated at s = j·2π·f. The denominator comes before the
    numerator in every argument list.

    Outputs are float arrays of n entries: linear magnitude, phase in radians (unwrapped, assuming
    increasing frequencies), group delay in samples (digital) or in the time unit of 1/f (analog).
    An exact zero of a denominator yields non-finite values at that frequency.

    Stateless: any thread may call them. Each call allocates its scratch arrays for its duration
    and, when they cannot be had, writes nothing. n <= 0 or a negative order does nothing.
*/

/** Removes 2π jumps in place: every step between consecutive outputs ends up in [−π, π] (a step of
    exactly ±π is kept), large jumps in a constant number of operations. n < 2 does nothing.
*/
void phaseUnwrap (float* p, int n);

/** Magnitude and unwrapped phase of B/A at the n digital frequencies freq (read only). */
void freqResponseDigital (float* mag,
                          float* phase,
                          const float* freq,
                          int n,
                          const double* a,
                          int orderA,
                          const double* b,
                          int orderB);

/** Magnitude and unwrapped phase of B/A at the n analog frequencies freq. The frequencies are
    multiplied by 2π in place: on return freq holds angular frequencies.
*/
void freqResponseAnalog (float* mag,
                         float* phase,
                         float* freq,
                         int n,
                         const float* a,
                         int orderA,
                         const float* b,
                         int orderB);

/** Group delay of B/A, in samples, at the n digital frequencies freq (read only). */
void groupDelayDigital (float* delay,
                        const float* freq,
                        int n,
                        const double* a,
                        int orderA,
                        const double* b,
                        int orderB);

/** Group delay of B/A at the n analog frequencies freq, which are multiplied by 2π in place. */
void groupDelayAnalog (float* delay, float* freq, int n, const float* a, int orderA, const float* b, int orderB);
