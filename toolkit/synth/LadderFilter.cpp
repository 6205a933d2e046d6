/*
 * Runs four one-pole stages with a cubic clipper in the middle twice per input sample and combines
 * the four newest results into one output. init() comes first, as it takes the noise table and
 * sets the cutoff range; process() then glides frequency and resonance on from where the last
 * block left them.
 */
#include "toolkit/synth/LadderFilter.h"

#include "toolkit/synth/FilterNoise.h"

#include <algorithm>
#include <cmath>

void LadderFilter::init (float sampleRate, float cutoff) noexcept
{
    noiseTable = toolkit_detail::acquireFilterNoise (SharedTable::ladderNoise, noiseIndex);
    // The root is stored because process() squares frequency. The value under it is held to
    // 1e-4..1, so the root lies in 0.01..1.
    cutoffScale = std::sqrt (std::clamp (cutoff * 2.5f / sampleRate, 1e-4f, 1.0f));
    cutoffLogRange = -std::log (cutoffScale);
    stage1 = stage2 = stage3 = stage4 = 0.0f;
    feedbackTap = saturation = outputState = lastHalfOutput = previousHalfOutput = 0.0f;
    frequency = 1.0f;
    frequencyStep = resonanceStep = 0.0f;
    resonance = 0.0f;
    lastInput = 0.0f;
}

void LadderFilter::releaseTable() noexcept { sharedTableReleaseHeld (SharedTable::ladderNoise, noiseTable); }

void LadderFilter::process (float* values, int count, float rampFactor, float cutoff, float newResonance) noexcept
{
    const float g = toolkit_detail::cutoffCoefficientRoot (cutoff, cutoffScale, cutoffLogRange);
    resonanceStep = (std::min (1.0f, std::max (1e-5f, newResonance)) * 1.05f - resonance) * rampFactor;
    frequencyStep = (g - frequency) * rampFactor;

    if (count <= 0)
        return;

    const float* noise = noiseTable != nullptr ? noiseTable : toolkit_detail::silentFilterNoise;
    int n = noiseIndex;

    for (int i = 0; i < count; ++i)
    {
        const float F = frequency, R = resonance;
        const float f = F * F;
        const float k = (1.0f - R) * f;
        const float c = 0.5f * k * k + f;
        const float a = ((0.3f * c - 0.74375f) * c + 1.25f) * c;
        const float r = (((-0.069f * a - 0.164f) * a + 0.108f) * a + 1.4f) * R;
        const float gIn = 0.25f * r + 0.18f;
        frequency += frequencyStep;
        resonance += resonanceStep;

        const auto halfStep = [&] (float input, float feedback) {
            const float u = input * gIn - r * feedback;
            // saturation starts at 0 and only gains squares, so it stays within 0..1; as it rises,
            // the factor on u below falls from 1 to 0.5.
            saturation = std::clamp (0.062f * u * u + 0.993f * saturation, -1.0f, 1.0f);
            const float w = (0.5f * saturation * saturation + 1.0f - saturation) * u;

            const auto stage = [a] (float& state, float in) {
                const float old = state;
                state = a * in + (1.0f - a) * old;
                return state + 0.3f * old;
            };

            const float o1 = stage (stage1, w);
            const float o2 = stage (stage2, o1);
            // The cubic is flat at -1 and 1, so clamping there adds no corner: v = 1 gives 2/3.
            const float v = std::clamp (o2, -1.0f, 1.0f);
            const float o3 = stage (stage3, v - v * v * v / 3.0f);
            return stage (stage4, o3);
        };

        // The first half-step repeats the previous input, and the second takes the new one with h1
        // as its feedback.
        const float h1 = halfStep (lastInput, feedbackTap);
        feedbackTap = h1;
        lastInput = values[i] + noise[n];
        const float h2 = halfStep (lastInput, h1);

        // The four weights sum to 1.52, matching the 1 + 0.52 of the recursion, so a constant
        // passes at gain 1.
        const float y = -0.52f * outputState + 0.19f * (h2 + previousHalfOutput) + 0.57f * (h1 + lastHalfOutput);
        outputState = y;
        values[i] = y;
        previousHalfOutput = h1;
        feedbackTap = lastHalfOutput = h2;
        n = (n + 1) & 4095;
    }

    noiseIndex = n;
}
