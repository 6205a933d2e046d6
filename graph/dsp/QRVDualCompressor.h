#pragma once

#include "QRVBandSettings.h"
#include "QRVDynamicsHQ.h"
#include "QRVGain.h"

/**
    Compresses one stereo band in place: an Upward and a Downward gain computer run side by
    side on the same input, their dB gains are added, converted to a factor and multiplied
    by a smoothed output gain. A bypassed band only gets the output gain.
*/
class QRVDualCompressor : public QRVDSPBase<0>
{
public:
    QRVDualCompressor() = default;

    /** Base preparation, then both gain computers and the output gain. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Takes a new settings record; without `immediate` changed values ramp. */
    void applySettings (const QRVBandSettings& newSettings, bool immediate) noexcept;

    /** Compresses numSamples samples of both channels in place (0 does nothing).
        Non-finite samples are treated as silence. */
    void process (float* left, float* right, int numSamples) noexcept;

    QRVBandSettings settings;
    QRVDynamicsHQ upward;
    QRVDynamicsHQ downward;
    QRVGain outputGain;
};
