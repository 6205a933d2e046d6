#pragma once

#include "graph/dsp/QRVDSPBase.h"
#include "graph/dsp/QRVEnvelopeFollower.h"

/**
    Stereo level detector and gain computer of a band compressor.

    Per sample pair it measures both channels' levels in dB (with an adjustable stereo link),
    passes them through a static curve with a soft knee and smooths the gain change with one
    peak follower per channel. Downward (mode 0) lowers levels above the threshold by the
    ratio; Upward (mode 1) raises levels below the threshold by the ratio, by at most `range`.

    Smoothers: 0 threshold (dB), 1 ratio, 2 range (dB), 3 knee half width (dB), 4 stereo link (0..1).
*/
class QRVDynamicsHQ : public QRVDSPBase<5>
{
public:
    enum Mode
    {
        downward = 0,
        upward = 1
    };

    enum SmootherIndex
    {
        thresholdIndex = 0,
        ratioIndex = 1,
        rangeIndex = 2,
        kneeHalfWidthIndex = 3,
        stereoLinkIndex = 4
    };

    QRVDynamicsHQ() = default;

    /** Base preparation, then each follower takes the rate and is emptied. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Sets mode, follower times (seconds) and the smoothed parameters (dB, ratio, link);
        the knee is given as its full width. Unchanged values cost nothing. */
    void configure (int newMode, float attack, float release, float newThreshold, float newRatio,
                    float stereoLink, float newRange, float kneeWidth, bool immediate) noexcept;

    /** Computes one gain in dB per channel for one stereo sample pair; the samples are not
        changed. Non-finite samples are measured as silence. */
    void process (float left, float right, float& outGainLeftDb, float& outGainRightDb) noexcept;

    float threshold = 0.0f;
    float ratio = 1.0f;
    float slope = 0.0f;
    float kneeHalfWidth = 0.0f;
    float kneeLow = 0.0f;
    float kneeHigh = 0.0f;
    float range = 0.0f;
    bool hasKnee = false;
    QRVEnvelopeFollower followerLeft { -1.0f, 3 };
    QRVEnvelopeFollower followerRight { -1.0f, 3 };
    float gainLeftDb = 0.0f;
    float gainRightDb = 0.0f;
    int mode = downward;

private:
    float _gainChange (float level) const noexcept;
};
