#pragma once

#include <cstdint>

/**
    A mip-mapped wavetable oscillator. Set up for a frequency range and sample rate, its frames
    are filled one by one from half spectra; each frame is made band-limited at every level with
    its own inverse real FFT. Blocks render with a pitch (normalised 0..1 over the range, on a
    logarithmic scale), a frame position that morphs between adjacent frames and per-sample phase
    modulation (2^32 phase units per cycle).

    Table layout: sample j (0 <= j <= N) of frame f at level l is table[l x levelStride +
    f x frameStride + j], sample N repeating sample 0; level 0 carries the most harmonics.

    Threading: one instance is used by one thread at a time; it holds no lock. init() allocates the
    table and loadFrame() scratch space; render() neither allocates nor locks.
*/
struct WavetableOscillator
{
    WavetableOscillator() = default;
    /** Neither copied nor moved: a copy would share the table, and both would free it. */
    WavetableOscillator (const WavetableOscillator&) = delete;
    WavetableOscillator& operator= (const WavetableOscillator&) = delete;

    float* table = nullptr;           ///< levels x frames x (N + 1) floats, owned
    std::int32_t tableValueCount = 0; ///< floats in table
    std::int32_t levelStride = 0;     ///< floats per level
    std::int32_t frameStride = 0;     ///< floats per frame, N + 1
    std::int32_t frameCount = 0;      ///< 2..65536
    std::int32_t levelCount = 0;      ///< at least 1
    float levelRatio = 0.0f;          ///< harmonic limit factor from one level to the next
    float levelPositionScale = 0.0f;  ///< 1 / (1 - levelPositionOffset)
    float maxHarmonics = 0.0f;        ///< harmonic limit of level 0
    float levelPositionOffset = 0.0f; ///< pitch at which level 0's exclusive range ends
    std::uint32_t phase = 0;          ///< a full cycle is 2^32
    std::int32_t phaseShift = 0;      ///< phase >> phaseShift is the sample index
    std::uint32_t phaseFractionMask = 0;
    float phaseFractionScale = 0.0f;
    float logFrequencyRange = 0.0f; ///< ln (upper / lower)
    float baseIncrement = 0.0f;     ///< phase increment of the lower frequency
    std::int32_t increment = 0;     ///< phase increment in use
    float levelScale = 0.0f;        ///< levelCount x 65535
    std::int32_t framePosition = 0; ///< fixed point, frame index in the high bits
    std::int32_t frameShift = 0;
    std::uint32_t frameFractionMask = 0;
    float frameFractionScale = 0.0f;
    double framePositionMax = 0.0;  ///< largest frame position: frame frameCount - 2, full fraction
    std::uint32_t pendingPhase = 0; ///< phase requested by resetPhase
    std::int32_t resetRequests = 0;
    std::int32_t resetsTaken = 0;

    /** Sets every field and allocates a zeroed table of nextPowerOfTwo (max (sizeRequest, 4))
        samples per frame, frameCountRequest (2..65536) frames and as many levels as the range
        needs. The frequencies (Hz) may come in either order. A table that cannot be allocated,
        a size beyond 2^30 samples, a table beyond 2^31 - 1 floats or a sample rate that is not
        positive gives a silent oscillator of two 4-sample frames instead. Returns this record. */
    WavetableOscillator* init (int sizeRequest,
                               int frameCountRequest,
                               float frequencyA,
                               float frequencyB,
                               float sampleRate) noexcept;

    /** Releases the table. */
    void free() noexcept;

    /** Builds frame frameIndex at every level from N - 2 floats: re and im of harmonics
        1 .. N/2 - 1, interleaved. An index outside the frames, or scratch space that cannot be
        allocated, does nothing. Allocates and frees scratch: not for the audio thread. */
    void loadFrame (const float* spectrum, int frameIndex) noexcept;

    /** Requests that the next render start at position (a fraction of a cycle, 0..1). */
    void resetPhase (float position) noexcept;

    /** Writes count samples. pitch and morph are 0..1 (clamped); pitchOffset moves the frequency
        only, not the level; rampFactor is the fraction of the distance to the targets covered
        per sample (1/count reaches them at the block's end; the frame position never leaves its
        range, whatever the factor). phaseModulation holds count offsets and is always read. */
    void render (float* out,
                 int count,
                 float rampFactor,
                 float pitch,
                 float pitchOffset,
                 float morph,
                 const std::int32_t* phaseModulation) noexcept;

private:
    void setFixedPoint (int tableSize) noexcept;
};
