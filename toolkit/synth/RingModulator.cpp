/*
 * Multiplies two signals, each summed with its previous sample, smooths the product through a
 * one-pole feedback stage and subtracts a slowly tracked mean.
 */
#include "toolkit/synth/RingModulator.h"

#include <algorithm>

void RingModulator::init (float sampleRate) noexcept
{
    previousA = previousB = feedback = dcState = 0.0f;
    dcCoefficient = 31.4f / std::max (62.8f, sampleRate);
    denormalGuard.build();
}

void RingModulator::process (const float* a, const float* b, float* out, int count) noexcept
{
    const float* p = denormalGuard.takePair();

    for (int i = 0; i < count; ++i)
    {
        const float ai = a[i], bi = b[i];
        // Constant inputs settle near y = a · b, since 4 · 0.41666666 / 1.6666667 is 1.
        const float y = feedback * -0.6666667f + (bi + previousB) * ((ai + previousA) * 0.41666666f) + p[i & 1];
        feedback = y;
        previousA = ai;
        previousB = bi;
        out[i] = y - dcState;
        dcState = (y - dcState) * dcCoefficient + dcState;
    }
}
