#pragma once

/**
    Logarithm and power of ten over blocks of floats, four at a time.

    The plain forms are evaluated in double precision and rounded to float once, so their results
    are the correctly rounded values in all but rare near-tie cases: they agree with the C
    library's log10f and powf to within one unit in the last place. The fast forms stay in single
    precision and are within 1.5 units in the last place of the exact value. All use AVX2 where the
    processor has it (QRVCpuFeatures), with bit-identical results. Allocation-free; any block
    length; callable from any thread.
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

    /** levelsInDecibels() evaluated in single precision, eight values at a time where the
        processor has AVX2: within 1.5 units in the last place of the exact level (correctly rounded
        in all but about one case in a hundred), and several times faster. Bit-identical with and without AVX2. */
    void fastLevelsInDecibels (const float* magnitudes, float* decibels, int numValues) noexcept;

    /** powersOfTen() evaluated in single precision in the same way: within 1.5 units in the last
        place of the exact power (correctly rounded in all but about one case in twenty). Exponents
        are limited to -50 .. 50 (results below the smallest float are 0, above the largest
        infinity). Exponents must not be NaN. */
    void fastPowersOfTen (const float* exponents, float* results, int numValues) noexcept;
}
