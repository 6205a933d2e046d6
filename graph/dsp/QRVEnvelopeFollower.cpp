#include "QRVEnvelopeFollower.h"

#include <algorithm>
#include <cmath>

namespace
{
    float coefficientFor (float timeConstant, float samples) noexcept
    {
        return samples <= 0.0f ? 0.0f : std::exp (timeConstant / samples);
    }
}

void QRVEnvelopeFollower::setTimes (float attackSeconds, float releaseSeconds) noexcept
{
    bool attackRecomputed = false;
    const auto newAttackSamples = sampleRate * attackSeconds;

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

float QRVEnvelopeFollower::process (float input) noexcept
{
    const auto x = std::isfinite (input) ? std::abs (input) : 0.0f;

    switch (mode)
    {
        case 0:
        case 1:
        {
            const auto c = x > output ? attackCoefficient : releaseCoefficient;
            output = (output - x) * c + x;
            break;
        }
        case 2:
            peak = std::max (releaseCoefficient * peak, x);
            output = attackCoefficient * output + (1.0f - attackCoefficient) * peak;
            break;
        case 3:
            peak = std::max (releaseCoefficient * peak + (1.0f - releaseCoefficient) * x, x);
            output = attackCoefficient * output + (1.0f - attackCoefficient) * peak;
            break;
        default:
            break;
    }

    if (! decibelOutput)
        return output;

    return output <= 0.0f ? -100.0f : std::max (20.0f * std::log10 (output), -100.0f);
}
