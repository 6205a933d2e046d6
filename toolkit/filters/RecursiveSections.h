#pragma once

/**
    Recursive filter sections that run in place over a float block with a caller-owned state: a
    first-order section, a first-order section whose coefficients glide across the block, and a
    biquad in double precision. Coefficient sets are those of iirDesignFirstOrder and
    iirDesignBiquad: a[0] = 1 is not read, and y = b0·x + b1·x₋₁ (+ b2·x₋₂) − a1·y₋₁ (− a2·y₋₂).

    Each section adds a tiny pseudo-random offset (about 1e-15) into its recursion every sample, so
    a decaying filter never reaches denormal numbers. The offsets come from one generator per
    section and per thread, seeded with 1 when the thread first calls the section and advanced once
    per call; their sequence within a thread is therefore fixed.

    Allocation-free and lock-free: any thread may run sections on different states at once. The
    caller creates the state zeroed and passes the same state to consecutive blocks of a signal.
*/

/** Direct form II first-order section; state is the one internal node. n <= 0 does nothing. */
void iirFilterFirstOrder (float* x, int n, const float* a, const float* b, float* state);

/** A first-order section whose a1, b0 and b1 move linearly from the start set (first sample) to
    the end set (last sample) within the block; the caller passes the end set as the start set of
    the next block. n <= 0 does nothing.
*/
void iirFilterFirstOrderRamped (float* x,
                                int n,
                                const float* aStart,
                                const float* aEnd,
                                const float* bStart,
                                const float* bEnd,
                                float* state);

/** Transposed direct form II biquad in double; state is (s1, s2). The guard offset is scaled by the
    smaller of the denominator's magnitudes at DC and at half the sample rate, so a pole near
    either end does not amplify it. n <= 0 does nothing.
*/
void iirFilterBiquad (float* x, int n, const double* a, const double* b, double* state);
