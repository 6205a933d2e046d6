/*
 * Turns each stereo sample pair into one gain in dB per channel: the smoothed parameters are
 * stepped, both levels measured, a static curve gives the wanted change and one follower per
 * channel smooths it over time. The curve reads values stored for the current sample, so they must
 * be set before it is evaluated. The block functions hand out the parameters without running the
 * detector, and a record of settled targets spares repeated checks until preparation or
 * configuration drops it.
 */
#include "dsp/QRVDynamicsHQ.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The floor keeps silence finite, as the logarithm of 0 is minus infinity: 0.1 gives -20 dB, 0
    // gives -200 dB.
    float toDecibels (float v) noexcept { return v > 0.0f ? std::max (20.0f * std::log10 (v), -200.0f) : -200.0f; }

    // A NaN let through here could lodge in the followers, whose state carries over to later
    // samples.
    float finiteOrZero (float sample) noexcept { return std::isfinite (sample) ? sample : 0.0f; }
}

void QRVDynamicsHQ::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<5>::prepare (newSampleRate, newBlockSize);
    settledKnown = false;

    followerLeft.prepare (newSampleRate);
    followerRight.prepare (newSampleRate);
}

void QRVDynamicsHQ::configure (Mode newMode,
                               float attack,
                               float release,
                               float newThreshold,
                               float newRatio,
                               float stereoLink,
                               float newRange,
                               float kneeWidth,
                               bool immediate) noexcept
{
    mode = newMode;

    // In the smoothed-peak mode the release never includes the attack, as for setTimes().
    followerLeft.setParameters (QRVEnvelopeFollower::smoothedPeak, attack, release, false);
    followerRight.setParameters (QRVEnvelopeFollower::smoothedPeak, attack, release, false);

    setSmoothedParameter (thresholdIndex, newThreshold, immediate);
    setSmoothedParameter (ratioIndex, newRatio, immediate);
    setSmoothedParameter (rangeIndex, newRange, immediate);
    setSmoothedParameter (stereoLinkIndex, stereoLink, immediate);
    setSmoothedParameter (kneeHalfWidthIndex, kneeWidth * 0.5f, immediate);
    // A record kept from before would make findSettledParameters() return the old targets, even
    // during a ramp.
    settledKnown = false;
}

float QRVDynamicsHQ::_gainChange (float x) const noexcept
{
    auto y = x;

    if (mode == downward)
    {
        // Inside the knee a parabola joins the straight parts. With threshold -20, ratio 4 and
        // half width 3 the slope is -0.75: at -20 dB, d is 3 and the change -0.5625 dB; at the
        // upper edge, -17 dB, parabola and line both give -2.25 dB. Testing hasKnee keeps a zero
        // half width out of the division.
        if (curve.hasKnee && curve.kneeLow < x && x < curve.kneeHigh)
        {
            const auto d = x - curve.threshold + curve.kneeHalfWidth;
            y = x + curve.slope * (d * d) / (4.0f * curve.kneeHalfWidth);
        }
        else if (x > curve.threshold)
        {
            y = (x - curve.threshold) / curve.ratio + curve.threshold;
        }
    }
    else
    {
        // Mirrored: d is measured from the upper edge, so the boost grows downwards. With the same
        // numbers, -23 dB gives +2.25 dB on parabola and line alike.
        if (curve.hasKnee && curve.kneeLow < x && x < curve.kneeHigh)
        {
            const auto d = x - curve.threshold - curve.kneeHalfWidth;
            y = x + curve.slope * (d * d) / (-4.0f * curve.kneeHalfWidth);
        }
        else if (x < curve.threshold)
        {
            y = (x - curve.threshold) / curve.ratio + curve.threshold;
        }
    }

    return y - x;
}

void QRVDynamicsHQ::process (float left, float right, float& outGainLeftDb, float& outGainRightDb) noexcept
{
    const auto newThreshold = smoothers[thresholdIndex].getNextValue();
    const auto newRatio = smoothers[ratioIndex].getNextValue();
    const auto newRange = smoothers[rangeIndex].getNextValue();
    const auto newKneeHalfWidth = smoothers[kneeHalfWidthIndex].getNextValue();
    const auto link = smoothers[stereoLinkIndex].getNextValue();
    curve.set (newThreshold, newRatio, newRange, newKneeHalfWidth);
    const auto range = curve.range;

    const auto a = std::abs (finiteOrZero (left));
    const auto b = std::abs (finiteOrZero (right));
    const auto m = std::max (a, b);

    float levelLeft, levelRight;

    if (link >= 1.0f)
    {
        levelLeft = levelRight = toDecibels (m);
    }
    else if (link > 0.0f)
    {
        // Each channel moves towards the louder one by the link: with a = 0.2, b = 0.8 and link
        // 0.5, left is measured as 0.5 and right stays 0.8.
        levelLeft = toDecibels (a + link * (m - a));
        levelRight = toDecibels (b + link * (m - b));
    }
    else
    {
        levelLeft = toDecibels (a);
        levelRight = toDecibels (b);
    }

    const auto changeLeft = _gainChange (levelLeft);
    const auto changeRight = _gainChange (levelRight);

    if (mode == downward)
    {
        gainLeftDb = -followerLeft.process (changeLeft);
        gainRightDb = -followerRight.process (changeRight);
    }
    else if (mode == upward)
    {
        // The follower smooths the part of the range not used as boost. With range 12, a wanted 20
        // dB is capped to 12 and feeds in 0, while no boost feeds in 12. The outer max matters
        // when the range ramps down: a follower still at 12 under a range of 6 would otherwise
        // give -6 dB.
        gainLeftDb = std::max (0.0f, range - followerLeft.process (range - std::min (range, changeLeft)));
        gainRightDb = std::max (0.0f, range - followerRight.process (range - std::min (range, changeRight)));
    }
    else
    {
        gainLeftDb = 0.0f;
        gainRightDb = 0.0f;
    }

    outGainLeftDb = gainLeftDb;
    outGainRightDb = gainRightDb;
}

//==================================================================================================
void QRVDynamicsHQ::fillParameters (float* thresholds,
                                    float* ratios,
                                    float* ranges,
                                    float* kneeHalfWidths,
                                    float* links,
                                    int n) noexcept
{
    QRVDSPSmoother::fillNextValues (smoothers, { thresholds, ratios, ranges, kneeHalfWidths, links }, n);
}

const QRVDynamicsHQ::SettledParameters* QRVDynamicsHQ::_findSettledParameters() noexcept
{
    // One ramping smoother is enough to refuse; settledKnown then stays false, so the next call
    // checks again.
    for (const auto& smoother : smoothers)
        if (smoother.isSmoothing())
            return nullptr;

    // A settled smoother gives its target at every step and is not changed by the steps, so the
    // record stays true until a smoother is set again.
    settled = { smoothers[thresholdIndex].getTargetValue(),
                smoothers[ratioIndex].getTargetValue(),
                smoothers[rangeIndex].getTargetValue(),
                smoothers[kneeHalfWidthIndex].getTargetValue(),
                smoothers[stereoLinkIndex].getTargetValue() };
    settledCurve.set (settled.threshold, settled.ratio, settled.range, settled.kneeHalfWidth);
    settledKnown = true;
    return &settled;
}
