#pragma once

#include "dsp/QRVDSPBase.h"
#include "dsp/QRVEnvelopeFollower.h"

#include <algorithm>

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
    // A fixed underlying type makes a number outside the two modes a nameless mode rather than
    // undefined behaviour; such a mode computes no gain.
    enum Mode : int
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
    void configure (Mode newMode,
                    float attack,
                    float release,
                    float newThreshold,
                    float newRatio,
                    float stereoLink,
                    float newRange,
                    float kneeWidth,
                    bool immediate) noexcept;

    /** Computes one gain in dB per channel for one stereo sample pair; the samples are not
        changed. Non-finite samples are measured as silence. */
    void process (float left, float right, float& outGainLeftDb, float& outGainRightDb) noexcept;

    //==============================================================================================
    /** The mode in use. */
    Mode getMode() const noexcept { return mode; }

    /** The last results in dB, channel 0 (left) or 1 (right). */
    float getGainDb (int channel) const noexcept { return channel == 0 ? gainLeftDb : gainRightDb; }

    /** The smoothed threshold (dB) and ratio of the last processed sample, and the upper knee
        edge (threshold + knee half width, dB). */
    float getThreshold() const noexcept { return curve.threshold; }
    float getRatio() const noexcept { return curve.ratio; }
    float getKneeHigh() const noexcept { return curve.kneeHigh; }

    /** The targets the smoothers ramp to, and whether any of them still ramps. */
    float getTargetThreshold() const noexcept { return smoothers[thresholdIndex].getTargetValue(); }
    float getTargetKneeHalfWidth() const noexcept { return smoothers[kneeHalfWidthIndex].getTargetValue(); }
    bool isThresholdRamping() const noexcept { return smoothers[thresholdIndex].isSmoothing(); }
    bool isRatioRamping() const noexcept { return smoothers[ratioIndex].isSmoothing(); }

    /** The follower of channel 0 (left) or 1 (right). */
    const QRVEnvelopeFollower& getFollower (int channel) const noexcept
    {
        return channel == 0 ? followerLeft : followerRight;
    }

    //==============================================================================================
    /** Block form, for an owner that runs many computers side by side (the band compressor).
        The five smoothed parameters of the next n samples: as n calls of process() would take them. */
    void fillParameters (float* thresholds,
                         float* ratios,
                         float* ranges,
                         float* kneeHalfWidths,
                         float* links,
                         int n) noexcept;

    /** The five parameters as every further sample takes them (threshold, range and knee half
        width in dB, link 0..1). */
    struct SettledParameters
    {
        float threshold, ratio, range, kneeHalfWidth, link;
    };

    /** The parameters' targets while none of the five ramps (fillParameters() would write them
        n times), or nullptr while any of them ramps. Once found they are kept until configure()
        or prepare() sets the smoothers again, so asking in every block costs one test. */
    const SettledParameters* findSettledParameters() noexcept
    {
        return settledKnown ? &settled : _findSettledParameters();
    }

    /** Leaves the working values as process() would after a sample with these parameters and
        results. */
    void setWorkingValues (float newThreshold,
                           float newRatio,
                           float newRange,
                           float newKneeHalfWidth,
                           float newGainLeftDb,
                           float newGainRightDb) noexcept;

    /** setWorkingValues() with the parameters findSettledParameters() returned: only valid
        while it returns them. */
    void setSettledWorkingValues (float newGainLeftDb, float newGainRightDb) noexcept;

    /** True when both followers run in the smoothed-peak mode with linear output, the mode the
        block form knows. */
    bool hasSmoothedPeakFollowers() const noexcept;

    /** The followers' state and coefficients as lanes (0 left, 1 right), and back. */
    struct FollowerLanes
    {
        float peak[2], output[2], attack[2], release[2];
    };
    FollowerLanes getFollowerLanes() const noexcept;
    void setFollowerStates (const float peaks[2], const float outputs[2]) noexcept;

private:
    /** What the static curve reads for one sample, derived from the smoothed parameters. */
    struct CurveValues
    {
        float threshold = 0.0f;
        float ratio = 1.0f;
        float slope = 0.0f;
        float kneeHalfWidth = 0.0f;
        float kneeLow = 0.0f;
        float kneeHigh = 0.0f;
        float range = 0.0f;
        bool hasKnee = false;

        void set (float newThreshold, float newRatio, float newRange, float newKneeHalfWidth) noexcept
        {
            threshold = newThreshold;
            ratio = newRatio;
            range = newRange;
            kneeHalfWidth = newKneeHalfWidth;
            slope = 1.0f / newRatio - 1.0f;
            kneeLow = newThreshold - newKneeHalfWidth;
            kneeHigh = newThreshold + newKneeHalfWidth;
            hasKnee = newKneeHalfWidth > 0.0f;
        }
    };

    CurveValues curve;

    /** The settled parameters and their curve values, valid while settledKnown: found by
        _findSettledParameters(), dropped wherever a smoother is set. */
    SettledParameters settled {};
    CurveValues settledCurve;
    bool settledKnown = false;
    QRVEnvelopeFollower followerLeft { -1.0f, QRVEnvelopeFollower::smoothedPeak };
    QRVEnvelopeFollower followerRight { -1.0f, QRVEnvelopeFollower::smoothedPeak };
    float gainLeftDb = 0.0f;
    float gainRightDb = 0.0f;
    Mode mode = downward;

    float _gainChange (float level) const noexcept;
    const SettledParameters* _findSettledParameters() noexcept;
};

//==================================================================================================
// Inline: the band compressor asks these once per chunk for every band and computer.

inline void QRVDynamicsHQ::setWorkingValues (float newThreshold,
                                             float newRatio,
                                             float newRange,
                                             float newKneeHalfWidth,
                                             float newGainLeftDb,
                                             float newGainRightDb) noexcept
{
    curve.set (newThreshold, newRatio, newRange, newKneeHalfWidth);
    gainLeftDb = newGainLeftDb;
    gainRightDb = newGainRightDb;
}

inline void QRVDynamicsHQ::setSettledWorkingValues (float newGainLeftDb, float newGainRightDb) noexcept
{
    curve = settledCurve;
    gainLeftDb = newGainLeftDb;
    gainRightDb = newGainRightDb;
}

inline bool QRVDynamicsHQ::hasSmoothedPeakFollowers() const noexcept
{
    const auto smoothedPeak = [] (const QRVEnvelopeFollower& f) {
        return f.mode == QRVEnvelopeFollower::smoothedPeak && ! f.decibelOutput;
    };
    return smoothedPeak (followerLeft) && smoothedPeak (followerRight);
}

inline QRVDynamicsHQ::FollowerLanes QRVDynamicsHQ::getFollowerLanes() const noexcept
{
    return { { followerLeft.peak, followerRight.peak },
             { followerLeft.output, followerRight.output },
             { followerLeft.attackCoefficient, followerRight.attackCoefficient },
             { followerLeft.releaseCoefficient, followerRight.releaseCoefficient } };
}

inline void QRVDynamicsHQ::setFollowerStates (const float peaks[2], const float outputs[2]) noexcept
{
    followerLeft.peak = peaks[0];
    followerLeft.output = outputs[0];
    followerRight.peak = peaks[1];
    followerRight.output = outputs[1];
}
