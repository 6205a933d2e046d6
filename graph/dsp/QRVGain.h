#pragma once

#include "QRVDSPBase.h"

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

    float appliedDb = 0.0f;
    float linearGain = 1.0f;
    float silenceDb = -60.0f;
    float fadeStartDb = -48.0f;
    bool isSmoothing = false;
};
