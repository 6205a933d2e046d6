/*
 * Builds low-pass prototypes as lists of sections, each a frequency and a q, and maps them to a
 * real cutoff or band. A prototype function fills (order + 1) / 2 places first; then one of the
 * scaling functions or the band-pass transform rewrites them in place. A q of 0 marks a
 * first-order section, which sits last for an odd order. The band-pass transform doubles the list,
 * so its arrays need room for 2 · count entries.
 */
#include "toolkit/filters/PrototypeSections.h"

#include <cmath>

namespace
{
    constexpr float pi = 3.1415927f;

    // Writes the first-order section of an odd order and returns the starting angle index.
    float placeFirstOrderSection (float* freq, float* q, int order, float frequency)
    {
        // An even order has no real pole, so nothing is written and the pair angles start at half
        // a step. Order 5 puts its single section at index 2, behind the two pairs.
        if (order % 2 == 0)
            return 0.5f;

        freq[(order - 1) / 2] = frequency;
        q[(order - 1) / 2] = 0.0f;
        return 1.0f;
    }

    float prewarped (float cutoff, float sampleRate)
    {
        // A sampleRate of 0 or less selects an analog design and returns the cutoff as it is.
        // Otherwise the cutoff must lie below half the rate, where the tangent has its pole: 12000
        // at 48000 becomes about 15279.
        return sampleRate > 0.0f ? std::tan (cutoff * pi / sampleRate) * (sampleRate / pi) : cutoff;
    }

    struct BesselSection
    {
        float freq, q;
    };

    // Row order − 1 holds (order + 1) / 2 filled entries; the zeros behind them are never read.
    constexpr BesselSection besselTable[10][5] {
        { { 1.0f, 0.0f } },
        { { 1.2736f, 0.5773f } },
        { { 1.4524f, 0.691f }, { 1.327f, 0.0f } },
        { { 1.4192f, 0.5219f }, { 1.5912f, 0.8055f } },
        { { 1.5611f, 0.5635f }, { 1.7607f, 0.9165f }, { 1.5069f, 0.0f } },
        { { 1.606f, 0.5103f }, { 1.6913f, 0.6112f }, { 1.9071f, 1.0234f } },
        { { 1.7174f, 0.5324f }, { 1.8235f, 0.6608f }, { 2.0507f, 1.1262f }, { 1.6853f, 0.0f } },
        { { 1.7837f, 0.506f }, { 1.8376f, 0.5596f }, { 1.9591f, 0.7109f }, { 2.1953f, 1.2258f } },
        { { 1.8794f, 0.5197f }, { 1.9488f, 0.5894f }, { 2.0815f, 0.7606f }, { 2.3235f, 1.322f }, { 1.8575f, 0.0f } },
        { { 1.949f, 0.504f }, { 1.987f, 0.538f }, { 2.068f, 0.62f }, { 2.211f, 0.81f }, { 2.485f, 1.415f } },
    };
}

void sectionsButterworth (float* freq, float* q, int order)
{
    if (order < 1)
        return;

    float k = placeFirstOrderSection (freq, q, order, 1.0f);

    for (int i = 0; i < order / 2; ++i)
    {
        freq[i] = 1.0f;
        // k stays below order / 2, so the cosine is positive. Order 4 uses k = 0.5 and 1.5 and
        // gives q of about 0.541 and 1.307.
        q[i] = 0.5f / std::cos ((pi / static_cast<float> (order)) * k);
        k += 1.0f;
    }
}

void sectionsBessel (float* freq, float* q, int order)
{
    if (order < 1)
        return;

    const int sections = (order + 1) / 2;
    const int tableOrder = order < 10 ? order : 10;

    for (int i = 0; i < sections; ++i)
    {
        // Orders above ten reuse the last row. For order 12, sections 0 to 4 come from the table
        // and section 5 gets the largest finite float with q = 0.
        const bool inTable = i < (tableOrder + 1) / 2;
        freq[i] = inTable ? besselTable[tableOrder - 1][i].freq : 3.40282347e+38f;
        q[i] = inTable ? besselTable[tableOrder - 1][i].q : 0.0f;
    }
}

void sectionsChebyshev (float* freq, float* q, float rippleDb, int order)
{
    if (order < 1)
        return;

    const float inv = 1.0f / static_cast<float> (order);
    // This is 10^(|rippleDb|/10) − 1, so the sign of the ripple is ignored; it must be nonzero
    // because r divides by the root.
    const float epsilonSquared = std::exp (std::abs (rippleDb) * 0.23025851f) - 1.0f;
    const float r = 1.0f / std::sqrt (epsilonSquared);
    // The asinh of r divided by the order. For order 2 and 3.01 dB, r is about 1, v 0.441, and the
    // pair gets a frequency near 0.841 and a q near 1.307.
    const float v = std::log (std::sqrt (r * r + 1.0f) + r) * inv;
    const float ch = std::cosh (v), sh = std::sinh (v);

    float k = placeFirstOrderSection (freq, q, order, sh);

    for (int i = 0; i < order / 2; ++i)
    {
        const float c = std::cos ((inv * pi) * k);
        const float f = std::sqrt (ch * ch - c * c);
        freq[i] = f;
        q[i] = (f * 0.5f) / (c * sh);
        k += 1.0f;
    }
}

float sectionsLowpassScale (float* freq, float cutoff, int count, float sampleRate)
{
    const float w = prewarped (cutoff, sampleRate);

    for (int i = 0; i < count; ++i)
        freq[i] = freq[i] * w;

    return w;
}

float sectionsHighpassScale (float* freq, float cutoff, int count, float sampleRate)
{
    const float w = prewarped (cutoff, sampleRate);

    // Inverting the frequency turns low-pass into high-pass and leaves q unchanged, so freq must
    // still hold nonzero prototype values.
    for (int i = 0; i < count; ++i)
        freq[i] = w / freq[i];

    return w;
}

void sectionsBandpassTransform (float* freq,
                                float* q,
                                float* gain,
                                float centre,
                                float bandwidth,
                                int count,
                                float sampleRate)
{
    if (sampleRate > 0.0f)
    {
        // Warp the band edges and take the geometric centre of the warped pair.
        const float p = pi / sampleRate;
        // The edges (s ± bandwidth)/2 differ by the bandwidth and multiply to centre²: centre 1000
        // and bandwidth 1500 give s = 2500 and edges 2000 and 500.
        const float s = std::sqrt (bandwidth * bandwidth + 4.0f * centre * centre);
        const float hi = std::tan ((s + bandwidth) * (p * 0.5f));
        const float lo = std::tan ((s - bandwidth) * (p * 0.5f));
        bandwidth = (hi - lo) * (1.0f / p);
        centre = std::sqrt (hi * lo) * (1.0f / p);
    }

    const float a4 = 4.0f * centre * centre;

    // From the last section down: section i is read before places 2i and 2i + 1 are written.
    for (int i = count - 1; i >= 0; --i)
    {
        const int j = 2 * i;
        const float Q = q[i];

        // From 0.5 upwards G is not negative and M is at least a4, so the roots below are real. A
        // lower Q is handled as first-order and becomes one resonant section plus a placeholder
        // with q = 0.
        if (Q < 0.5f)
        {
            freq[j] = freq[j + 1] = centre;
            q[j] = centre / bandwidth;
            q[j + 1] = 0.0f;
            gain[j] = gain[j + 1] = 1.0f;
            continue;
        }

        const float B = bandwidth * freq[i];
        const float L = a4 + B * B;
        const float G = L * L + (B * B * -a4) / (Q * Q);
        const float M = (std::sqrt (G) + L) * 0.5f;
        const float o = std::sqrt (M);
        const float R = std::sqrt (M - a4);
        // The two frequencies multiply to centre². With centre, bandwidth and freq[i] at 1 and Q =
        // 0.7071, they are about 0.693 and 1.443, and both sections get q = 1.51.
        freq[j] = (o - R) * 0.5f;
        freq[j + 1] = (R + o) * 0.5f;
        const float Qn = (o * Q) / B;
        q[j] = q[j + 1] = Qn;
        gain[j] = gain[j + 1] = (Qn * B) / centre;
    }
}
