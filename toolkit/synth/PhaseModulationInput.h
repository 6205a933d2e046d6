#pragma once

#include <cstdint>

/**
    Turns a float modulation signal into the integer phase offsets the oscillators take
    (2^32 per cycle), through a one-pole smoother and a ramped depth. In steady state an input of
    1 at amount 1 gives 2^34 phase units: four cycles.

    Threading: one instance per thread at a time; process() neither allocates nor locks.
*/
struct PhaseModulationInput
{
    float depth = 0.0f;      ///< ramped gain
    float state = 0.0f;      ///< smoother output of the previous sample
    float depthScale = 0.0f; ///< 2^29 x k
    float pole = 1.0f;       ///< 1 - k

    /** Sets the smoother's corner (Hz, at least 5; near or above half the rate, or a rate <= 0,
        gives the widest corner) and clears depth and state. */
    void init (float sampleRate, float cutoff) noexcept;

    /** out[i] = phase offset for in[i]; the depth glides towards amount (clamped to 1e-8..1) by
        rampFactor of the distance per sample. Any input is defined: the offset is formed in 64
        bits and wraps to 32, and NaN gives 0. Nothing happens when count <= 0. */
    void process (const float* in, std::int32_t* out, int count, float rampFactor, float amount) noexcept;
};
