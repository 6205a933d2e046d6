#pragma once

/**
    The filter types shared by the digital designers and the analog prototypes. A value outside
    this list designs the identity filter.
*/
enum class FilterType : int
{
    LowPass = 0,
    BandPass = 1,
    HighPass = 2,
    Notch = 3,
    LowShelf = 4,
    HighShelf = 5,
    Peak = 6,
    AllPass = 7
};

/**
    Designers of one digital recursive section: a first-order section in float and a biquad in
    double, from a filter type, a frequency as a fraction of the sample rate (meaningful strictly
    between 0 and 0.5), a gain in dB (used by the shelves and the peak) and, for the biquad, a
    quality argument. Coefficients are in ascending powers of z⁻¹ with a[0] = 1, ready for
    iirFilterFirstOrder and iirFilterBiquad.

    Stateless and allocation-free: any thread may call them.
*/

/** Writes a[0..1] and b[0..1] of the bilinear transform (with tan of the prewarped angle) of the
    first-order analog prototype; BandPass, Notch, Peak and unknown types give the identity. The
    all-pass has gain +1 at DC and −1 at half the sample rate. Float arithmetic.
*/
void iirDesignFirstOrder (float* a, float* b, float frequency, FilterType type, float gainDb);

/** Writes a[0..2] and b[0..2] of the cookbook biquad. A positive q is the quality factor; zero or a
    negative q gives the bandwidth directly as −q octaves. The shelves reach 10^(gainDb/20) at the
    shelved end, the peak at the centre frequency; the band-pass has unit gain at its centre.
    At frequency 0 the band-pass, notch, peak and all-pass divide by zero and give NaN.
*/
void iirDesignBiquad (double* a, double* b, float frequency, float q, FilterType type, float gainDb);
