#pragma once

#include "toolkit/synth/DenormalGuard.h"

/**
    Trapezoidal (zero-delay feedback) one-pole filters: OnePoleLowpass and the matching
    OnePoleHighpass (input minus lowpass). The cutoff given at set-up is the control's 0; the
    normalised control (0..1) moves it exponentially up to just under half the sample rate, ramped
    per sample towards its target by rampFactor of the distance.

    Threading: init() takes the uniform generator's lock to build the guard (set-up only); one
    thread at a time calls process(), which neither allocates nor locks.
*/
struct OnePoleFilterState
{
    float state = 0.0f;               ///< integrator state
    float coefficient = 0.0f;         ///< ramped coefficient, in the square-root domain
    float coefficientScale = 0.0f;    ///< coefficient root at control 0
    float coefficientLogRange = 0.0f; ///< log span from control 0 to control 1
    DenormalGuard denormalGuard;

    /** Clears the state and sets the control's 0 to cutoff (Hz) at sampleRate (Hz); cutoffs below
        5e-5 of the rate count as that, above 0.495 of it as the top of the range. */
    void init (float sampleRate, float cutoff) noexcept;

protected:
    template <bool highpass>
    void run (float* values, int count, float rampFactor, float cutoff) noexcept;
};

/** The one-pole lowpass: values filtered in place. */
struct OnePoleLowpass : OnePoleFilterState
{
    /** Filters values in place; cutoff is the normalised control 0..1. */
    void process (float* values, int count, float rampFactor, float cutoff) noexcept;
};

/** The one-pole highpass (input minus the lowpass): values filtered in place. */
struct OnePoleHighpass : OnePoleFilterState
{
    /** Filters values in place; cutoff is the normalised control 0..1. */
    void process (float* values, int count, float rampFactor, float cutoff) noexcept;
};
