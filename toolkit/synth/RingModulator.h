#pragma once

#include "toolkit/synth/DenormalGuard.h"

/**
    The product of two signals with two-tap smoothing of each input, a damped feedback pole and a
    5 Hz DC blocker. Constant inputs a = b = 1 settle at 1 before the blocker.

    Threading: one instance per thread at a time; process() neither allocates nor locks.
*/
struct RingModulator
{
    float previousA = 0.0f;     ///< last sample of a
    float previousB = 0.0f;     ///< last sample of b
    float feedback = 0.0f;      ///< last output before the DC blocker
    float dcState = 0.0f;       ///< DC blocker state
    float dcCoefficient = 0.0f; ///< DC blocker coefficient, at most 0.5
    DenormalGuard denormalGuard;

    /** Clears the state and builds the guard; the DC corner is 5 Hz at sampleRate (Hz). */
    void init (float sampleRate) noexcept;

    /** out[i] = the modulated product of a[i] and b[i]; out may alias a or b. */
    void process (const float* a, const float* b, float* out, int count) noexcept;
};
