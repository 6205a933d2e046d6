#pragma once

#include "dsp/QRVBandSettings.h"
#include "dsp/QRVDynamicsHQ.h"
#include "dsp/QRVGain.h"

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
        Non-finite samples are treated as silence.

        Runs in chunks: the smoothers, level conversions, static curves and gain conversions
        of a chunk are computed block-wise around the per-sample follower recursion. The result
        equals processSampleBySample() except for the rounding of logarithm and power: both are
        the single-precision forms of QRVBlockMath, within 1.5 units in the last place of the exact
        values where the C library's log10f and powf are within one or two. */
    void process (float* left, float* right, int numSamples) noexcept;

    /** process() for `count` band compressors at once, compressor c on lefts[c] and rights[c],
        all numSamples long: the same results as process() on each, with the followers of up to
        four bands run side by side. */
    static void processSideBySide (QRVDualCompressor* const* compressors,
                                   float* const* lefts,
                                   float* const* rights,
                                   int count,
                                   int numSamples) noexcept;

    /** The same processing one sample at a time, by the per-sample definition. Used for a
        bypassed band and as the reference of process(). */
    void processSampleBySample (float* left, float* right, int numSamples) noexcept;

    /** Sets where the output gain reaches silence and where it starts fading towards it (dB). */
    void setOutputGainFadeRange (float silenceDb, float fadeStartDb) noexcept
    {
        outputGain.setFadeRange (silenceDb, fadeStartDb);
    }

    /** The settings in force, the two gain computers and the output gain, for inspection. */
    const QRVBandSettings& getSettings() const noexcept { return settings; }
    const QRVDynamicsHQ& getUpward() const noexcept { return upward; }
    const QRVDynamicsHQ& getDownward() const noexcept { return downward; }
    const QRVGain& getOutputGain() const noexcept { return outputGain; }

private:
    QRVBandSettings settings;
    QRVDynamicsHQ upward;
    QRVDynamicsHQ downward;
    QRVGain outputGain;

    /** The four followers' coefficients as the chunked path runs them, lanes { Upward left,
        Upward right, Downward left, Downward right }: packed again wherever a follower's times or
        rate are set (applySettings() and prepare()), so a block only loads them. */
    struct FollowerCoefficients
    {
        alignas (16) float attack[4];
        alignas (16) float release[4];
        alignas (16) float attackRest[4];
        alignas (16) float releaseRest[4];
    };

    FollowerCoefficients followerCoefficients {};

    /** Whether both computers are in their usual roles with peak-mode followers, the case the
        chunked path knows; set with the coefficients, as only they can change it. */
    bool chunkable = false;

    /** Both computers' settled parameters in the followers' lanes, as the path for a few samples
        reads them: rows link, threshold, ratio, knee half width and range. Valid while
        settledLanesKnown: packed once both computers have settled, dropped wherever their smoothers
        are set (applySettings() and prepare()). */
    alignas (16) float settledLanes[5][4] {};
    bool settledLanesKnown = false;

    /** One band's chunk between the stages of processSideBySide(). */
    struct ChunkWork;
    /** One band's block of a few samples, taken one sample at a time (processSideBySide()). */
    struct FewSampleWork;

    bool _canProcessInChunks() const noexcept;
    void _followersChanged() noexcept;
    static void _processFewSamples (QRVDualCompressor* const* compressors,
                                    float* const* lefts,
                                    float* const* rights,
                                    const int* chunked,
                                    int count,
                                    int n) noexcept;
    void _prepareFewSamples (FewSampleWork& work, float* left, float* right, int n) noexcept;
    void _finishFewSamples (const FewSampleWork& work, int n) noexcept;
    void _packSettledLanes() noexcept;
    void _fillRampLanes (FewSampleWork& work, int n) noexcept;
    template <bool settled>
    void _prepareChunk (ChunkWork& work, int n) noexcept;
    template <bool settled>
    void _finishChunk (ChunkWork& work, float* left, float* right, int n) noexcept;
};
