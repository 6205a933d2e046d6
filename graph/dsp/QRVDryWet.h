#pragma once

#include "graph/dsp/QRVDSPBase.h"

/**
    Dry/wet blending: the Mix smoother (smoother 0; 0 = dry, 1 = wet) and a two-channel copy
    of the dry input that the owner writes at the start of its block and mixes back at the end.
*/
class QRVDryWet : public QRVDSPBase<1>
{
public:
    QRVDryWet() = default;

    /** Base preparation, then sizes `dryBuffer` to 2 x blockSize samples and clears it. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Blends one sample pair by the Mix value m: m <= 0 gives dry, m >= 1 wet (untouched),
        otherwise the crossfade of `mixLaw` (0 linear, 1 the constant-power-like law). */
    float mixSample (float dry, float wet, float m) const noexcept
    {
        // Inline: the owner calls it twice per sample while Mix glides.
        if (m <= 0.0f)
            return dry;

        if (m >= 1.0f)
            return wet;

        if (mixLaw == 0)
            return dry * (1.0f - m) + wet * m;

        if (mixLaw == 1)
            return dry * (1.0f - m * m) + wet * (2.0f - m) * m;

        return wet;
    }

    juce::AudioBuffer<float> dryBuffer;
    int mixLaw = 0;
    float mixValue = 0.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVDryWet)
};
