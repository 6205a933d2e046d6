/*
 * Maps a control to a coefficient, glides it over the block and runs a one-pole integrator. Both
 * filters share run(), with the output chosen at compile time, and state and coefficient continue
 * from block to block after init().
 */
#include "toolkit/synth/OnePoleFilters.h"

#include <cmath>

void OnePoleFilterState::init (float sampleRate, float cutoff) noexcept
{
    const float ratio = cutoff / sampleRate;
    const float r = ratio > 5e-5f ? ratio : 5e-5f; // NaN lands on the floor too
    const float v = r > 0.495f ? 0.99f : 2.0f * r;
    coefficientScale = std::sqrt (v);
    // -0.0050251633 is ln (sqrt (0.99)), so control 1 brings g to sqrt (0.99), matching the cap on
    // v above.
    coefficientLogRange = -0.0050251633f - std::log (coefficientScale);
    state = coefficient = 0.0f;
    denormalGuard.build();
}

template <bool highpass>
void OnePoleFilterState::run (float* values, int count, float rampFactor, float cutoff) noexcept
{
    const float control = cutoff > 0.0f ? (cutoff < 1.0f ? cutoff : 1.0f) : 0.0f;
    const float u = control * coefficientLogRange;
    float g = ((5.949053e-6f * u + 0.00048274797f) * u + 0.031261317f) * u + 0.99999636f;

    for (int i = 0; i < 5; ++i)
        g *= g;

    g *= coefficientScale;

    float g8 = g * g;
    g8 *= g8;
    g8 *= g8;
    // This is the root of the gain, which the loop squares. For small g the gain is near
    // 1.2533141^2 x g^2, or pi times the cutoff's fraction of the sample rate.
    const float target = ((0.10023925f * g8 - 0.35355338f) * g + 1.2533141f) * g;

    const float* guard = denormalGuard.takePair();

    if (count <= 0)
        return;

    const float step = (target - coefficient) * rampFactor;

    for (int i = 0; i < count; ++i)
    {
        coefficient += step;
        const float gain = coefficient * coefficient;
        const float input = values[i];
        const float h = (input - state + guard[i & 1]) * gain;
        const float lowpass = state + h;
        // state moves by twice h, so the lowpass output is the mean of the old and new state.
        state = state + 2.0f * h;
        values[i] = highpass ? input - lowpass : lowpass;
    }
}

void OnePoleLowpass::process (float* values, int count, float rampFactor, float cutoff) noexcept
{
    run<false> (values, count, rampFactor, cutoff);
}

void OnePoleHighpass::process (float* values, int count, float rampFactor, float cutoff) noexcept
{
    run<true> (values, count, rampFactor, cutoff);
}
