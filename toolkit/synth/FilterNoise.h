#pragma once

#include "toolkit/synth/SharedTables.h"

namespace toolkit_detail
{
    /** Four thousand and ninety-six zeros: the noise a filter reads when its table could not be
        allocated. */
    extern const float silentFilterNoise[4096];

    /** The filters' cutoff mapping: cutoffScale^(1 - clamp (cutoff, 0, 1)) by a cubic
        polynomial and five squarings. */
    float cutoffCoefficientRoot (float cutoff, float cutoffScale, float cutoffLogRange) noexcept;

    /** Acquires one of the two filter noise tables: the table (the silent one when it could not
        be allocated) and, through noiseIndex, this user's start offset. */
    const float* acquireFilterNoise (SharedTable table, int& noiseIndex) noexcept;
}
