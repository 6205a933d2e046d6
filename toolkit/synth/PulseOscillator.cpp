/*
 * Renders a sawtooth or pulse from a 32-bit phase that wraps by unsigned overflow, smoothing each
 * jump with a shared lookup table. init() must come first, since it sets the pitch range and the
 * table. render() then glides the increment, its reciprocal and the pulse width linearly towards
 * targets worked out once per call, and carries their state over to the next call. setPulse() and
 * resetPhase() only store values that the next render() picks up.
 */
#include "toolkit/synth/PulseOscillator.h"

#include "toolkit/synth/OscillatorSupport.h"
#include "toolkit/synth/SharedTables.h"
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/PolynomialEvaluation.h"

#include <algorithm>
#include <cmath>

using namespace toolkit_detail;

namespace
{
    constexpr int shapingTableSize = 4096;
    const float silentShaping[shapingTableSize] {};

    /** The sawtooth of phase s: the signed phase, its jump at 2^31 smoothed over two increments
        either side. The correction falls with half the distance d to the jump as a fraction of
        the increment; before the jump it is subtracted and after it added, so both sides meet
        at the jump's midpoint. inverse is about 2^49 / increment. */
    inline float correctedSawtooth (std::uint32_t s,
                                    std::int32_t increment,
                                    std::int64_t inverse,
                                    const float* table) noexcept
    {
        float value = (float) (std::int32_t) s;
        const auto fromJump = (std::int32_t) (s + 0x80000000u); // negative before the jump
        // Negating as unsigned keeps the most negative distance from overflowing.
        const std::uint32_t d = (fromJump < 0 ? 0u - (std::uint32_t) fromJump : (std::uint32_t) fromJump) >> 1;

        // d is half the distance, so this window is two increments wide; an increment of 0 or less
        // gets no correction.
        if ((std::int64_t) d < increment)
        {
            // Maps d / increment to 0..131071, then to an index 0..4095. With increment 2^20 and
            // inverse 2^29, a distance of one increment gives d = 2^19, scaled 65536 and index
            // 2048. The limits matter because increment and inverse glide separately and are not
            // exact reciprocals on the way.
            const std::int64_t scaled = std::min<std::int64_t> (((std::int64_t) d * inverse) >> 32, 131071);
            const float correction = table[std::max<std::int64_t> (scaled, 0) >> 5];
            value += fromJump < 0 ? -correction : correction;
        }

        return value;
    }
}

void buildShapingTable (void* table) noexcept
{
    static const float coefficients[] { 0.9998599887f,  -2.9756600857f,  -0.2392999977f, 7.8352899551f,
                                        -3.2509400845f, -11.5128297806f, 13.5037603378f, -4.3602299690f };
    auto* values = static_cast<float*> (table);

    // (2i + 1) / 8192: the linear ramp from 1/8192 to 8191/8192, exact in float.
    for (int i = 0; i < shapingTableSize; ++i)
        values[i] = (float) (2 * i + 1) / 8192.0f;

    // The coefficients start near 1 and sum to about 0, so the correction is about 2^31 at the
    // jump, half its height, and fades out at the window's edge.
    polyEval (values, shapingTableSize, coefficients, 7);
    vectorScale (values, 2147483648.0f, shapingTableSize);
}

void PulseOscillator::init (float frequencyA, float frequencyB, float sampleRate) noexcept
{
    const auto* table = static_cast<const float*> (
        sharedTableAcquire (SharedTable::shaping, shapingTableSize * sizeof (float), buildShapingTable));
    // The all-zero fallback makes every correction 0, so render() still runs, with uncorrected
    // jumps.
    shapingTable = table != nullptr ? table : silentShaping;

    const auto range = pitchRangeFor (frequencyA, frequencyB, sampleRate, 6.11e-5f, 0.333f);
    logFrequencyRange = range.logFrequencyRange;
    baseIncrement = range.baseIncrement;

    phase = 0;
    increment = 0;
    inverseIncrement = 2147483647;
    // Half of -2^31, the width target for 0.5, so a pulse starts as a square.
    pulseState = -(1 << 30);
    pendingPhase = 0;
    resetRequests = resetsTaken = 0;
    outputState = 0.0f;
    pulseMode = sawtooth;
}

void PulseOscillator::releaseTable() noexcept { sharedTableReleaseHeld (SharedTable::shaping, shapingTable); }

void PulseOscillator::setPulse (int on) noexcept { pulseMode = on > 0 ? pulse : sawtooth; }

void PulseOscillator::resetPhase (float position) noexcept
{
    // Requests made between two renders merge into one reset, and the last position wins.
    pendingPhase = resetPhaseFor (position);
    ++resetRequests;
}

void PulseOscillator::render (float* out,
                              int count,
                              float rampFactor,
                              float pitch,
                              float width,
                              const std::int32_t* phaseModulation) noexcept
{
    const float target = exponentialIncrement (pitch, logFrequencyRange, baseIncrement);
    const std::int32_t incrementStep = truncateToInt32 (((double) target - increment) * rampFactor);
    // 2^49 / target. The lowest increment, 6.11e-5 · 2^32 or about 262422, lies just above 2^18,
    // which keeps this quotient below 2^31.
    const std::int32_t inverseStep =
        truncateToInt32 (((double) (562949953421312.0f / target) - inverseIncrement) * rampFactor);

    if (resetRequests != resetsTaken)
    {
        phase = pendingPhase;
        resetsTaken = resetRequests;
    }

    const float* table = shapingTable != nullptr ? shapingTable : silentShaping;
    std::int64_t inverse = inverseIncrement;
    float y = outputState;

    if (pulseMode == sawtooth)
    {
        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t p = phase + (std::uint32_t) phaseModulation[i];
            // The modulation shifts this sample only and never accumulates in phase. The feedback
            // gives a gain of 2^-31 at zero frequency and 10/3 times that at half the sample rate.
            y = correctedSawtooth (p, increment, inverse, table) * 7.164019932837107e-10f + y * -0.5384615f;
            out[i] = y;
            phase += (std::uint32_t) increment;
            increment = addSaturated (increment, incrementStep);
            inverse += inverseStep;
        }
    }
    else if (pulseMode == pulse)
    {
        const double widthTarget = width > 0.0f ? std::min (width, 1.0f) * -2147483648.0 : 0.0;
        const std::int32_t pulseStep = truncateToInt32 ((widthTarget - pulseState) * rampFactor);

        for (int i = 0; i < count; ++i)
        {
            const std::uint32_t p = phase + (std::uint32_t) phaseModulation[i];
            // q runs backwards, so p + q is constant apart from wraps and the sum has two levels:
            // width 0.25 settles at 0.75 and -0.25. Unsigned doubling wraps where signed would
            // overflow.
            const std::uint32_t q = 2u * (std::uint32_t) pulseState - p;
            y = (correctedSawtooth (p, increment, inverse, table) + correctedSawtooth (q, increment, inverse, table))
                    * 3.5820099664185534e-10f
                + y * -0.5384615f;
            out[i] = y;
            pulseState = addSaturated (pulseState, pulseStep);
            phase += (std::uint32_t) increment;
            increment = addSaturated (increment, incrementStep);
            inverse += inverseStep;
        }
    }

    outputState = y;

    // The loops advance only the local 64-bit copy, so the same total is added here; the guard
    // keeps a negative count from changing it.
    if (count > 0)
        inverseIncrement =
            (std::int32_t) ((std::uint32_t) inverseIncrement + (std::uint32_t) count * (std::uint32_t) inverseStep);
}
