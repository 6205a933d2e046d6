#pragma once

#include <cstdint>

/**
    A sine read from the shared half-cycle cosine table (16385 signed 16-bit values), with
    self-feedback phase modulation. It renders audio (float, written or added) or phase-
    modulation signals for other oscillators (2^32 phase units per cycle, written or added).
    Pitch is normalised 0..1 over a frequency range fixed at set-up, on a logarithmic scale; the
    increment, amplitude, depth and feedback glide per sample.

    Threading: init() and releaseTable() may run on any thread (they take the table's lock);
    each init is matched by one releaseTable. A render runs on one thread at a time per instance
    and neither allocates nor locks.
*/
struct SineOscillator
{
    SineOscillator() = default;
    /** Neither copied nor moved: a copy would hold the shared table without a reference of
        its own, and both would give it back. */
    SineOscillator (const SineOscillator&) = delete;
    SineOscillator& operator= (const SineOscillator&) = delete;

    std::uint32_t phase = 0;          ///< a full cycle is 2^32
    std::int32_t increment = 0;       ///< phase advance per sample
    std::int32_t modulationDepth = 0; ///< phase-modulation output amplitude, 2^31 - 128 at full scale
    std::int32_t feedbackAmount = 0;  ///< 1352914560 at full scale
    std::int32_t lastSample = 0;      ///< last table value
    std::uint32_t pendingPhase = 0;
    std::int32_t resetRequests = 0;
    std::int32_t resetsTaken = 0;
    float logFrequencyRange = 0.0f;            ///< ln (upper / lower)
    float baseIncrement = 0.0f;                ///< phase increment of the lower frequency
    float amplitude = 0.0f;                    ///< output scale per table unit
    const std::int16_t* cosineTable = nullptr; ///< the shared table while this instance holds it

    /** Acquires the cosine table and sets the range (Hz, either order, each clamped to
        2.3e-5 .. 0.4999 of sampleRate); everything else starts at 0. */
    void init (float frequencyA, float frequencyB, float sampleRate) noexcept;

    /** Gives the table back; a second call does nothing. */
    void releaseTable() noexcept;

    /** Requests that the next render start at position (a fraction of a cycle, 0..1). */
    void resetPhase (float position) noexcept;

    /** Audio: amplitude and feedback are 0..1 and glide with rampFactor like the pitch;
        phaseModulation holds count offsets. Written to out, or added when add is true. */
    void render (float* out,
                 int count,
                 float rampFactor,
                 float pitch,
                 float amplitude,
                 float feedback,
                 const std::int32_t* phaseModulation,
                 bool add) noexcept;

    /** Phase modulation for another oscillator: depth 0..1 (full depth swings about 8 cycles),
        in phase units with 32-bit wrap-around; written to out or added. */
    void renderPhaseModulation (std::int32_t* out,
                                int count,
                                float rampFactor,
                                float pitch,
                                float depth,
                                float feedback,
                                const std::int32_t* phaseModulation,
                                bool add) noexcept;

private:
    template <typename Output>
    void run (int count,
              float rampFactor,
              float pitch,
              float feedback,
              const std::int32_t* phaseModulation,
              std::int32_t depthStep,
              float amplitudeStep,
              Output&& output) noexcept;
};

/** Builds the shared cosine table: value i = (int16) (cosf (i x pi / 16384) x 16383 + 0.5). */
void buildCosineTable (void* table) noexcept;
