#pragma once

#include "dsp/QRVDSPBase.h"

#include <juce_audio_basics/juce_audio_basics.h>

/**
    Dry/wet blending: the Mix parameter (0 = dry, 1 = wet, smoothed per sample) and a two-channel
    copy of the dry input that the owner takes at the start of its block and mixes back at the end.

    Threading: the owner prepares it and runs it on one thread at a time (the audio thread, under
    the owner's lock).
*/
class QRVDryWet : public QRVDSPBase<1>
{
public:
    /** The crossfade between the ends of the Mix range. */
    enum MixLaw : int
    {
        linearMix = 0, /**< dry (1 - m) + wet m */
        powerMix = 1   /**< dry (1 - m^2) + wet (2 - m) m; any other value gives the wet sample */
    };

    /** The smoother of Mix. */
    static constexpr int mixIndex = 0;

    QRVDryWet() = default;

    /** Base preparation (Mix stands at 1, fully wet), then sizes the dry copy to 2 channels of
        blockSize samples and clears it. Allocates only for a block longer than any before. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Sets Mix (0..1): ramps unless `immediate` (or smoothing is disabled). */
    void setMix (float newMix, bool immediate) noexcept { setSmoothedParameter (mixIndex, newMix, immediate); }

    /** The Mix value of the last mixed sample (0 before the first), the value it ramps to, and
        whether it still ramps. */
    float getMixValue() const noexcept { return mixValue; }
    float getTargetMix() const noexcept { return smoothers[mixIndex].getTargetValue(); }
    bool isMixRamping() const noexcept { return smoothers[mixIndex].isSmoothing(); }

    /** True when Mix has settled at 1 or above: the output is the wet signal alone. */
    bool isFullyWet() const noexcept { return ! isMixRamping() && getTargetMix() >= 1.0f; }

    void setMixLaw (MixLaw newLaw) noexcept { mixLaw = newLaw; }

    /** Copies numSamples samples of channels 0 and 1 of source into the dry copy. numSamples
        must not exceed the prepared block size. */
    void copyDry (const juce::AudioBuffer<float>& source, int numSamples) noexcept;

    /** Channel 0 (left) or 1 (right) of the dry copy, for processing it in place (e.g. to give it
        the wet path's phase response) before mixInto(). */
    float* getDryWritePointer (int channel) noexcept { return dryBuffer.getWritePointer (channel); }

    /** The dry copy. */
    const juce::AudioBuffer<float>& getDryBuffer() const noexcept { return dryBuffer; }

    /** Blends the dry copy into channels 0 and 1 of wet over numSamples samples, one Mix step per
        sample shared by both channels; a settled, fully wet Mix leaves wet untouched. */
    void mixInto (juce::AudioBuffer<float>& wet, int numSamples) noexcept;

    /** Blends one sample pair by the Mix value m: m <= 0 gives dry, m >= 1 wet (untouched),
        otherwise the crossfade of the mix law. */
    float mixSample (float dry, float wet, float m) const noexcept
    {
        // Inline: called twice per sample while Mix glides.
        if (m <= 0.0f)
            return dry;

        if (m >= 1.0f)
            return wet;

        if (mixLaw == linearMix)
            return dry * (1.0f - m) + wet * m;

        if (mixLaw == powerMix)
            return dry * (1.0f - m * m) + wet * (2.0f - m) * m;

        return wet;
    }

private:
    /** mixInto for a Mix below 1 or ramping: blends the dry copy into n samples of wet. */
    void _blend (juce::AudioBuffer<float>& wet, int n) noexcept;

    juce::AudioBuffer<float> dryBuffer;
    MixLaw mixLaw = linearMix;
    float mixValue = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVDryWet)
};
