#pragma once

/**
    White noise in [-1, 1) from the toolkit's shared uniform generator, optionally coloured by a
    fixed third-order filter of about -3 dB per octave (pink).

    Threading: one instance per thread at a time. render() draws from the process-wide uniform
    generator and so takes its lock for the fill (see randomUniform); it never allocates.
*/
struct NoiseGenerator
{
    int coloured = 0;                      ///< 1 = the pink filter is on
    float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f; ///< filter state, most recent first

    /** White noise, filter state cleared. */
    void init() noexcept;

    /** Turns the pink filter on (on > 0) or off. */
    void setColoured (int on) noexcept;

    /** Writes count samples (count <= 0 writes nothing and draws nothing). */
    void render (float* out, int count) noexcept;

    /** Runs the pink filter over count samples in place with this record's state. */
    void colour (float* values, int count) noexcept;
};
