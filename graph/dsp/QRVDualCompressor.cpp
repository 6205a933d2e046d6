#include "QRVDualCompressor.h"

#include <cmath>

namespace
{
    float sanitise (float sample) noexcept
    {
        return std::isfinite (sample) ? sample : 0.0f;
    }
}

void QRVDualCompressor::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<0>::prepare (newSampleRate, newBlockSize);
    upward.prepare (newSampleRate, newBlockSize);
    downward.prepare (newSampleRate, newBlockSize);
    outputGain.prepare (newSampleRate, newBlockSize);
}

void QRVDualCompressor::applySettings (const QRVBandSettings& s, bool immediate) noexcept
{
    settings = s;

    // The Upward computer always reacts at once; only its release is set.
    upward.configure (QRVDynamicsHQ::upward, 0.0f, s.release, s.upwardThreshold, s.upwardRatio,
                      s.stereoLink, s.upwardRange, s.kneeWidth, immediate);
    downward.configure (QRVDynamicsHQ::downward, s.attack, s.release, s.downwardThreshold, s.downwardRatio,
                        s.stereoLink, 0.0f, s.kneeWidth, immediate);

    outputGain.setSmoothedParameter (0, s.gainDb, immediate);

    // Make the next sample recompute the factor, also after a jump.
    if (outputGain.smoothers[0].isSmoothing() || immediate)
        outputGain.isSmoothing = true;
}

void QRVDualCompressor::process (float* left, float* right, int numSamples) noexcept
{
    if (settings.bypassed)
    {
        if (outputGain.isSmoothing)
        {
            for (int i = 0; i < numSamples; ++i)
            {
                outputGain.advance();
                left[i] = sanitise (left[i]) * outputGain.linearGain;
                right[i] = sanitise (right[i]) * outputGain.linearGain;
            }
        }
        else
        {
            const auto gain = outputGain.linearGain;

            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = sanitise (left[i]) * gain;
                right[i] = sanitise (right[i]) * gain;
            }
        }

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = sanitise (left[i]);
        const auto r = sanitise (right[i]);

        float upLeft, upRight, downLeft, downRight;
        upward.process (l, r, upLeft, upRight);
        downward.process (l, r, downLeft, downRight);

        if (outputGain.isSmoothing)
            outputGain.advance();

        const auto gainLeft = std::pow (10.0f, (upLeft + downLeft) * 0.05f) * outputGain.linearGain;
        const auto gainRight = (upLeft == upRight && downLeft == downRight)
                                   ? gainLeft
                                   : std::pow (10.0f, (upRight + downRight) * 0.05f) * outputGain.linearGain;

        left[i] = l * gainLeft;
        right[i] = r * gainRight;
    }
}
