#pragma once

/**
    A double-precision oscillator with fourteen waveforms whose jumps are smoothed by polynomial
    band-limited steps (PolyBLEP) and whose corners by their integral (a polynomial band-limited
    ramp), so the classic shapes come sample by sample without tables. At or above a quarter of
    the sample rate every waveform becomes a pure sine.

    Set the sample rate, waveform and frequency before the first sample; amplitude starts at 1,
    pulse width at 0.5, phase at 0.

    Threading: one instance per thread at a time; nothing allocates or locks.
*/
class PolyBLEP
{
public:
    enum Waveform
    {
        sine,
        cosine,
        triangle,
        square,
        pulse,
        risingSaw,
        fallingSaw,
        skewedTriangle,
        threeLevelSquare,
        halfRectifiedSine,
        fullRectifiedSine,
        trianglePulse,
        trapezoid,
        variableTrapezoid
    };

    PolyBLEP() = default;
    virtual ~PolyBLEP() = default;

    /** 0 .. 13 (see Waveform); any other value gives silence. */
    void setWaveform (int newWaveform) noexcept { waveform = newWaveform; }

    /** Pulse width or shape parameter, stored as given (the skewed triangle and the variable
        trapezoid limit it themselves). */
    void setPulseWidth (double width) noexcept { pulseWidth = width; }

    /** Cycles per sample. */
    void setPhaseIncrement (double increment) noexcept { phaseIncrement = increment; }

    /** Output scale (1 after construction). */
    void setAmplitude (double newAmplitude) noexcept { amplitude = newAmplitude; }

    /** Frequency in Hz at the present sample rate. */
    void setFrequency (double hertz) noexcept { phaseIncrement = hertz / sampleRate; }

    /** The frequency in Hz. */
    double frequencyHz() const noexcept { return phaseIncrement * sampleRate; }

    /** Changes the sample rate (Hz) keeping the frequency. */
    void setSampleRate (double rate) noexcept;

    /** Position in the cycle: the fractional part (a negative position p gives p + 1 - trunc (p),
        so -0.25 gives 0.75 and -1 gives 1). */
    void setPhase (double position) noexcept;

    double getPhase() const noexcept { return phase; }

    /** The sample at the present phase, without advancing. */
    double sampleAtPhase() const noexcept;

    /** Advances the phase by one increment, wrapping by truncation. */
    void advancePhase() noexcept;

    /** sampleAtPhase(), then advancePhase(). */
    double nextSample() noexcept;

    // Each waveform at the present phase, whatever the waveform setting (below a quarter of the
    // sample rate; sampleAtPhase() applies that limit).
    double sineWave() const noexcept;
    double cosineWave() const noexcept;
    double triangleWave() const noexcept;
    double squareWave() const noexcept;
    double pulseWave() const noexcept;
    double risingSawWave() const noexcept;
    double fallingSawWave() const noexcept;
    double skewedTriangleWave() const noexcept;
    double threeLevelSquareWave() const noexcept;
    double halfRectifiedSineWave() const noexcept;
    double fullRectifiedSineWave() const noexcept;
    double trianglePulseWave() const noexcept;
    double trapezoidWave() const noexcept;
    double variableTrapezoidWave() const noexcept;

private:
    int waveform = 0;
    double sampleRate = 0.0;
    double phaseIncrement = 0.0;
    double amplitude = 1.0;
    double pulseWidth = 0.5;
    double phase = 0.0;

    double blep (double t) const noexcept;
    double blamp (double t) const noexcept;
};
