#pragma once

#include "toolkit/synth/DenormalGuard.h"

/**
    A block gain stage: the control value glides towards its target and is applied through a
    linear, square or fourth-power curve. Changing the curve converts the control value so that
    the applied gain does not jump.

    Threading: one instance per thread at a time; setCurve() is called between blocks. process()
    neither allocates nor locks.
*/
struct GainCurve
{
    enum Curve
    {
        linear = 0,
        square = 1,
        fourthPower = 2
    };

    int curve = linear;          ///< active curve
    int requestedCurve = linear; ///< curve taken over at the next process()
    float state = 0.0f;          ///< control value in the active curve's domain
    DenormalGuard denormalGuard;

    /** Linear curve, gain 0, guard built. */
    void init() noexcept;

    /** Requests a curve (clamped to 0..2) for the next block. */
    void setCurve (int newCurve) noexcept;

    /** values[i] = state^k x values[i] + guard, the state gliding towards gain (0..1, floored
        per curve so the applied gain never falls below 1e-8) by rampFactor of the distance per
        sample. With count <= 0 only the curve change and the guard step happen. */
    void process (float* values, int count, float rampFactor, float gain) noexcept;
};
