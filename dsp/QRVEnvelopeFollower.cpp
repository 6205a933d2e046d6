/*
 * Turns attack and release times into the coefficients that process() uses in its per-sample
 * recursion. Both setters end in updateCoefficients, which caches each length in steps and runs
 * the exponential only when that length changes. The step rate must be set by prepare() first,
 * since the lengths are products with it.
 */
#include "dsp/QRVEnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace
{
    float coefficientFor (float timeConstant, float samples) noexcept
    {
        // With the default timeConstant of -1, 10 steps give exp (-0.1), about 0.905, kept per
        // step; a length of 0 gives 0, so the follower jumps straight to its target.
        return samples <= 0.0f ? 0.0f : std::exp (timeConstant / samples);
    }
}

void QRVEnvelopeFollower::setTimes (float attackSeconds, float releaseSeconds) noexcept
{
    const auto attackWillChange =
        sampleRate * attackSeconds != attackSamples && std::isfinite (sampleRate * attackSeconds);
    updateCoefficients (attackSeconds, releaseSeconds, mode == attackReleaseSummed && attackWillChange);
}

void QRVEnvelopeFollower::prepare (float stepsPerSecond) noexcept
{
    // The coefficients still match the previous rate until setTimes or setParameters runs again.
    sampleRate = stepsPerSecond;
    output = 0.0f;
    peak = 0.0f;
}

void QRVEnvelopeFollower::setParameters (Mode modeToUse,
                                         float attackSeconds,
                                         float releaseSeconds,
                                         bool outputDecibels) noexcept
{
    mode = modeToUse;
    updateCoefficients (attackSeconds, releaseSeconds, mode == attackReleaseSummed && attackSeconds > 0.0f);
    decibelOutput = outputDecibels;
}

void QRVEnvelopeFollower::updateCoefficients (float attackSeconds,
                                              float releaseSeconds,
                                              bool releaseIncludesAttack) noexcept
{
    const auto newAttackSamples = sampleRate * attackSeconds;

    // The finite test must stand beside the comparison: NaN differs from everything and would
    // otherwise be stored.
    if (std::isfinite (newAttackSamples) && newAttackSamples != attackSamples)
    {
        attackSamples = newAttackSamples;
        attackCoefficient = coefficientFor (timeConstant, newAttackSamples);
    }

    const auto newReleaseSamples =
        releaseIncludesAttack ? sampleRate * (attackSeconds + releaseSeconds) : sampleRate * releaseSeconds;

    if (std::isfinite (newReleaseSamples) && newReleaseSamples != releaseSamples)
    {
        releaseSamples = newReleaseSamples;
        releaseCoefficient = coefficientFor (timeConstant, newReleaseSamples);
    }
}
