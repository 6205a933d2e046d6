/*
 * Outputs a 32-bit phase counter scaled to -1..1, its increment gliding towards a pitch inside the
 * range fixed by init(). resetPhase() only records a position, which the next render() takes over
 * before its first sample.
 */
#include "toolkit/synth/PhaseOscillator.h"

#include "toolkit/synth/OscillatorSupport.h"

#include <algorithm>
#include <cmath>

using namespace toolkit_detail;

void PhaseOscillator::init (float frequencyA, float frequencyB, float sampleRate) noexcept
{
    const float highest = std::max (frequencyA, frequencyB);
    lowFrequencyMode = highest <= 0.0038f * sampleRate ? 1 : 0;

    const float limit = (lowFrequencyMode == 1 ? 1e-7f : 2.3e-5f) * sampleRate;
    // The 0.4999 cap keeps an increment outside the low mode under 2^31: 0.4999 x 2^32 is about
    // 2147054151.
    const float lower = std::max (limit, std::min (0.4999f * sampleRate, std::min (frequencyA, frequencyB)));
    const float upper = std::max (limit, std::min (0.4999f * sampleRate, highest));
    baseIncrement = 4294967296.0f * lower / sampleRate * (lowFrequencyMode == 1 ? 256.0f : 1.0f);
    logFrequencyRange = std::log (upper / lower);

    phase = 0;
    increment = 0;
    pendingPhase = 0;
    resetRequests = resetsTaken = 0;
}

void PhaseOscillator::resetPhase (float position) noexcept
{
    pendingPhase = resetPhaseFor (position);
    ++resetRequests;
}

void PhaseOscillator::render (float* out,
                              int count,
                              float rampFactor,
                              float pitch,
                              const std::int32_t* phaseModulation) noexcept
{
    const float target = exponentialIncrement (pitch, logFrequencyRange, baseIncrement);
    const std::int32_t incrementStep = truncateToInt32 (((double) target - increment) * rampFactor);

    // Several requests between two renders count as one, and the last position wins.
    if (resetRequests != resetsTaken)
    {
        phase = pendingPhase;
        resetsTaken = resetRequests;
    }

    const int shift = lowFrequencyMode == 1 ? 8 : 0;

    for (int i = 0; i < count; ++i)
    {
        // The sum wraps modulo 2^32 and is then read as signed: 0x40000000 gives 0.5 and
        // 0x80000000 gives -1.
        out[i] = (float) (std::int32_t) (phase + (std::uint32_t) phaseModulation[i]) * 4.656613e-10f;
        phase += (std::uint32_t) (increment >> shift);
        increment = addSaturated (increment, incrementStep);
    }
}
