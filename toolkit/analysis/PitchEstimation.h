#pragma once

/**
    Estimators of the fundamental frequency and related periodicity measures: a frame's pitch and
    clarity from its autocorrelation, an octave check of a candidate against its harmonics in a
    magnitude spectrum, the inharmonicity coefficient of a stiff-string-like tone, and the
    zero-crossing rate of a stream. Frequencies are in cycles per sample unless stated.

    Stateless apart from the caller's zero-crossing memory. pitchEstimate allocates its scratch
    tables per call (and reports {0, 0} when that fails); the others allocate nothing. Any thread
    may call them at once on different arrays.
*/

/** The fundamental found in one frame. */
struct PitchEstimate
{
    float frequency; ///< cycles per sample; 0 when no periodicity was found
    float clarity;   ///< 0 .. 1, the strength of the periodicity
};

/** How pitchEstimate searches the lags of a frame. */
enum class PitchMethod
{
    normalisedAutocorrelation = 0,  ///< highest autocorrelation peak over the two energies' sum
    normalisedCrossCorrelation = 1, ///< highest squared peak over the two energies' product
    firstStrongPeak = 2,            ///< the first strong peak, replaced later only by a clearly higher one
    normalisedDifference = 3        ///< the first clear dip of the cumulative-mean-normalised difference
};

/** Estimates the pitch of x[0 .. n - 1] by the given method (an int of another value runs the
    difference method from the first lag of negative autocorrelation). Lags up to n/2 are
    searched. Returns {0, 0} when no lag qualifies, for n < 4, and for a failed allocation. */
PitchEstimate pitchEstimate (const float* x, int n, PitchMethod method);
PitchEstimate pitchEstimate (const float* x, int n, int mode);

/** Checks the candidate f0 (relative to the Nyquist frequency: 1 = half the sample rate) against
    the peaks of its first twelve harmonics in magnitudes (bins of an n-point transform, searched
    up to n/2) and returns the bin of the corrected fundamental: the candidate's own peak, or that
    of harmonic 4, 6 or 2 when the candidate is a subharmonic. */
int pitchOctaveCorrect (const float* magnitudes, int n, float f0);

/** Locates partial h = 1 .. count of a tone with fundamental f0 (cycles per sample) near
    h·f0·(1 + B·(h² - 1)) in magnitudes, writing its bin to partialBins[h - 1], and fits the
    inharmonicity coefficient B from the partials' frequencies freqs[bin]; returns B. Partials at
    or beyond n/2 get bin n/2 - 1. */
float inharmonicityEstimate (int* partialBins, int count, const float* magnitudes, const float* freqs, int n, float f0);

/** Sign changes per sample of x[0 .. n - 1], located between samples by linear interpolation (a
    tone of frequency f gives about 2f); *previous carries the last sample from block to block (0
    for a fresh stream) so a crossing at a block boundary counts. Fewer than two crossings give 0.
    n <= 0 returns 0 and leaves *previous unchanged. */
float zeroCrossingRate (const float* x, float* previous, int n);
