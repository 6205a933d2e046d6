#pragma once

#include <algorithm>
#include <cmath>

/**
    A level follower with attack and release times.

    Modes 0 and 1 follow |x| with a one-pole filter whose coefficient depends on the
    direction; modes 2 and 3 hold a decaying peak (release) and follow it with the attack
    coefficient. The owner writes `sampleRate` and zeroes `output` and `peak` when it is
    prepared. Plain data: no allocation, no locking.
*/
class QRVEnvelopeFollower
{
public:
    /** How the follower moves; any other value freezes it (it keeps returning its output). */
    enum Mode : int
    {
        attackRelease = 0,       /**< one-pole follower of |x|, attack rising, release falling */
        attackReleaseSummed = 1, /**< the same, with the release running over attack + release */
        peakHold = 2,            /**< a peak decaying by the release, followed with the attack */
        smoothedPeak = 3         /**< a peak that falls towards |x| by the release, followed with the attack */
    };

    QRVEnvelopeFollower() = default;
    QRVEnvelopeFollower (float timeConstantToUse, Mode modeToUse) noexcept
        : timeConstant (timeConstantToUse), mode (modeToUse)
    {
    }

    /** Recomputes the attack and release coefficients when their lengths in samples changed:
        coefficient = expf (timeConstant / samples), 0 for a length of 0 or less. A time that is
        not finite leaves its coefficient as it was. Times in seconds. */
    void setTimes (float attackSeconds, float releaseSeconds) noexcept;

    /** Stores the step rate (steps per second) and clears the state (output and peak); the mode
        and coefficients are kept. Owners that step once per display frame use the frame rate's
        unit, e.g. 1000 for times counted in milliseconds. */
    void prepare (float stepsPerSecond) noexcept;

    /** Sets the mode, the attack and release times in seconds and the decibel output, recomputing
        a coefficient only when its time in steps changed. In mode 1 with an attack above 0 the
        release runs over attack + release. The state is not touched. */
    void setParameters (Mode modeToUse, float attackSeconds, float releaseSeconds, bool outputDecibels) noexcept;

    /** Follows one input sample and returns the new output (in dB, floored at -100, when
        `decibelOutput` is set). A non-finite input counts as silence. */
    float process (float input) noexcept
    {
        // Inline: the band compressors call it four times per sample.
        const auto x = std::isfinite (input) ? std::abs (input) : 0.0f;

        switch (mode)
        {
            case attackRelease:
            case attackReleaseSummed:
            {
                const auto c = x > output ? attackCoefficient : releaseCoefficient;
                output = (output - x) * c + x;
                break;
            }
            case peakHold:
                peak = std::max (releaseCoefficient * peak, x);
                output = attackCoefficient * output + (1.0f - attackCoefficient) * peak;
                break;
            case smoothedPeak:
                peak = std::max (releaseCoefficient * peak + (1.0f - releaseCoefficient) * x, x);
                output = attackCoefficient * output + (1.0f - attackCoefficient) * peak;
                break;
            default: break;
        }

        if (! decibelOutput)
            return output;

        return output <= 0.0f ? -100.0f : std::max (20.0f * std::log10 (output), -100.0f);
    }

    float timeConstant = -1.0f;
    float output = 0.0f;
    float peak = 0.0f;
    Mode mode = smoothedPeak;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float attackSamples = -1.0f;
    float releaseSamples = -1.0f;
    bool decibelOutput = false;
    float sampleRate = 0.0f;

private:
    void updateCoefficients (float attackSeconds, float releaseSeconds, bool releaseIncludesAttack) noexcept;
};
