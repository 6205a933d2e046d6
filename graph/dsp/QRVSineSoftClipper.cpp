#include "graph/dsp/QRVSineSoftClipper.h"

#include "graph/dsp/QRVRationalTrig.h"

namespace QRVSineSoftClipper
{
    float shape (float u) noexcept
    {
        // Evaluated for every u so that the selection below stays branch-free and vectorises;
        // out-of-range values of the curve are never selected.
        const auto curve = QRVRationalTrig::sin<float> (u);

        if (u > 0.0f)
            return u < halfPi ? curve : 1.0f;

        return u > -halfPi ? curve : -1.0f;
    }

    float processSample (float x) noexcept
    {
        return shape (x * inputGain) * outputGain;
    }

    void process (float* samples, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            samples[i] *= inputGain;

        for (int i = 0; i < numSamples; ++i)
            samples[i] = shape (samples[i]);

        for (int i = 0; i < numSamples; ++i)
            samples[i] *= outputGain;
    }
}
