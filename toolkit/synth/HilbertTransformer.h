#pragma once

#include "toolkit/synth/DenormalGuard.h"

/**
    Splits a signal into two allpass outputs whose phases differ by 90 degrees (within 0.02
    degrees from 0.001 to 0.49 of the sample rate): two chains of eight allpass sections in z^-2,
    chain A's output delayed by one sample.

    Threading: init() takes the uniform generator's lock to build the guard (set-up only); one
    thread at a time calls process(), which neither allocates nor locks.
*/
struct HilbertTransformer
{
    float chainA[16] {};   ///< eight sections × (s0, s1) of chain A
    float chainB[16] {};   ///< the same for chain B
    float delayedA = 0.0f; ///< chain A's output of the previous sample
    DenormalGuard denormalGuard;

    /** Clears the chains and builds the guard. */
    void init() noexcept;

    /** outA[i] and outB[i], 90 degrees apart, from in[i]; in may be outA or outB. Returns count
        (the guard advances even when count <= 0). */
    int process (const float* in, float* outA, float* outB, int count) noexcept;
};
