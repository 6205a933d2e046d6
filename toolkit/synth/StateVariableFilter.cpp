/*
 * Filters a block in place, making two passes through a pair of integrators for each input sample.
 * Both processing functions share run(), which turns the parameters into target coefficients once
 * per block and then moves the stored coefficients towards them sample by sample. Integrator
 * states, coefficients and noise position are kept between blocks. init() supplies the table and
 * cutoff range and leaves both coefficients at 1, so the first block glides from there.
 */
#include "toolkit/synth/StateVariableFilter.h"

#include "toolkit/synth/FilterNoise.h"

#include <algorithm>
#include <cmath>

void StateVariableFilter::init (float sampleRate, float cutoff) noexcept
{
    noiseTable = toolkit_detail::acquireFilterNoise (SharedTable::filterNoise, noiseIndex);
    // The clamp holds the root to 0.01 .. 1, so the logarithm below is finite and the range is not
    // negative. 20 Hz at 48000 Hz gives about 0.033 and a range of about 3.42.
    cutoffScale = std::sqrt (std::clamp (cutoff * 3.1415927f / (sampleRate * 1.22f), 1e-4f, 1.0f));
    cutoffLogRange = -std::log (cutoffScale);
    band = low = energy = 0.0f;
    damping = 1.0f;
    frequency = 1.0f;
    mode = lowPass;
}

void StateVariableFilter::releaseTable() noexcept { sharedTableReleaseHeld (SharedTable::filterNoise, noiseTable); }

void StateVariableFilter::setMode (int newMode) noexcept { mode = newMode; }

void StateVariableFilter::process (float* values, int count, float rampFactor, float cutoff, float resonance) noexcept
{
    run<false> (values, count, rampFactor, cutoff, resonance);
}

void StateVariableFilter::processSaturated (float* values,
                                            int count,
                                            float rampFactor,
                                            float cutoff,
                                            float resonance) noexcept
{
    run<true> (values, count, rampFactor, cutoff, resonance);
}

template <bool saturated>
void StateVariableFilter::run (float* values, int count, float rampFactor, float cutoff, float resonance) noexcept
{
    // Negative modes are refused as well as those above notch: both index nothing.
    if (mode < lowPass || mode > notch)
        return;

    const float g = toolkit_detail::cutoffCoefficientRoot (cutoff, cutoffScale, cutoffLogRange);
    const float r = std::clamp (resonance, 0.0f, 1.0f);
    float q;

    if constexpr (saturated)
    {
        const float d = (1.0f - r) * 1.4f;
        // At full resonance q is -0.016; the loop makes the damping positive again once e exceeds
        // about 0.0157.
        q = d * d - 0.016f;
    }
    else
    {
        const float d = (1.25f - r) * 1.1313708f;
        // Runs from 2 at resonance 0 down to 0.08 at resonance 1.
        q = d * d;
    }

    const float frequencyTarget = (1.104536f - 0.1045361f * std::min (1.0f, q)) * g;
    // The limit falls as the cutoff rises: at g = 1 the damping target stops at 1 even when q is
    // 2.
    const float dampingTarget = std::min (q, 2.0f - g * g);
    const float frequencyStep = (frequencyTarget - frequency) * rampFactor;
    const float dampingStep = (dampingTarget - damping) * rampFactor;

    if (mode == lowPass)
        low += frequency * frequency * band;

    if (count <= 0)
        return;

    const float* noise = noiseTable != nullptr ? noiseTable : toolkit_detail::silentFilterNoise;
    float b = band, l = low, e = energy, F = frequency, D = damping;
    int n = noiseIndex;

    for (int i = 0; i < count; ++i)
    {
        float x = values[i] + noise[n];
        n = (n + 1) & 4095;
        const float f = F * F;
        float De = D;

        if constexpr (saturated)
        {
            x *= 0.5f;
            // For a steady band value e settles at 3 * b * b, capped at 1, where the damping
            // becomes 1 whatever D is.
            e = std::min (1.0f, b * 0.06f * b + e * 0.98f);
            De = (1.0f - e) * D + e;
        }

        if (mode == lowPass)
        {
            const float b1 = (x - l - De * b) * f + b;
            const float l1 = f * b1 + l;
            const float b2 = (x - l1 - De * b1) * f + b1;
            const float l2 = f * b2 + l1;
            b = b2;
            l = l2;
            values[i] = l2;
        }
        else
        {
            const float l1 = f * b + l;
            const float h1 = x - l1 - De * b;
            const float b1 = f * h1 + b;
            const float l2 = f * b1 + l1;
            const float h2 = x - l2 - De * b1;
            const float b2 = f * h2 + b1;
            l = l2;
            b = b2;

            switch (mode)
            {
                case bandPass: values[i] = saturated ? (b1 + b2) * 0.7f : b1 + b2; break;
                case highPass: values[i] = (h1 + h2) * 0.5f; break;
                case peak: values[i] = saturated ? (l2 - h1) * 0.7f : l2 - h1; break;
                // Only notch arrives here, since the test at the top rejects modes outside 0 .. 4
                // and lowPass has its own branch.
                default: values[i] = h2 + l2; break;
            }
        }

        F += frequencyStep;
        D += dampingStep;
    }

    band = b;
    low = l;
    energy = e;
    frequency = F;
    damping = D;
    noiseIndex = n;
}
