/*
 * Gives the filters their cutoff curve and a noise table to read from.
 */
#include "toolkit/synth/FilterNoise.h"

#include <algorithm>

namespace toolkit_detail
{
    const float silentFilterNoise[4096] {};

    float cutoffCoefficientRoot (float cutoff, float cutoffScale, float cutoffLogRange) noexcept
    {
        const float x = std::clamp (cutoff, 0.0f, 1.0f) * cutoffLogRange;
        // The cubic approximates exp (x / 32), and five squarings raise it to the 32nd power,
        // giving exp (x).
        float p = ((5.949053e-6f * x + 0.00048274797f) * x + 0.031261317f) * x + 0.99999636f;

        for (int i = 0; i < 5; ++i)
            p *= p;

        return p * cutoffScale;
    }

    const float* acquireFilterNoise (SharedTable table, int& noiseIndex) noexcept
    {
        int before = 0;
        const auto* noise = static_cast<const float*> (
            sharedTableAcquire (table, 4096 * sizeof (float), buildFilterNoiseTable, &before));
        // 2531 is odd, so 4096 successive values of before give 4096 different offsets, beginning
        // 0, 2531, 966.
        noiseIndex = (before * 2531) & 4095;
        return noise != nullptr ? noise : silentFilterNoise;
    }
}
