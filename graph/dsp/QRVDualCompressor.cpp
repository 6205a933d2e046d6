#include "graph/dsp/QRVDualCompressor.h"

#include "graph/dsp/QRVBlockMath.h"
#include "graph/dsp/QRVFloatVectors.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
    float sanitise (float sample) noexcept
    {
        return std::isfinite (sample) ? sample : 0.0f;
    }

    constexpr int chunkSize = 64;

    using namespace QRVFloatVectors;

    inline Float4 splat (Vector, float x) noexcept { return broadcast (x); }
    inline float splat (Scalar, float x) noexcept  { return x; }

    /** A parameter for the lanes at index i: the chunk's per-sample values while a ramp runs, or
        the one settled value (kept at index 0) for every sample. */
    template <bool settled, typename Tag>
    inline auto parameter (Tag tag, const float* values, int i) noexcept
    {
        if constexpr (settled)
            return splat (tag, values[0]);
        else
            return load (tag, values + i);
    }

    /** One gain computer's smoothed parameters, sample by sample over a chunk; with settled
        parameters only the first entry of each array is filled. */
    struct ComputerSettings
    {
        void fill (QRVDynamicsHQ& computer, int n, bool settled) noexcept
        {
            // A settled smoother gives its target at every step and is not changed by the steps.
            computer.fillParameters (threshold, ratio, range, kneeHalfWidth, link, settled ? 1 : n);
        }

        /** Leaves the computer's working values as a per-sample run would after sample i. */
        void storeWorkingValues (QRVDynamicsHQ& computer, int i, float gainLeftDb, float gainRightDb) const noexcept
        {
            computer.setWorkingValues (threshold[i], ratio[i], range[i], kneeHalfWidth[i], gainLeftDb, gainRightDb);
        }

        float threshold[chunkSize], ratio[chunkSize], range[chunkSize], kneeHalfWidth[chunkSize], link[chunkSize];
    };

    /** One computer's levels in dB for both channels, from the two channels' magnitudes. */
    struct Levels
    {
        template <bool settled>
        void measure (const float* a, const float* b, const float* link, int n) noexcept
        {
            float left[chunkSize], right[chunkSize];

            forEach (n, [&] (int i, auto tag)
            {
                const auto ai = load (tag, a + i), bi = load (tag, b + i), k = parameter<settled> (tag, link, i);
                const auto m = maxOf (ai, bi);
                store (tag, left + i, select (k >= 1.0f, m, select (k > 0.0f, ai + k * (m - ai), ai)));
                store (tag, right + i, select (k >= 1.0f, m, select (k > 0.0f, bi + k * (m - bi), bi)));
            });

            QRVBlockMath::fastLevelsInDecibels (left, leftDb, n);

            // Fully linked channels see the same level: one conversion is enough.
            if (std::memcmp (left, right, sizeof (float) * (size_t) n) == 0)
                std::memcpy (rightDb, leftDb, sizeof (float) * (size_t) n);
            else
                QRVBlockMath::fastLevelsInDecibels (right, rightDb, n);
        }

        float leftDb[chunkSize], rightDb[chunkSize];
    };

    /** Gain change in dB of the Downward curve (mode 0) or the Upward curve (mode 1) for each
        level x: the per-sample curve, evaluated for both branches and selected lane by lane. */
    template <QRVDynamicsHQ::Mode mode, bool settled>
    void gainChanges (const float* x, const ComputerSettings& s, float* change, int n) noexcept
    {
        forEach (n, [&] (int i, auto tag)
        {
            const auto xi = load (tag, x + i);
            const auto t = parameter<settled> (tag, s.threshold, i);
            const auto r = parameter<settled> (tag, s.ratio, i);
            const auto k = parameter<settled> (tag, s.kneeHalfWidth, i);
            const auto slope = 1.0f / r - 1.0f;
            const auto straight = (xi - t) / r + t;
            const auto inKnee = (k > 0.0f) & (t - k < xi) & (xi < t + k);

            if constexpr (mode == QRVDynamicsHQ::downward)
            {
                const auto d = xi - t + k;
                const auto knee = xi + slope * (d * d) / (4.0f * k);
                store (tag, change + i, select (inKnee, knee, select (xi > t, straight, xi)) - xi);
            }
            else
            {
                const auto d = xi - t - k;
                const auto knee = xi + slope * (d * d) / (-4.0f * k);
                store (tag, change + i, select (inKnee, knee, select (xi < t, straight, xi)) - xi);
            }
        });
    }
}

void QRVDualCompressor::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<0>::prepare (newSampleRate, newBlockSize);
    upward.prepare (newSampleRate, newBlockSize);
    downward.prepare (newSampleRate, newBlockSize);
    outputGain.prepare (newSampleRate, newBlockSize);
}

void QRVDualCompressor::applySettings (const QRVBandSettings& s, bool immediate) noexcept
{
    settings = s;

    // The Upward computer always reacts at once; only its release is set.
    upward.configure (QRVDynamicsHQ::upward, 0.0f, s.release, s.upwardThreshold, s.upwardRatio,
                      s.stereoLink, s.upwardRange, s.kneeWidth, immediate);
    downward.configure (QRVDynamicsHQ::downward, s.attack, s.release, s.downwardThreshold, s.downwardRatio,
                        s.stereoLink, 0.0f, s.kneeWidth, immediate);

    outputGain.setGainDecibels (s.gainDb, immediate);

    // Make the next sample recompute the factor, also after a jump.
    if (outputGain.isRamping() || immediate)
        outputGain.recomputeAtNextSample();
}

void QRVDualCompressor::processSampleBySample (float* left, float* right, int numSamples) noexcept
{
    if (settings.bypassed)
    {
        if (outputGain.needsAdvance())
        {
            for (int i = 0; i < numSamples; ++i)
            {
                outputGain.advance();
                left[i] = sanitise (left[i]) * outputGain.getLinearGain();
                right[i] = sanitise (right[i]) * outputGain.getLinearGain();
            }
        }
        else
        {
            const auto gain = outputGain.getLinearGain();

            for (int i = 0; i < numSamples; ++i)
            {
                left[i] = sanitise (left[i]) * gain;
                right[i] = sanitise (right[i]) * gain;
            }
        }

        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const auto l = sanitise (left[i]);
        const auto r = sanitise (right[i]);

        float upLeft, upRight, downLeft, downRight;
        upward.process (l, r, upLeft, upRight);
        downward.process (l, r, downLeft, downRight);

        if (outputGain.needsAdvance())
            outputGain.advance();

        const auto gainLeft = std::pow (10.0f, (upLeft + downLeft) * 0.05f) * outputGain.getLinearGain();
        const auto gainRight = (upLeft == upRight && downLeft == downRight)
                                   ? gainLeft
                                   : std::pow (10.0f, (upRight + downRight) * 0.05f) * outputGain.getLinearGain();

        left[i] = l * gainLeft;
        right[i] = r * gainRight;
    }
}

//==================================================================================================
void QRVDualCompressor::process (float* left, float* right, int numSamples) noexcept
{
    if (settings.bypassed || ! _canProcessInChunks())
    {
        processSampleBySample (left, right, numSamples);
        return;
    }

    for (int start = 0; start < numSamples; start += chunkSize)
        _processChunk (left + start, right + start, std::min (chunkSize, numSamples - start));
}

bool QRVDualCompressor::_canProcessInChunks() const noexcept
{
    // The chunked path knows the two computers in their usual roles with peak-mode followers.
    return upward.getMode() == QRVDynamicsHQ::upward && downward.getMode() == QRVDynamicsHQ::downward
        && upward.hasSmoothedPeakFollowers() && downward.hasSmoothedPeakFollowers();
}

void QRVDualCompressor::_processChunk (float* left, float* right, int n) noexcept
{
    // Settled parameters (the usual case) are read as one value instead of one per sample.
    if (upward.areParametersSettled() && downward.areParametersSettled())
        _processChunk<true> (left, right, n);
    else
        _processChunk<false> (left, right, n);
}

template <bool settled>
void QRVDualCompressor::_processChunk (float* left, float* right, int n) noexcept
{
    float l[chunkSize], r[chunkSize], a[chunkSize], b[chunkSize];

    for (int i = 0; i < n; ++i)
    {
        l[i] = sanitise (left[i]);
        r[i] = sanitise (right[i]);
        a[i] = std::abs (l[i]);
        b[i] = std::abs (r[i]);
    }

    ComputerSettings up, down;
    up.fill (upward, n, settled);
    down.fill (downward, n, settled);

    Levels upLevels, downLevels;
    upLevels.measure<settled> (a, b, up.link, n);

    // Both computers normally share the stereo link (the settings give both the same one).
    const auto* downLevelsToUse = &upLevels;

    if (std::memcmp (up.link, down.link, sizeof (float) * (size_t) (settled ? 1 : n)) != 0)
    {
        downLevels.measure<settled> (a, b, down.link, n);
        downLevelsToUse = &downLevels;
    }

    float upLeft[chunkSize], upRight[chunkSize], downLeft[chunkSize], downRight[chunkSize];
    gainChanges<QRVDynamicsHQ::upward, settled> (upLevels.leftDb, up, upLeft, n);
    gainChanges<QRVDynamicsHQ::upward, settled> (upLevels.rightDb, up, upRight, n);
    gainChanges<QRVDynamicsHQ::downward, settled> (downLevelsToUse->leftDb, down, downLeft, n);
    gainChanges<QRVDynamicsHQ::downward, settled> (downLevelsToUse->rightDb, down, downRight, n);

    // What the followers see: the Upward ones the distance from full boost, the Downward ones
    // the change itself.
    float upInLeft[chunkSize], upInRight[chunkSize];

    forEach (n, [&] (int i, auto tag)
    {
        const auto range = parameter<settled> (tag, up.range, i);
        store (tag, upInLeft + i, range - minOf (range, load (tag, upLeft + i)));
        store (tag, upInRight + i, range - minOf (range, load (tag, upRight + i)));
    });

    // The four followers carry the state from sample to sample. They run side by side, one per
    // lane (up left, up right, down left, down right), with the arithmetic of their peak mode.
    const auto upLanes = upward.getFollowerLanes();
    const auto downLanes = downward.getFollowerLanes();
    Float4 peak { upLanes.peak[0], upLanes.peak[1], downLanes.peak[0], downLanes.peak[1] };
    Float4 output { upLanes.output[0], upLanes.output[1], downLanes.output[0], downLanes.output[1] };
    const Float4 attack { upLanes.attack[0], upLanes.attack[1], downLanes.attack[0], downLanes.attack[1] };
    const Float4 release { upLanes.release[0], upLanes.release[1], downLanes.release[0], downLanes.release[1] };

    const auto attackRest = 1.0f - attack;
    const auto releaseRest = 1.0f - release;
    const auto magnitudeBits = Int4 { 0x7fffffff, 0x7fffffff, 0x7fffffff, 0x7fffffff };
    float followedUpLeft[chunkSize], followedUpRight[chunkSize], followedDownLeft[chunkSize], followedDownRight[chunkSize];
    for (int i = 0; i < n; ++i)
    {
        const Float4 input { upInLeft[i], upInRight[i], downLeft[i], downRight[i] };

        // |input|, or 0 for a value that is not finite.
        Int4 bits;
        std::memcpy (&bits, &input, sizeof (bits));
        bits &= magnitudeBits;
        Float4 magnitude;
        std::memcpy (&magnitude, &bits, sizeof (magnitude));
        const auto x = select ((input - input) == 0.0f, magnitude, Float4 {});

        peak = maxOf (release * peak + releaseRest * x, x);
        output = attack * output + attackRest * peak;

        followedUpLeft[i] = output[0];
        followedUpRight[i] = output[1];
        followedDownLeft[i] = output[2];
        followedDownRight[i] = output[3];
    }

    const float upPeaks[] = { peak[0], peak[1] }, upOutputs[] = { output[0], output[1] };
    const float downPeaks[] = { peak[2], peak[3] }, downOutputs[] = { output[2], output[3] };
    upward.setFollowerStates (upPeaks, upOutputs);
    downward.setFollowerStates (downPeaks, downOutputs);

    float upGainLeft[chunkSize], upGainRight[chunkSize], exponentLeft[chunkSize], exponentRight[chunkSize];

    forEach (n, [&] (int i, auto tag)
    {
        using V = decltype (load (tag, up.range));
        const auto range = parameter<settled> (tag, up.range, i);
        const auto uL = maxOf (V {}, range - load (tag, followedUpLeft + i));
        const auto uR = maxOf (V {}, range - load (tag, followedUpRight + i));
        store (tag, upGainLeft + i, uL);
        store (tag, upGainRight + i, uR);
        store (tag, exponentLeft + i, (uL + -load (tag, followedDownLeft + i)) * 0.05f);
        store (tag, exponentRight + i, (uR + -load (tag, followedDownRight + i)) * 0.05f);
    });

    const auto last = settled ? 0 : n - 1;
    up.storeWorkingValues (upward, last, upGainLeft[n - 1], upGainRight[n - 1]);
    down.storeWorkingValues (downward, last, -followedDownLeft[n - 1], -followedDownRight[n - 1]);

    float linearGain[chunkSize], gainLeft[chunkSize], gainRight[chunkSize];
    outputGain.fillLinearGains (linearGain, n);
    QRVBlockMath::fastPowersOfTen (exponentLeft, gainLeft, n);

    if (std::memcmp (exponentLeft, exponentRight, sizeof (float) * (size_t) n) == 0)
        std::memcpy (gainRight, gainLeft, sizeof (float) * (size_t) n);
    else
        QRVBlockMath::fastPowersOfTen (exponentRight, gainRight, n);

    for (int i = 0; i < n; ++i)
    {
        left[i] = l[i] * (gainLeft[i] * linearGain[i]);
        right[i] = r[i] * (gainRight[i] * linearGain[i]);
    }
}
