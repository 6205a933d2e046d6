#pragma once

#include <cstdint>

/**
    The raw phase as a ramp from -1 to 1 (a naive sawtooth). Ranges whose upper frequency is at
    most 0.0038 of the sample rate run in a low mode with a 256 times finer increment, reaching
    down to 1e-7 of the sample rate.

    Threading: one instance per thread at a time; nothing allocates or locks.
*/
struct PhaseOscillator
{
    std::uint32_t phase = 0;    ///< a full cycle is 2^32
    std::int32_t increment = 0; ///< phase advance per sample (x 256 in the low mode)
    std::uint32_t pendingPhase = 0;
    std::int32_t resetRequests = 0;
    std::int32_t resetsTaken = 0;
    std::int32_t lowFrequencyMode = 0; ///< 1 = increments in 1/256 phase units
    float logFrequencyRange = 0.0f;    ///< ln (upper / lower)
    float baseIncrement = 0.0f;        ///< increment of the lower frequency

    /** Sets the range (Hz, either order) and clears the rest. */
    void init (float frequencyA, float frequencyB, float sampleRate) noexcept;

    /** Requests that the next render start at position (a fraction of a cycle, 0..1). */
    void resetPhase (float position) noexcept;

    /** out[i] = the phase plus phaseModulation[i] as a signed fraction of 2^31. */
    void render (float* out, int count, float rampFactor, float pitch, const std::int32_t* phaseModulation) noexcept;
};
