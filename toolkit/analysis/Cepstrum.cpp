#include "toolkit/analysis/Cepstrum.h"

#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/RandomFills.h"
#include "toolkit/vector/VectorElementwise.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** Limits every value to [1e-10·peak, peak], then takes the fast logarithm. */
    void clippedLogarithm (float* values, int count) noexcept
    {
        const float top = values[vectorArgMax (values, count)];
        vectorClip (values, count, top, 1.0e-10f * top);
        vectorLogFast (values, count);
    }

    /** The bin of a mel value: trunc ((e^mel - 1)·scale + 0.5), limited to 0 .. numBins. A NaN
        (from a zero or NaN sample rate) counts as bin 0. */
    int edgeBin (float mel, float scale, int numBins) noexcept
    {
        float bin = std::trunc ((std::exp (mel) - 1.0f) * scale + 0.5f);

        if (std::isnan (bin))
            bin = 0.0f;

        bin = std::min (bin, static_cast<float> (numBins));
        return static_cast<int> (std::max (bin, 0.0f));
    }

    /** The triangle over l .. c .. h: weights rising by 1/((c - l) + 1) up to 1 at the centre and
        falling by 1/((h - c) + 1) after it, accumulated by repeated addition. */
    float bandEnergy (const float* spectrum, int l, int c, int h) noexcept
    {
        float w = 0.0f, sum = 0.0f;

        if (c >= l)
        {
            const float u = 1.0f / static_cast<float> ((c - l) + 1);

            for (int j = l; j <= c; ++j)
            {
                w += u;
                sum += spectrum[j] * w;
            }
        }

        if (h > c)
        {
            const float u = 1.0f / static_cast<float> ((h - c) + 1);

            for (int j = c + 1; j <= h; ++j)
            {
                w -= u;
                sum += spectrum[j] * w;
            }
        }

        return sum;
    }
}

//==============================================================================
void cepstrumFromSpectrum (float* values, int n) noexcept
{
    if (n < 0)
        return;

    clippedLogarithm (values, n + 1);
    dctType1Inverse (values, n);
}

void cepstrumToSpectrum (float* values, int n) noexcept
{
    if (n < 0)
        return;

    dctType1Forward (values, n);
    vectorExp (values, n + 1);
}

void mfccFromSpectrum (const float* spectrum,
                       float* coefficients,
                       int numBins,
                       int numBands,
                       int numCoefs,
                       float sampleRate,
                       float highFrequency,
                       float lowFrequency) noexcept
{
    // The peak search and the clip need a first band; a caller's count of 0 gets nothing.
    if (numBands < 1 || numCoefs < 1 || numBins < 0)
        return;

    auto edges = allocateScratch<int> (static_cast<std::size_t> (numBands) + 2);
    auto energy = allocateScratch<float> (static_cast<std::size_t> (numBands));

    if (edges == nullptr || energy == nullptr)
        return;

    const float lo = std::log (lowFrequency / 700.0f + 1.0f);
    const float hi = std::log (highFrequency / 700.0f + 1.0f);
    const float step = (hi - lo) / static_cast<float> (numBands + 1);
    const float scale = static_cast<float> (numBins) * 1400.0f / sampleRate;

    float mel = lo;

    for (int i = 0; i < numBands + 2; ++i)
    {
        edges[static_cast<std::size_t> (i)] = edgeBin (mel, scale, numBins);
        mel += step;
    }

    for (int m = 0; m < numBands; ++m)
        energy[static_cast<std::size_t> (m)] = bandEnergy (spectrum,
                                                           edges[static_cast<std::size_t> (m)],
                                                           edges[static_cast<std::size_t> (m) + 1],
                                                           edges[static_cast<std::size_t> (m) + 2]);

    clippedLogarithm (energy.get(), numBands);
    coefficients[0] = vectorSum (energy.get(), numBands);

    // Coefficient k sums energy[m]·cos ((2m + 1)·theta), theta = k·pi/(2·numBands), the
    // cosines advanced by a rotation of 2·theta.
    const float thetaStep = 3.1415927f / static_cast<float> (2 * numBands);
    float theta = 0.0f;

    for (int k = 1; k < numCoefs; ++k)
    {
        theta += thetaStep;
        const float c = std::cos (theta), s = std::sin (theta);
        const float c2 = c * (c + c) - 1.0f;
        const float s2 = (c + c) * s;
        float cm = c, sm = s, sum = 0.0f;

        for (int m = 0; m < numBands; ++m)
        {
            sum += energy[static_cast<std::size_t> (m)] * cm;
            const float nextC = cm * c2 - s2 * sm;
            sm = cm * s2 + sm * c2;
            cm = nextC;
        }

        coefficients[k] = sum;
    }
}
