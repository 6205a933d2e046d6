/*
 * Generates a sine by phase accumulation, folding each 32-bit phase onto a half-cycle table. Both
 * render functions work out a per-sample step for their own output level and hand run() a lambda
 * that stores the sample, while run() does the pitch, feedback and phase work. They share phase,
 * pitch and feedback state, but each leaves the other's level where it was. A phase reset
 * requested between blocks takes effect at the start of the next one.
 */
#include "toolkit/synth/SineOscillator.h"

#include "toolkit/synth/OscillatorSupport.h"
#include "toolkit/synth/SharedTables.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace toolkit_detail;

namespace
{
    constexpr int cosineTableSize = 16385;
    const std::int16_t silentCosine[cosineTableSize] {};
}

void buildCosineTable (void* table) noexcept
{
    auto* values = static_cast<std::int16_t*> (table);

    // The cast truncates towards zero, so entry 0 is 16383, entry 8192 is 0 and entry 16384 is
    // -16382.
    for (int i = 0; i < cosineTableSize; ++i)
        values[i] = (std::int16_t) (std::cos ((float) i * 0.0001917476f) * 16383.0f + 0.5f);
}

void SineOscillator::init (float frequencyA, float frequencyB, float sampleRate) noexcept
{
    const auto* table = static_cast<const std::int16_t*> (
        sharedTableAcquire (SharedTable::cosine, cosineTableSize * sizeof (std::int16_t), buildCosineTable));
    cosineTable = table != nullptr ? table : silentCosine;

    const auto range = pitchRangeFor (frequencyA, frequencyB, sampleRate, 2.3e-5f, 0.4999f);
    logFrequencyRange = range.logFrequencyRange;
    baseIncrement = range.baseIncrement;

    phase = 0;
    increment = modulationDepth = feedbackAmount = lastSample = 0;
    pendingPhase = 0;
    resetRequests = resetsTaken = 0;
    amplitude = 0.0f;
}

void SineOscillator::releaseTable() noexcept { sharedTableReleaseHeld (SharedTable::cosine, cosineTable); }

void SineOscillator::resetPhase (float position) noexcept
{
    // Only the latest position is kept, so several requests before a render act as one reset.
    pendingPhase = resetPhaseFor (position);
    ++resetRequests;
}

template <typename Output>
void SineOscillator::run (int count,
                          float rampFactor,
                          float pitch,
                          float feedback,
                          const std::int32_t* phaseModulation,
                          std::int32_t depthStep,
                          float amplitudeStep,
                          Output&& output) noexcept
{
    const float target = exponentialIncrement (pitch, logFrequencyRange, baseIncrement);
    const std::int32_t incrementStep = truncateToInt32 (((double) target - increment) * rampFactor);
    // At full scale the amount shifted right by 15 is 41287. Times a peak sample of 16383 this
    // stays within 32 bits and moves the phase by about 0.16 of a cycle.
    const double feedbackTarget = feedback > 0.0f ? std::min (feedback, 1.0f) * 1352914560.0 : 0.0;
    const std::int32_t feedbackStep = truncateToInt32 ((feedbackTarget - feedbackAmount) * rampFactor);

    if (resetRequests != resetsTaken)
    {
        phase = pendingPhase;
        lastSample = 0;
        resetsTaken = resetRequests;
    }

    const std::int16_t* table = cosineTable != nullptr ? cosineTable : silentCosine;

    for (int i = 0; i < count; ++i)
    {
        const std::uint32_t p =
            phase + (std::uint32_t) phaseModulation[i] + (std::uint32_t) ((feedbackAmount >> 15) * lastSample);
        // Cosine is even, so the sign can be dropped: a quarter cycle, 0x40000000, gives 8192 and
        // three quarters give -8192, both reading entry 8192. Half a cycle gives -16384, which is
        // why the table needs an entry 16384.
        const std::int32_t j = (std::int32_t) p >> 17; // -16384 .. 16383
        const std::int32_t v = table[std::abs (j)];
        lastSample = v;
        // Called before the steps below, so the output uses the level that belongs to this sample.
        output (i, v);

        phase += (std::uint32_t) increment;
        increment = addSaturated (increment, incrementStep);
        feedbackAmount = addSaturated (feedbackAmount, feedbackStep);
        modulationDepth = addSaturated (modulationDepth, depthStep);
        amplitude += amplitudeStep;
    }
}

void SineOscillator::render (float* out,
                             int count,
                             float rampFactor,
                             float pitch,
                             float newAmplitude,
                             float feedback,
                             const std::int32_t* phaseModulation,
                             bool add) noexcept
{
    // The scale is per table unit: full amplitude peaks at 16383 * 6.1020255e-05, about 0.9997.
    // Amplitude 0 glides towards a tiny positive level and not to exact zero.
    const float amplitudeStep = (std::clamp (newAmplitude, 1e-8f, 1.0f) * 6.1020255e-05f - amplitude) * rampFactor;

    // The lambdas read amplitude through this, so they follow the glide that run() applies between
    // samples.
    if (add)
        run (count,
             rampFactor,
             pitch,
             feedback,
             phaseModulation,
             0,
             amplitudeStep,
             [out, this] (int i, std::int32_t v) { out[i] += (float) v * amplitude; });
    else
        run (count,
             rampFactor,
             pitch,
             feedback,
             phaseModulation,
             0,
             amplitudeStep,
             [out, this] (int i, std::int32_t v) { out[i] = (float) v * amplitude; });
}

void SineOscillator::renderPhaseModulation (std::int32_t* out,
                                            int count,
                                            float rampFactor,
                                            float pitch,
                                            float depth,
                                            float feedback,
                                            const std::int32_t* phaseModulation,
                                            bool add) noexcept
{
    const double depthTarget = depth > 0.0f ? std::min (depth, 1.0f) * 2147483520.0 : 0.0;
    const std::int32_t depthStep = truncateToInt32 ((depthTarget - modulationDepth) * rampFactor);

    // (depth >> 10) x v reaches 2^35: formed in 64 bits, wrapped to 32 like a phase.
    const auto offset = [this] (std::int32_t v) {
        // Dropping the upper bits removes whole cycles only, so the resulting phase is the same.
        // At depth 0.5 the peak is 1048575 * 16383, about 4 cycles.
        return (std::uint32_t) ((std::int64_t) (modulationDepth >> 10) * v);
    };

    if (add)
        run (count,
             rampFactor,
             pitch,
             feedback,
             phaseModulation,
             depthStep,
             0.0f,
             [out, offset] (int i, std::int32_t v) { out[i] = (std::int32_t) ((std::uint32_t) out[i] + offset (v)); });
    else
        run (count,
             rampFactor,
             pitch,
             feedback,
             phaseModulation,
             depthStep,
             0.0f,
             [out, offset] (int i, std::int32_t v) { out[i] = (std::int32_t) offset (v); });
}
