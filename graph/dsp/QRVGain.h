#pragma once

#include "graph/dsp/QRVDSPBase.h"

/**
    A smoothed gain given in dB (smoother 0). The owner multiplies samples by `linearGain`;
    while `isSmoothing` is true it must call `advance` once per sample first.

    Below `fadeStartDb` the factor is scaled linearly in dB towards exactly 0 at `silenceDb`.
*/
class QRVGain : public QRVDSPBase<1>
{
public:
    QRVGain() = default;

    /** Takes one step of the dB smoother and recomputes `linearGain` when the dB value changed. */
    void advance() noexcept;

    /** The factors of the next numSamples samples, each as `linearGain` after the per-sample
        `if (isSmoothing) advance()`, with the same effect on the state; only the powers of ten are
        computed block-wise (within one unit in the last place of powf). */
    void fillLinearGains (float* dest, int numSamples) noexcept;

    float appliedDb = 0.0f;
    float linearGain = 1.0f;
    float silenceDb = -60.0f;
    float fadeStartDb = -48.0f;
    bool isSmoothing = false;

private:
    /** Takes db as the applied value: linearGain = powerOfTen (10^(db/20)) with the fade law below fadeStartDb. */
    void _apply (float db, float powerOfTen) noexcept;
};
