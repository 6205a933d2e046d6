#pragma once

/**
    A four-stage nonlinear ladder lowpass run twice per sample, with resonance feedback, input
    level compensation, a soft clipper in the middle of the ladder and a decimating output
    filter. Like the state-variable filter it adds a tiny coloured noise from a table shared by
    all ladder filters of the process, each instance starting at its own offset.

    Threading: init() and releaseTable() may run on any thread (they take the shared table's
    lock); each init is matched by one releaseTable. process() runs on one thread at a time per
    instance and neither allocates nor locks.
*/
struct LadderFilter
{
    LadderFilter() = default;
    /** Neither copied nor moved: a copy would hold the shared table without a reference of
        its own, and both would give it back. */
    LadderFilter (const LadderFilter&) = delete;
    LadderFilter& operator= (const LadderFilter&) = delete;

    int noiseIndex = 0;                                               ///< next position in the noise table, 0..4095
    float stage1 = 0.0f, stage2 = 0.0f, stage3 = 0.0f, stage4 = 0.0f; ///< one-pole states
    float feedbackTap = 0.0f;                                         ///< last half-step output
    float saturation = 0.0f;                                          ///< input level follower, -1..1
    float outputState = 0.0f;                                         ///< last output
    float lastHalfOutput = 0.0f;       ///< second half-step output of the previous sample
    float previousHalfOutput = 0.0f;   ///< first half-step output of the previous sample
    float cutoffScale = 1.0f;          ///< coefficient root at cutoff parameter 0
    float cutoffLogRange = 0.0f;       ///< -ln (cutoffScale)
    float frequency = 1.0f;            ///< coefficient root in use
    float frequencyStep = 0.0f;        ///< its per-sample step
    float resonance = 0.0f;            ///< resonance in use
    float resonanceStep = 0.0f;        ///< its per-sample step
    float lastInput = 0.0f;            ///< last input sample with noise
    const float* noiseTable = nullptr; ///< the shared noise table while this instance holds it

    /** Acquires the shared noise table and clears the state; cutoff (Hz) at sampleRate (Hz) is
        where the cutoff parameter 0 lies. */
    void init (float sampleRate, float cutoff) noexcept;

    /** Gives the shared noise table back; a second call does nothing. */
    void releaseTable() noexcept;

    /** Filters values in place; cutoff and resonance normalised 0..1, reached by rampFactor of
        the distance per sample (resonance glides towards 1.05 x max (resonance, 1e-5)). */
    void process (float* values, int count, float rampFactor, float cutoff, float resonance) noexcept;
};
