#pragma once

#include <cstdint>

/**
    Plays a mono sample at a variable, smoothly ramped speed, forwards or backwards, with an
    optional loop at its end, through a 10-tap polyphase windowed-sinc kernel of 2048 phases.

    The kernel table is shared by every player in the library: the first init() builds it, the
    last releaseTable() frees it. prepareSample() readies a sample for playback (16 appended
    samples and a fixed emphasis filter); sample s of the unprepared sample then plays at
    position s + 4.

    Threading: init() and releaseTable() may run on any thread (they take the table's lock); each
    init is matched by one releaseTable. render() runs on one thread at a time per player, reads
    the table without a lock while this player holds it, and neither allocates nor locks.
*/
struct SamplePlayer
{
    SamplePlayer() = default;
    /** Neither copied nor moved: a copy would hold the shared kernel without a reference of
        its own, and both would give it back. */
    SamplePlayer (const SamplePlayer&) = delete;
    SamplePlayer& operator= (const SamplePlayer&) = delete;

    enum RenderResult
    {
        playing = 0,   ///< the block was played to its end
        pastEnd = 1,   ///< playback ran past the end without a loop
        pastStart = -1 ///< backward playback ran past the start
    };

    std::int64_t position = 0;            ///< 32.32 fixed point, in prepared-sample indices
    std::int64_t increment = 0x100000000; ///< 32.32 fixed point per output sample
    const float* sincTable = nullptr;     ///< the shared kernel while this player holds it

    /** Acquires (building if needed) the shared kernel; position 0, speed 1. */
    void init() noexcept;

    /** Gives the shared kernel back; a second call does nothing. */
    void releaseTable() noexcept;

    /** Readies samples in place for playback: appends 16 samples (the last min (loopLength,
        length) samples repeated, or silence without a loop) and runs the emphasis filter for
        sampleRate (Hz) over all length + 16 samples, delaying them by 8. samples must hold
        length + 16 floats. */
    static void prepareSample (float* samples, int length, int loopLength, float sampleRate) noexcept;

    /** Renders count samples of the prepared source (length samples before preparation) into
        out. speed is the playback rate (1 = recorded, negative = backwards, held within ±65536),
        reached by rampFactor of the distance per sample; start >= 0 restarts at that sample
        (clamped to length) at once, < 0 continues; loopLength in samples (0 = no loop) repeats
        the end. Returns a RenderResult; the samples after the end or start are zeros. */
    int render (float* out,
                const float* source,
                int count,
                float rampFactor,
                float speed,
                int length,
                int start,
                float loopLength) noexcept;
};
