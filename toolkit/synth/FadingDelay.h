#pragma once

/**
    A whole-sample delay whose length changes without clicks: a change fades the output over to
    the direct input (times directGain), keeps the direct signal until the line has refilled at
    the new length, and fades back to the delayed signal.

    The sequence on a change: fadeLength samples of fade-out, then the direct signal for the rest
    of the block in which the fade-out ended plus the new delay, then fadeLength samples of fade-in.
    A further change is taken up once the unit has settled again.

    Threading: init() and free() allocate and free (set-up only); one thread at a time calls
    setDelay() and process(), which neither allocate nor lock.
*/
struct FadingDelay
{
    FadingDelay() = default;
    /** Neither copied nor moved: a copy would share the line, and both would free it. */
    FadingDelay (const FadingDelay&) = delete;
    FadingDelay& operator= (const FadingDelay&) = delete;

    enum State
    {
        settled = 0,
        fadingOut = 1,
        direct = 2,
        fadingIn = 3
    };

    float* buffer = nullptr; ///< owned delay line of capacity samples; null when allocation failed
    float fadeGain = 1.0f;   ///< weight of the delayed signal during fades
    float fadeStep = 1.0f;   ///< 1 / fadeLength
    float directGain = 1.0f; ///< gain of the direct signal during a change
    int writePosition = 0;   ///< oldest sample of the line in use
    int delay = 0;           ///< delay in use, samples
    int capacity = 0;        ///< buffer length, samples
    int targetDelay = 0;     ///< requested delay, 0..capacity
    int pendingDelay = 0;    ///< delay being switched to
    int state = settled;     ///< see State
    int remaining = 0;       ///< samples left in the present state
    int fadeLength = 1;      ///< fade length, samples (20 ms)

    /** Allocates a zeroed line of capacity samples (at least 1), delay 0, fades of 20 ms at
        sampleRate (Hz, at least one sample); directGain scales the direct signal during a change.
        If the line cannot be allocated the capacity is 0 and the unit passes its input through. */
    void init (int capacity, float sampleRate, float directGain) noexcept;

    /** Frees the line; the unit then passes its input through. A second call does nothing. */
    void free() noexcept;

    /** Requests a delay of samples, clamped to 0..capacity. */
    void setDelay (int samples) noexcept;

    /** out = in delayed, with the fades of a pending change; in and out are distinct arrays. */
    void process (const float* in, float* out, int count) noexcept;

private:
    void fade (const float* in, float* out, int count, float step) noexcept;
    void passDirect (const float* in, float* out, int count) noexcept;
};
