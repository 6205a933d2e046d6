#include "dsp/QRVSineSoftClipper.h"

#include "dsp/QRVRationalTrig.h"
#include "dsp/QRVHotPath.h"

namespace QRVSineSoftClipper
{
    float shape (float u) noexcept
    {
        // Evaluated for every u so that the selection below stays branch-free and vectorises;
        // out-of-range values of the curve are never selected.
        const auto curve = QRVRationalTrig::sin<float> (u);
        const auto positiveSide = u < halfPi ? curve : 1.0f;
        const auto negativeSide = u > -halfPi ? curve : -1.0f;
        return u > 0.0f ? positiveSide : negativeSide;
    }

    float processSample (float x) noexcept { return shape (x * inputGain) * outputGain; }

    QRV_HOT_PATH void process (float* samples, int numSamples) noexcept
    {
        // One pass (it vectorises, as both sides are plain selections): a short block pays one
        // loop's set-up instead of three.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = shape (samples[i] * inputGain) * outputGain;
    }
}
