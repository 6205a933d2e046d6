#pragma once

#include <cstdint>

/**
    A band-limited sawtooth, or a pulse of variable width made from two sawtooths running in
    opposite directions. Each sawtooth is the signed phase, corrected around its jump by the
    shared 4096-value edge table over two increments either side; a one-pole output stage
    (zero-frequency gain 2^-31 per phase unit) lifts high frequencies.

    Threading: init() and releaseTable() may run on any thread (they take the table's lock);
    each init is matched by one releaseTable. render() runs on one thread at a time per instance
    and neither allocates nor locks.
*/
struct PulseOscillator
{
    PulseOscillator() = default;
    /** Neither copied nor moved: a copy would hold the shared table without a reference of
        its own, and both would give it back. */
    PulseOscillator (const PulseOscillator&) = delete;
    PulseOscillator& operator= (const PulseOscillator&) = delete;

    enum Mode
    {
        sawtooth = 0,
        pulse = 1
    };

    std::uint32_t phase = 0;           ///< a full cycle is 2^32
    std::int32_t increment = 0;        ///< phase advance per sample
    std::int32_t inverseIncrement = 0; ///< about 2^49 / increment
    std::int32_t pulseState = 0;       ///< half the second sawtooth's offset
    std::uint32_t pendingPhase = 0;
    std::int32_t resetRequests = 0;
    std::int32_t resetsTaken = 0;
    float outputState = 0.0f;       ///< last output
    float logFrequencyRange = 0.0f; ///< ln (upper / lower)
    float baseIncrement = 0.0f;     ///< phase increment of the lower frequency
    std::int32_t pulseMode = sawtooth;
    const float* shapingTable = nullptr; ///< the shared edge table while this instance holds it

    /** Acquires the edge table and sets the range (Hz, either order, each clamped to
        6.11e-5 .. 0.333 of sampleRate). */
    void init (float frequencyA, float frequencyB, float sampleRate) noexcept;

    /** Gives the table back; a second call does nothing. */
    void releaseTable() noexcept;

    /** Pulse (on > 0) or sawtooth. */
    void setPulse (int on) noexcept;

    /** Requests that the next render start at position (a fraction of a cycle, 0..1). */
    void resetPhase (float position) noexcept;

    /** Writes count samples; width 0..1 (pulse mode; 0.5 is a square, 0 silence) glides with
        rampFactor like the pitch. phaseModulation holds count offsets. */
    void render (float* out,
                 int count,
                 float rampFactor,
                 float pitch,
                 float width,
                 const std::int32_t* phaseModulation) noexcept;
};

/** Builds the shared edge table: 2^31 x P((2i + 1) / 8192), P falling from 1 to 0. */
void buildShapingTable (void* table) noexcept;
