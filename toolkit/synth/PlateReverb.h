#pragma once

#include <cstdint>

/**
    A power-of-two circular buffer of doubles addressed through the reverb's shared write counter
    n: the write position is n & mask, and a read at offset o returns buffer[(n + o) & mask], the
    value written (length − o) samples before position n.

    Masks, offsets and the counter are 32 bits wide, so every line keeps its true length at the
    highest sample rate the reverb accepts (buffers reach 131072 samples there).

    Part of its PlateReverb; used on that reverb's thread only.
*/
struct ReverbDelayLine
{
    ReverbDelayLine() = default;
    /** Neither copied nor moved: a copy would share the buffer, and both would free it. */
    ReverbDelayLine (const ReverbDelayLine&) = delete;
    ReverbDelayLine& operator= (const ReverbDelayLine&) = delete;

    double* buffer = nullptr;    ///< owned, zeroed at init; null when allocation failed
    std::uint32_t mask = 0;      ///< buffer length − 1
    std::uint32_t offsets[4] {}; ///< [0] main read (length − delay), [1..3] taps (length − tap delay)

    /** Allocates the smallest power of two above delay (142 gives 256, 0 gives 1) and zeroes it;
        returns the mask, or 0 with a null buffer when allocation fails. Negative delays count as 0. */
    std::uint32_t init (int delay) noexcept;

    /** Sets tap index (1..3) to read delay samples back. */
    void setTap (int index, int delay) noexcept;

    /** Frees the buffer and clears the line; a second call does nothing. */
    void free() noexcept;

    void write (std::uint32_t n, double value) noexcept { buffer[n & mask] = value; }

    /** Writes value at n, then returns the main read. */
    double writeRead (std::uint32_t n, double value) noexcept
    {
        write (n, value);
        return buffer[(n + offsets[0]) & mask];
    }

    double read (std::uint32_t n) const noexcept { return buffer[(n + offsets[0]) & mask]; }
    double readTap (int tap, std::uint32_t n) const noexcept { return buffer[(n + offsets[tap]) & mask]; }

    /** One Schroeder allpass step: d = main read, v = input − d·coefficient written at n, returns
        d + v·coefficient. */
    double allpass (std::uint32_t n, double coefficient, double input) noexcept
    {
        const double d = read (n);
        const double v = input - d * coefficient;
        write (n, v);
        return d + v * coefficient;
    }
};

/** *state += (input − *state)·coefficient; returns the new state. */
double onePoleStep (double* state, double coefficient, double input) noexcept;

/** low when value < low, high when high < value, else value. */
double clampDouble (double value, double low, double high) noexcept;

/** The value 0..63 of a standard base64 character (A–Z, a–z, 0–9, '+', '/'), −2 for '=', −1 for
    any other character. */
int base64DecodeChar (char c) noexcept;

/**
    A plate reverberator in double precision on the Dattorro figure-of-eight tank: four input
    allpasses in series feed two crossed halves (allpass, long delay, damping one-pole, decay gain,
    allpass, long delay), and each output sums seven taps spread over both halves. The delay
    lengths are the topology's sample counts at 29761 Hz scaled to the sample rate. Feed one mono
    sample with process(), then read outputLeft() and outputRight(). Band limiting and pre-delay
    of the input are the caller's.

    The sample rate is clamped to [minimumSampleRate, maximumSampleRate]; a rate of zero, less or
    NaN runs at the minimum.

    Threading: create/init and destroy/free allocate and free (set-up only); one thread at a time
    processes an instance, without allocating or locking.
*/
struct PlateReverb
{
    PlateReverb() = default;
    /** Neither copied nor moved: a copy would share the lines, and both would free them. */
    PlateReverb (const PlateReverb&) = delete;
    PlateReverb& operator= (const PlateReverb&) = delete;

    static constexpr double minimumSampleRate = 1000.0;
    static constexpr double maximumSampleRate = 768000.0;

    ReverbDelayLine inputAllpass1, inputAllpass2, inputAllpass3, inputAllpass4;
    ReverbDelayLine tankInputAllpassA;
    ReverbDelayLine tankInputAllpassB;
    ReverbDelayLine tankDelayA1;
    ReverbDelayLine tankDelayB1;
    double dampingStateA = 0.0;
    double dampingStateB = 0.0;
    ReverbDelayLine tankAllpassA;
    ReverbDelayLine tankAllpassB;
    ReverbDelayLine tankDelayA2;
    ReverbDelayLine tankDelayB2;
    double inputDiffusion1 = 0.75;
    double inputDiffusion2 = 0.625;
    double decayDiffusion1 = 0.7;
    double dampingCoefficient = 0.95; ///< one-pole: state += (x − state)·coefficient
    double decay = 0.75;
    double decayDiffusion2 = 0.5;
    double sampleRate = 0.0;      ///< Hz, as clamped by init
    std::uint32_t writeIndex = 0; ///< the lines' shared write counter
    bool ready = false;           ///< every line has its buffer

    /** A new reverb at sampleRate (Hz), or null when the record or any of its lines cannot be
        allocated (nothing is left allocated then). */
    static PlateReverb* create (double sampleRate) noexcept;

    /** Frees the lines and the record made by create(). */
    void destroy() noexcept;

    /** Frees any earlier lines, clears every field, allocates the twelve lines for sampleRate (Hz,
        clamped as above) and sets the default parameters. Returns false, with every line freed
        and the reverb silent, when a line cannot be allocated. */
    bool init (double sampleRate) noexcept;

    /** Frees the twelve lines; the reverb then stays silent until the next init. */
    void free() noexcept;

    /** Runs one input sample through the network. Does nothing when init failed. */
    void process (double input) noexcept;

    /** The outputs for the last processed sample (0 when init failed). */
    double outputLeft() const noexcept;
    double outputRight() const noexcept;

    /** Unclamped coefficient setters. */
    void setInputDiffusion1 (double value) noexcept { inputDiffusion1 = value; }
    void setInputDiffusion2 (double value) noexcept { inputDiffusion2 = value; }
    void setDecayDiffusion1 (double value) noexcept { decayDiffusion1 = value; }
    void setDampingCoefficient (double value) noexcept { dampingCoefficient = value; }

    /** Tank gain per pass; also sets decayDiffusion2 to value + 0.15 clamped to [0.25, 0.5]. */
    void setDecay (double value) noexcept;

private:
    template <typename Visit>
    void forEachLine (Visit&& visit) noexcept;
};
