/*
 * Feeds each input sample to two chains of recursive sections that differ only in their
 * coefficients, and holds the first chain's result back by one sample. The chain states and the
 * held sample carry over between calls until init() clears them.
 */
#include "toolkit/synth/HilbertTransformer.h"

namespace
{
    constexpr float coefficientsA[8] = { 0.9995336f,  0.9970231f,  0.99118406f, 0.9755971f,
                                         0.93388945f, 0.82755935f, 0.59095794f, 0.21985206f };
    constexpr float coefficientsB[8] = { 0.9984784f, 0.9947861f,  0.9852872f,  0.9597163f,
                                         0.8924666f, 0.72967243f, 0.41320083f, 0.06199008f };

    /** x through eight sections (z^-2 − c) / (1 − c z^-2) in order. */
    float runChain (float* states, const float (&coefficients)[8], float x) noexcept
    {
        for (int k = 0; k < 8; ++k)
        {
            const float c = coefficients[k];
            float& s0 = states[2 * k];
            float& s1 = states[2 * k + 1];
            // y needs the s1 stored two samples ago, so s1 takes the old s0 only afterwards, and
            // s0 is overwritten last.
            const float y = x * -c + s1;
            s1 = s0;
            s0 = y * c + x;
            x = y;
        }

        return x;
    }
}

void HilbertTransformer::init() noexcept
{
    for (int i = 0; i < 16; ++i)
        chainA[i] = chainB[i] = 0.0f;

    delayedA = 0.0f;
    denormalGuard.build();
}

int HilbertTransformer::process (const float* in, float* outA, float* outB, int count) noexcept
{
    const float* guard = denormalGuard.takePair();

    for (int i = 0; i < count; ++i)
    {
        // in[i] is read before either output is written, which lets in share a buffer with one of
        // them.
        const float x = in[i] + guard[i & 1];
        const float a = runChain (chainA, coefficientsA, x);
        const float b = runChain (chainB, coefficientsB, x);
        outA[i] = delayedA;
        delayedA = a;
        outB[i] = b;
    }

    return count;
}
