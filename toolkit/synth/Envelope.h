#pragma once

#include <cstdint>

/**
    A multi-segment envelope and modulation generator. Each segment moves from the value where
    the previous one ended to its target level over its duration, along one of six shapes; its
    successor comes from a link table, so chains form attack-decay-sustain-release layouts, loops
    and one-shot curves. Segment n (the segment count) is the idle segment.

    Shapes: 0 ease in (u^2), 1 ease out (2u - u^2), 2 gentle ease out (5/3 u - 2/3 u^2), 3 linear,
    4 smooth step (3u^2 - 2u^3), 5 one-pole approach with the duration as time constant (a
    sustain when the target is not near 0; towards 0 it ends after 12 time constants).
    Durations map a normalised time 0..1 exponentially from the shortest to the longest
    duration in samples; targets scale with velocity by the velocity sensitivity.

    Threading: one instance per thread at a time. init() allocates and free() releases; gate and
    parameter changes are made between blocks; process() neither allocates nor locks.
*/
struct Envelope
{
    Envelope() = default;
    /** Neither copied nor moved: a copy would share the tables, and both would free them. */
    Envelope (const Envelope&) = delete;
    Envelope& operator= (const Envelope&) = delete;

    enum Gate
    {
        start = 0,   ///< enter segment 0
        release = 1, ///< enter the release segment
        stop = 2     ///< enter the idle segment
    };

    enum Parameter
    {
        segmentTime = 0,
        segmentTimeModulation = 1,
        segmentLevel = 2,
        sensitivityToVelocity = 3,
        segmentShape = 4,
        segmentSuccessor = 5,
        releaseSegmentChoice = 6
    };

    float sqrtMinTime = 1.0f;              ///< square root of the shortest duration in samples
    float halfLogTimeRange = 0.0f;         ///< 0.5 x ln (longest / shortest)
    std::int32_t releaseSegment = 0;       ///< segment entered by the release gate
    std::int32_t segmentCount = 0;         ///< n, at least 3
    std::int32_t* shapes = nullptr;        ///< n + 1 shapes 0..5, owned
    std::int32_t* nextSegments = nullptr;  ///< n + 1 successors 0..n, owned
    float* levels = nullptr;               ///< n + 1 targets -1..1, owned
    float* times = nullptr;                ///< n + 1 normalised durations 0..1, owned
    float* timeModulations = nullptr;      ///< n + 1 time-modulation depths -1..1, owned
    float velocitySensitivity = 0.0f;      ///< 0..1
    std::int32_t gate = start;             ///< last gate command
    std::int32_t gateRequests = 0;         ///< gate commands given
    std::int32_t gateRequestsTaken = 0;    ///< gate commands carried out
    std::int32_t segment = 0;              ///< segment in progress
    std::int32_t remaining = 0;            ///< samples left in it (2147483647 = unlimited)
    float value = 0.0f;                    ///< last output sample
    float c0 = 0.0f, c1 = 0.0f, c2 = 0.0f; ///< shape coefficients
    float t = 0.0f;                        ///< normalised time (shapes 0-2, 4) or running value (3, 5)
    float dt = 0.0f;                       ///< per-sample step of t

    /** Allocates max (segments, 3) segments plus the idle one, all exponential, linked to the
        idle segment, at level and time 0; durations span minTime .. maxTime samples (each
        clamped to 1 .. 500000). When the tables cannot be allocated the envelope has no
        segments and renders silence. */
    void init (float maxTime, float minTime, int segments) noexcept;

    /** Releases the tables. */
    void free() noexcept;

    /** Requests a gate command (see Gate) for the next block. */
    void setGate (int command) noexcept;

    /** Sets one parameter (see Parameter) of segment index; out-of-range indices do nothing. */
    void setParameter (int kind, float newValue, int index) noexcept;

    /** Loads layout 0 (attack, exponential decay and release) or 1 (attack, linear decay,
        sustain, release) and requests a stop. */
    void loadPreset (int kind) noexcept;

    /** Renders count samples; timeModulation and velocity apply to every segment entered during
        the call. */
    void process (float* out, int count, float timeModulation, float velocity) noexcept;

    /** Enters segment index from startValue (a step of process). */
    void enterSegment (int index, float startValue, float timeModulation, float velocity) noexcept;
};
