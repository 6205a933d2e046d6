#pragma once

/**
    The second half of sinusoidal modelling: linking the spectral peaks of one frame (the peak and
    frequency arrays of spectralPeakAnalysis) to the previous frame's tracks, and rendering one
    partial over one block with a linear amplitude ramp and either a cubic phase that meets given
    end phases and frequencies, or a linear frequency sweep.

    Frequencies in cycles per sample, phases in radians, amplitudes linear. partialTrack allocates a
    small scratch array per call (and lists nothing when that fails); the synthesis routines
    allocate nothing. Any thread may call these at once on different arrays.
*/

/** Continues the previous frame's tracks with this frame's peaks (bin k holds a peak when
    amps[k] > 0; freqs[k] is its frequency; n is the transform length, half = n/2 bins).

    tracks holds at least 2·half + 1 floats: on entry tracks[0 .. *count - 1] are the previous
    tracks' frequencies (in the order of the previous output), the rest is working space; on
    return tracks[0 .. *count - 1] are the new list's frequencies. *count above half is taken as
    half. Each previous track looks for the nearest free peak within ±5 % of its frequency, leaving
    it to the next track when that one is nearer (and then taking its own runner-up, if any); the
    last track has no such neighbour. Tracks without a peak end.

    For each new entry i: binOut[i] is its bin, trackOut[i] -1 for a new track or the rank of the
    previous track it continues among those that continued (0 for the first). Every peak is listed
    at most once, so at most half entries are written; entries come in ascending bin order when the
    continuations do. */
void partialTrack (int* binOut, int* trackOut, int* count, const float* freqs, const float* amps, float* tracks, int n);

/** Adds n samples of a·cos θ(k) into out, with a moving linearly from a0 towards a1 (reached at
    sample n) and the cubic phase θ that starts at (phase0, 2π·f0) and reaches phase1 plus whole
    cycles with slope 2π·f1 at sample n, choosing the cycles that make the track smoothest.
    n <= 0 does nothing. */
void sinusoidSynthesizeCubic (float* out, int n, float f0, float f1, float a0, float a1, float phase0, float phase1);

/** Adds n samples of a·cos θ(k) into out, the frequency sweeping linearly from f0 (sample 0)
    towards f1 (sample n) from phase0, the amplitude from a0 towards a1. Returns the phase after n
    samples, phase0 + π·n·(f0 + f1), wrapped into [-π, π); n <= 0 writes nothing and returns
    phase0 wrapped. */
float sinusoidSynthesizeLinear (float* out, int n, float f0, float f1, float a0, float a1, float phase0);
