#pragma once

#include "toolkit/synth/DenormalGuard.h"

/**
    A delay of fractional, smoothly moving length, read through a first-order allpass interpolator
    whose coefficient follows the fractional position.

    The delay is held in fixed point: 31 bits span the power-of-two buffer, so its top bits are the
    whole samples and the rest the fraction. 0.3 samples are taken off the requested delay to make
    up for the interpolator's own, so the total is about the requested delay.

    Threading: init() and free() allocate and free (set-up only; init also takes the uniform
    generator's lock for the guard); one thread at a time calls process(), which neither allocates
    nor locks.
*/
struct AllpassDelay
{
    AllpassDelay() = default;
    /** Neither copied nor moved: a copy would share the buffer (or point into the original's
        stand-in), and both would free it. */
    AllpassDelay (const AllpassDelay&) = delete;
    AllpassDelay& operator= (const AllpassDelay&) = delete;

    float* buffer = nullptr;    ///< circular buffer of indexMask + 1 samples (owned, or fallback)
    float lastOutput = 0.0f;    ///< previous output, the allpass state
    float positionScale = 1.0f; ///< fixed-point units per sample of delay: 2^31 / buffer length
    float fractionScale = 1.0f; ///< 1 / positionScale
    float maxDelay = 0.0f;      ///< largest delay, samples
    int indexMask = 1;          ///< buffer length − 1
    int writeIndex = 0;         ///< next write position
    int delayPosition = 0;      ///< delay in fixed point (whole samples = delayPosition >> delayShift)
    int delayShift = 0;         ///< 31 − log2 (buffer length)
    int fractionMask = 0;       ///< 2^delayShift − 1
    DenormalGuard denormalGuard;
    float fallback[2] {}; ///< the line used when the buffer cannot be allocated

    /** Allocates a zeroed buffer for delays up to maxDelay samples (at least 1): the smallest power
        of two above ceil (maxDelay). If that fails, a two-sample line stands in and maxDelay is 0,
        so the unit delays by about 0.3 samples. */
    void init (float maxDelay) noexcept;

    /** Frees the buffer (the two-sample stand-in takes its place). A second call does nothing. */
    void free() noexcept;

    /** out[i] = in delayed by about delay samples (clamped to 0..maxDelay), the fixed-point delay
        moving towards it by rampFactor of the distance per sample and held inside the buffer.
        in and out may be the same array. */
    void process (const float* in, float* out, int count, float rampFactor, float delay) noexcept;
};
