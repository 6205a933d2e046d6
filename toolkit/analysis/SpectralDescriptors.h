#pragma once

/**
    Descriptors that reduce one magnitude (or power) spectrum of n bins to a number: flatness over
    a band, the roll-off frequency counted from the bottom or the top, and two measures of change
    against the previous frame, which keep that frame in caller-owned state. Bin 0 (DC) is never
    used; frequencies are in cycles per sample, bin n lying at 0.5. All arithmetic is in float.

    Allocation-free; any thread may call them at once on different arrays and states.
*/

/** The geometric over the arithmetic mean of magnitudes[lo .. hi], the bins nearest the two
    frequencies (either order), limited to 1 .. n - 1: 1 for a flat band, 0 when a bin is 0, and 1
    for a silent band. n < 2 gives 1. */
float spectralFlatness (const float* magnitudes, int n, float frequency1, float frequency2);

/** The frequency below which fraction of the spectrum's sum over bins 1 .. n - 1 lies, placed
    linearly inside the bin where the running sum passes it (bin i spanning i ± 0.5). A silent
    spectrum gives 0; no crossing (or n < 2) gives 0.5. */
float spectralRolloff (const float* spectrum, int n, float fraction);

/** As spectralRolloff, summing from the top bin down: the frequency above which fraction of the
    sum lies. A silent spectrum gives 0.5; no crossing (or n < 2) gives 0. */
float spectralRolloffFromTop (const float* spectrum, int n, float fraction);

/** sqrt |1 - cos θ| of the angle between this spectrum and the previous one (bins 1 .. n - 1):
    0 for equal shapes, 1 for spectra without a common non-zero bin, 0 after a silent or absent
    previous frame. state holds n floats: the previous norm, then its bins 1 .. n - 1 (zeroed for
    no previous frame). n < 1 gives 0 and leaves state alone. */
float spectralFluxCosine (const float* spectrum, float* state, int n);

/** 1.44·ln (b/level), at least 0, with b the summed absolute change of bins 1 .. n - 1 since the
    previous frame and level its running average (a quarter of the way per frame). state holds n
    floats: the level, then the previous bins (zeroed for no previous frame). n < 1 gives 0 and
    leaves state alone. */
float spectralFluxLog (const float* spectrum, float* state, int n);
