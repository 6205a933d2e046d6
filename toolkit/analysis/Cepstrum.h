#pragma once

/*  Cepstral features of a one-sided magnitude or power spectrum: the real cepstrum and its
    inverse (so a spectral envelope can be smoothed by editing cepstral coefficients), and
    mel-frequency cepstral coefficients.

    Logarithms are the toolkit's fast logarithm (vectorLogFast, absolute error about 1e-6), taken
    after every value is limited to [1e-10·peak, peak], so the logarithm is bounded below at 1e-10
    of the peak; an all-zero input stays 0 and maps to -127·ln 2 (about -88.03).

    Stateless; mfccFromSpectrum allocates two small scratch arrays per call. Any thread may call
    them at once on different arrays.
*/

/** values[0 .. n] (a spectrum, n a power of two >= 2) become its real cepstrum: the inverse
    type-I cosine transform of the clipped log spectrum. Other n leave the clipped log spectrum. */
void cepstrumFromSpectrum (float* values, int n) noexcept;

/** values[0 .. n] (a cepstrum) become the spectrum: the forward type-I cosine transform, then
    the exponential. */
void cepstrumToSpectrum (float* values, int n) noexcept;

/** Writes coefficients[0 .. numCoefs - 1], the unnormalised type-II cosine transform of the log
    energies of numBands triangular bands spaced evenly on the mel scale ln (1 + f/700) between
    lowFrequency and highFrequency (note the order: the upper limit first).

    spectrum holds numBins + 1 values, bin numBins at sampleRate/2. Neighbouring bands share
    their edge bins; the band edges are limited to 0 .. numBins. coefficients[0] is the sum of the
    log band energies. numBands < 1 or numCoefs < 1 writes nothing, as does a failed scratch
    allocation. */
void mfccFromSpectrum (const float* spectrum,
                       float* coefficients,
                       int numBins,
                       int numBands,
                       int numCoefs,
                       float sampleRate,
                       float highFrequency,
                       float lowFrequency) noexcept;
