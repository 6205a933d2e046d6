#pragma once

/**
    Logarithm and power of ten over blocks of floats, four at a time.

    Both are evaluated in double precision and rounded to float once, so their results are the
    correctly rounded values in all but rare near-tie cases: they agree with the C library's
    log10f and powf to within one unit in the last place. They use AVX2 where the processor has
    it (QRVCpuFeatures), with bit-identical results. Allocation-free; any block length.
*/
namespace QRVBlockMath
{
    /** decibels[i] = max (20 * log10 (magnitudes[i]), -200) for a magnitude above 0, otherwise
        -200: the level in dB floored at -200 dB. Magnitudes must not be NaN. The two arrays may
        be the same. */
    void levelsInDecibels (const float* magnitudes, float* decibels, int numValues) noexcept;

    /** results[i] = 10^exponents[i] for exponents between -300 and 300 (others are limited to
        that range). The two arrays may be the same. */
    void powersOfTen (const float* exponents, float* results, int numValues) noexcept;
}
