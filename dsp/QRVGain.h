#pragma once

#include "dsp/QRVDSPBase.h"

/**
    A smoothed gain given in dB. The owner multiplies samples by getLinearGain(); while
    needsAdvance() is true it must call advance() once per sample first.

    Below the fade start (dB) the factor is scaled linearly in dB towards exactly 0 at the
    silence floor (dB): -48 and -60 dB unless the owner sets others.
*/
class QRVGain : public QRVDSPBase<1>
{
public:
    /** The smoother of the gain in dB. */
    static constexpr int gainDbIndex = 0;

    QRVGain() = default;

    /** Sets the gain in dB: ramps unless `immediate` (or smoothing is disabled). */
    void setGainDecibels (float newGainDb, bool immediate) noexcept
    {
        setSmoothedParameter (gainDbIndex, newGainDb, immediate);
    }

    /** Sets the dB value where the factor reaches 0 and the one below which it starts fading
        towards it (silenceDb < fadeStartDb). */
    void setFadeRange (float newSilenceDb, float newFadeStartDb) noexcept
    {
        silenceDb = newSilenceDb;
        fadeStartDb = newFadeStartDb;
    }

    float getSilenceDb() const noexcept { return silenceDb; }
    float getFadeStartDb() const noexcept { return fadeStartDb; }

    /** The factor to multiply samples by, and the dB value it was computed from. */
    float getLinearGain() const noexcept { return linearGain; }
    float getAppliedDecibels() const noexcept { return appliedDb; }

    /** True while the owner must call advance() before each sample. */
    bool needsAdvance() const noexcept { return isSmoothing; }

    /** True while the dB value ramps. */
    bool isRamping() const noexcept { return smoothers[gainDbIndex].isSmoothing(); }

    /** Makes the next advance() recompute the factor (after an immediate change, which does not
        ramp). */
    void recomputeAtNextSample() noexcept { isSmoothing = true; }

    /** Takes one step of the dB smoother and recomputes `linearGain` when the dB value changed. */
    void advance() noexcept;

    /** The factors of the next numSamples samples, each as `linearGain` after the per-sample
        `if (isSmoothing) advance()`, with the same effect on the state; only the powers of ten are
        computed block-wise (within one unit in the last place of powf). */
    void fillLinearGains (float* dest, int numSamples) noexcept;

private:
    float appliedDb = 0.0f;
    float linearGain = 1.0f;
    float silenceDb = -60.0f;
    float fadeStartDb = -48.0f;
    bool isSmoothing = false;

    /** Takes db as the applied value: linearGain = powerOfTen (10^(db/20)) with the fade law below fadeStartDb. */
    void _apply (float db, float powerOfTen) noexcept;
};
