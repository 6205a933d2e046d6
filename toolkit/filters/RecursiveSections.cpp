#include "toolkit/filters/RecursiveSections.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    // The guard values of one call: the seed steps once (the multiplier of the toolkit's random
    // fills) and its top 23 bits become a float r in [2, 4).
    struct Guard
    {
        float alpha, beta, gamma;
    };

    Guard nextGuard (std::uint32_t& seed)
    {
        seed *= 663608941u;
        const std::uint32_t pattern = (seed >> 9) | 0x40000000u;
        float r;
        std::memcpy (&r, &pattern, sizeof r);
        return { (2.0f + r) * 2.5e-16f, r * -1.5e-16f, (r - 2.761f) * 8e-17f };
    }

    // One generator per section and per thread: its sequence is defined per thread, and threads
    // never contend for it.
    thread_local std::uint32_t firstOrderSeed = 1;
    thread_local std::uint32_t firstOrderRampedSeed = 1;
    thread_local std::uint32_t biquadSeed = 1;
}

void iirFilterFirstOrder (float* x, int n, const float* a, const float* b, float* state)
{
    if (n <= 0)
        return;

    const Guard guard = nextGuard (firstOrderSeed);
    const float a1 = a[1], b0 = b[0];
    const float c = b[1] - a1 * b0;
    const float a1Squared = a1 * a1;
    float s = *state;
    int i = 0;

    // The first n mod 4 samples one at a time, each state update with its own offset.
    const float headOffsets[3] { guard.alpha, guard.beta, 8e-17f };

    for (; i < n % 4; ++i)
    {
        const float in = x[i];
        x[i] = b0 * in + c * s;
        s = in - a1 * s + headOffsets[i];
    }

    // Then pairs of samples: the state is carried across a pair in one step and guarded once.
    for (; i < n; i += 2)
    {
        const float even = x[i], odd = x[i + 1];
        x[i] = b0 * even + c * s + 8e-17f;
        x[i + 1] = b0 * odd + c * (even - a1 * s) + guard.beta;
        s = a1Squared * s - a1 * even + guard.alpha + odd;
    }

    *state = s;
}

void iirFilterFirstOrderRamped (float* x,
                                int n,
                                const float* aStart,
                                const float* aEnd,
                                const float* bStart,
                                const float* bEnd,
                                float* state)
{
    if (n <= 0)
        return;

    const Guard guard = nextGuard (firstOrderRampedSeed);
    const float inc = 1.0f / static_cast<float> (std::max (1, n - 1));
    const float deltaA1 = (aEnd[1] - aStart[1]) * inc;
    const float deltaB0 = (bEnd[0] - bStart[0]) * inc;
    const float deltaB1 = (bEnd[1] - bStart[1]) * inc;
    float a1 = aStart[1], b0 = bStart[0], b1 = bStart[1];
    float s = *state;

    for (int i = 0; i < n; ++i)
    {
        const float in = x[i] + ((i & 1) == 0 ? guard.alpha : guard.beta);
        const float w = in - a1 * s;
        x[i] = b0 * w + b1 * s + guard.gamma;
        s = w;

        a1 += deltaA1;
        b0 += deltaB0;
        b1 += deltaB1;
    }

    *state = s;
}

void iirFilterBiquad (float* x, int n, const double* a, const double* b, double* state)
{
    if (n <= 0)
        return;

    const Guard guard = nextGuard (biquadSeed);
    const double a1 = a[1], a2 = a[2], b0 = b[0];
    const double c1 = b[1] - a1 * b0;
    const double c2 = b[2] - a2 * b0;
    const double g = std::min (std::abs (1.0 + a1 + a2), std::abs (1.0 - a1 + a2));
    const double guardEven = g * static_cast<double> (guard.alpha);
    const double guardOdd = g * static_cast<double> (guard.beta);
    double s1 = state[0], s2 = state[1];

    auto step = [&] (float& sample, double offset) {
        const double in = sample;
        const double y = b0 * in + s1;
        const double previous = s1;
        s1 = c1 * in + s2 - a1 * s1;
        s2 = c2 * in - a2 * previous + offset;
        sample = static_cast<float> (y);
    };

    int i = 0;

    for (; i + 1 < n; i += 2)
    {
        step (x[i], guardEven);
        step (x[i + 1], guardOdd);
    }

    if (i < n)
        step (x[i], guardEven);

    state[0] = s1;
    state[1] = s2;
}
