#include "dsp/QRVDryWet.h"

#include "dsp/QRVFewSampleCopy.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>

void QRVDryWet::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<1>::prepare (newSampleRate, newBlockSize);

    // Keeps its storage when it has room: preparing again for a shorter block (on the audio
    // thread, after an oversampling change) then allocates nothing.
    dryBuffer.setSize (2, (int) newBlockSize, false, false, true);
    dryBuffer.clear();
}

QRV_HOT_PATH void QRVDryWet::copyDry (const juce::AudioBuffer<float>& source, int numSamples) noexcept
{
    jassert (numSamples <= dryBuffer.getNumSamples());

    if (numSamples <= 0)
        return;

    QRVFewSampleCopy::copyFrom (dryBuffer, 0, source, 0, 0, numSamples);
    QRVFewSampleCopy::copyFrom (dryBuffer, 1, source, 1, 0, numSamples);
}

QRV_HOT_PATH void QRVDryWet::mixInto (juce::AudioBuffer<float>& wet, int n) noexcept
{
    if (n <= 0)
        return;

    // A settled, fully wet Mix leaves the block as it is.
    if (isFullyWet())
    {
        mixValue = smoothers[mixIndex].getNextValue();
        return;
    }

    _blend (wet, n);
}

// Out of line: at the default Mix (fully wet) no block comes here.
[[gnu::noinline]] void QRVDryWet::_blend (juce::AudioBuffer<float>& wet, int n) noexcept
{
    auto& mix = smoothers[mixIndex];
    auto* left = wet.getWritePointer (0);
    auto* right = wet.getWritePointer (1);
    const auto* dryLeft = dryBuffer.getReadPointer (0);
    const auto* dryRight = dryBuffer.getReadPointer (1);

    // A settled Mix between the ends: every sample takes the same value, so the crossfade is one
    // straight loop (the same arithmetic as mixSample() with that value).
    if (! mix.isSmoothing() && mixLaw == linearMix)
    {
        const auto m = mix.getNextValue();

        if (m > 0.0f && m < 1.0f)
        {
            const auto dryShare = 1.0f - m;

            for (int i = 0; i < n; ++i)
            {
                left[i] = dryLeft[i] * dryShare + left[i] * m;
                right[i] = dryRight[i] * dryShare + right[i] * m;
            }

            mixValue = m;
            return;
        }
    }

    // One Mix step per sample, shared by both channels.
    constexpr int chunk = 64;
    float mixValues[chunk];

    for (int start = 0; start < n; start += chunk)
    {
        const auto count = std::min (chunk, n - start);
        mix.fillNextValues (mixValues, count);

        for (int i = start; i < start + count; ++i)
        {
            const auto m = mixValues[i - start];
            left[i] = mixSample (dryLeft[i], left[i], m);
            right[i] = mixSample (dryRight[i], right[i], m);
        }

        mixValue = mixValues[count - 1];
    }
}
