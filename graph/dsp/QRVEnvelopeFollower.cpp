/*
 * Converts attack and release times to lengths in samples and then to exponential coefficients,
 * recomputing each coefficient only when its length changes.
 */
#include "graph/dsp/QRVEnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace
{
    float coefficientFor (float timeConstant, float samples) noexcept
    {
        // A length of zero or less gives 0 instead of dividing by zero; a timeConstant of -1 over
        // 480 samples gives about 0.9979.
        return samples <= 0.0f ? 0.0f : std::exp (timeConstant / samples);
    }
}

void QRVEnvelopeFollower::setTimes (float attackSeconds, float releaseSeconds) noexcept
{
    bool attackRecomputed = false;
    const auto newAttackSamples = sampleRate * attackSeconds;

    // A NaN or infinite length keeps the previous attack values.
    if (std::isfinite (newAttackSamples) && newAttackSamples != attackSamples)
    {
        attackSamples = newAttackSamples;
        attackCoefficient = coefficientFor (timeConstant, newAttackSamples);
        attackRecomputed = true;
    }

    const auto newReleaseSamples = (mode == 1 && attackRecomputed) ? sampleRate * (attackSeconds + releaseSeconds)
                                                                     : sampleRate * releaseSeconds;

    if (std::isfinite (newReleaseSamples) && newReleaseSamples != releaseSamples)
    {
        releaseSamples = newReleaseSamples;
        releaseCoefficient = coefficientFor (timeConstant, newReleaseSamples);
    }
}
