#include "dsp/QRVSineSoftClipper.h"

#include "dsp/QRVRationalTrig.h"
#include "dsp/QRVFloatVectors.h"
#include "dsp/QRVHotPath.h"

namespace QRVSineSoftClipper
{
    namespace
    {
        using QRVFloatVectors::Float4;
        using QRVFloatVectors::select;

        /** The curve for a float or four lanes of floats: one definition, so both give the same bits. */
        template <typename V>
        V curveOf (V u) noexcept
        {
            const auto one = QRVRationalTrig::constant<V> (1.0);
            const auto limit = QRVRationalTrig::constant<V> (halfPi);

            // Evaluated for every u so that the selection below stays branch-free and vectorises;
            // out-of-range values of the curve are never selected.
            const auto curve = QRVRationalTrig::sin<V> (u);
            const auto positiveSide = select (u < limit, curve, one);
            const auto negativeSide = select (u > -limit, curve, -one);
            return select (u > V {}, positiveSide, negativeSide);
        }
    }

    float shape (float u) noexcept { return curveOf (u); }

    float processSample (float x) noexcept { return shape (x * inputGain) * outputGain; }

    QRV_HOT_PATH void process (float* samples, int numSamples) noexcept
    {
        // One pass (it vectorises, as both sides are plain selections): a short block pays one
        // loop's set-up instead of three.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = shape (samples[i] * inputGain) * outputGain;
    }

    QRV_HOT_PATH void processStereo (float* left, float* right, int numSamples) noexcept
    {
        if (numSamples >= 4)
        {
            process (left, numSamples);
            process (right, numSamples);
            return;
        }

        // Two samples of each channel per group of four lanes, { left i, right i, left i+1,
        // right i+1 }; a missing pair is computed from zeros and not stored.
        for (int i = 0; i < numSamples; i += 2)
        {
            const bool pair = i + 1 < numSamples;
            const Float4 x { left[i], right[i], pair ? left[i + 1] : 0.0f, pair ? right[i + 1] : 0.0f };
            const auto y = curveOf (x * inputGain) * outputGain;

            left[i] = y[0];
            right[i] = y[1];

            if (pair)
            {
                left[i + 1] = y[2];
                right[i + 1] = y[3];
            }
        }
    }
}
