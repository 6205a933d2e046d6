/*
 * Reduces a spectrum to single numbers. The flatness turns two frequencies into a bin range and
 * compares two means there, while the roll-offs derive a target from the whole sum and then add
 * bins until they pass it. The flux functions measure against the frame held in state and
 * overwrite it last, so frames must arrive in order. Each flux function needs its own state, since
 * slot 0 is a norm in one and a running level in the other.
 */
#include "toolkit/analysis/SpectralDescriptors.h"

#include "toolkit/numerics/DescriptiveStatistics.h"
#include "toolkit/vector/VectorElementwise.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float smallestNormalFloat = 1.1754944e-38f;

    /** The bin of a frequency on a spectrum of n bins, limited to 1 .. n - 1. */
    int bandEdge (float frequency, int n) noexcept
    {
        // Bin i lies at i/(2n), so adding 0.5 and truncating rounds to the nearest bin: 0.1 with n
        // = 512 gives 102.9, hence bin 102.
        const float position = std::trunc (frequency * (static_cast<float> (n) + static_cast<float> (n)) + 0.5f);

        if (position >= static_cast<float> (n))
            return n - 1;

        // The negated test also sends a NaN to bin 1 before it can reach the integer cast.
        if (! (position >= 2.0f))
            return 1;

        return static_cast<int> (position);
    }
}

float spectralFlatness (const float* magnitudes, int n, float frequency1, float frequency2)
{
    if (n < 2)
        return 1.0f;

    const int lo = bandEdge (std::min (frequency1, frequency2), n);
    const int hi = bandEdge (std::max (frequency1, frequency2), n);
    const int count = hi - lo + 1;
    const float mean = statsMean (magnitudes + lo, count);
    const float geometric = statsGeometricMean (magnitudes + lo, count);
    return mean >= smallestNormalFloat ? geometric / mean : 1.0f;
}

float spectralRolloff (const float* spectrum, int n, float fraction)
{
    const float target = fraction * vectorSum (spectrum + 1, n - 1);

    if (! (target >= smallestNormalFloat))
        return 0.0f;

    if (n < 2)
        return 0.5f;

    float sum = 0.0f;

    for (int i = 1; i < n; ++i)
    {
        sum = sum + spectrum[i];

        // The bin that lifts the sum past target is positive, so the division is defined. Bins 1,
        // 1, 2 with n = 4 and fraction 0.5 give target 2 and cross at i = 3: (2 - 4)/2 + 3.5 =
        // 2.5, which is 0.3125.
        if (sum > target)
            return ((target - sum) / spectrum[i] + (static_cast<float> (i) + 0.5f)) * 0.5f / static_cast<float> (n);
    }

    return 0.5f;
}

float spectralRolloffFromTop (const float* spectrum, int n, float fraction)
{
    const float target = fraction * vectorSum (spectrum + 1, n - 1);

    if (! (target >= smallestNormalFloat))
        return 0.5f;

    if (n < 2)
        return 0.0f;

    float sum = 0.0f;

    for (int i = n - 1; i >= 1; --i)
    {
        sum = sum + spectrum[i];

        if (sum > target)
            return ((sum - target) / spectrum[i] + (static_cast<float> (i) - 0.5f)) * 0.5f / static_cast<float> (n);
    }

    return 0.0f;
}

float spectralFluxCosine (const float* spectrum, float* state, int n)
{
    if (n < 1)
        return 0.0f;

    const float norm = vectorNorm (spectrum + 1, n - 1);
    const float product = state[0] * norm;
    state[0] = norm;

    // Rounding can lift the cosine of two equal shapes just above 1; the absolute value keeps the
    // root real.
    const float result = product >= smallestNormalFloat
                             ? std::sqrt (std::abs (1.0f - vectorDot (state + 1, spectrum + 1, n - 1) / product))
                             : 0.0f;

    vectorCopy (state + 1, spectrum + 1, n - 1);
    return result;
}

float spectralFluxLog (const float* spectrum, float* state, int n)
{
    if (n < 1)
        return 0.0f;

    // A tiny positive start keeps the logarithm's argument above 0 when nothing changed.
    float change = 1.0e-15f;

    for (int i = 1; i < n; ++i)
        change += std::abs (spectrum[i] - state[i]);

    // The level absorbs the new change before the ratio is taken, so from a zeroed state the ratio
    // cannot exceed 4 and the result stays below about 2.
    state[0] = (change - state[0]) * 0.25f + state[0];
    vectorCopy (state + 1, spectrum + 1, n - 1);

    const float result = 1.44f * std::log (change / state[0]);
    return result < 0.0f ? 0.0f : result;
}
