#pragma once

/**
    A two-integrator state-variable filter run twice per sample, with five responses, cutoff and
    resonance ramped per sample, and a saturating variant whose damping rises with the band
    energy.

    Every instance adds a tiny coloured noise (about 3e-15) from a table shared by all state-
    variable filters of the process; each instance starts at its own offset in it. That noise is
    the filter's only protection against denormal numbers.

    Threading: init() and releaseTable() may run on any thread (they take the shared table's
    lock); each init is matched by one releaseTable. Processing runs on one thread at a time per
    instance and neither allocates nor locks.
*/
struct StateVariableFilter
{
    StateVariableFilter() = default;
    /** Neither copied nor moved: a copy would hold the shared table without a reference of
        its own, and both would give it back. */
    StateVariableFilter (const StateVariableFilter&) = delete;
    StateVariableFilter& operator= (const StateVariableFilter&) = delete;

    enum Mode
    {
        lowPass = 0,
        bandPass = 1,
        highPass = 2,
        peak = 3,
        notch = 4
    };

    int noiseIndex = 0;                ///< next position in the noise table, 0..4095
    float band = 0.0f;                 ///< band-pass integrator state
    float low = 0.0f;                  ///< low-pass integrator state
    float energy = 0.0f;               ///< band energy follower (saturating variant)
    float damping = 1.0f;              ///< damping in use
    float frequency = 1.0f;            ///< square root of the integrator coefficient in use
    float cutoffScale = 1.0f;          ///< coefficient root at cutoff parameter 0
    float cutoffLogRange = 0.0f;       ///< -ln (cutoffScale)
    int mode = lowPass;                ///< response 0..4; any other value makes processing do nothing
    const float* noiseTable = nullptr; ///< the shared noise table while this instance holds it

    /** Acquires the shared noise table and clears the state; cutoff (Hz) at sampleRate (Hz) is
        the lowest frequency the cutoff parameter reaches (its 0). */
    void init (float sampleRate, float cutoff) noexcept;

    /** Gives the shared noise table back; a second call does nothing. */
    void releaseTable() noexcept;

    /** Stores the response (see Mode), unchecked. */
    void setMode (int newMode) noexcept;

    /** Filters values in place; cutoff and resonance are normalised 0..1, reached by rampFactor
        of the distance per sample. */
    void process (float* values, int count, float rampFactor, float cutoff, float resonance) noexcept;

    /** As process(), with the saturating damping and gain staging. */
    void processSaturated (float* values, int count, float rampFactor, float cutoff, float resonance) noexcept;

private:
    template <bool saturated>
    void run (float* values, int count, float rampFactor, float cutoff, float resonance) noexcept;
};
