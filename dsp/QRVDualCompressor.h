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

    /** The settings in force, the two gain computers and the output gain, for inspection. The
        computers' followers and last results are those after the last processed sample, as of
        the call: ask again after processing more. Call them where process() may be called. */
    const QRVBandSettings& getSettings() const noexcept { return settings; }
    const QRVDynamicsHQ& getUpward() const noexcept
    {
        _publishLanes();
        return upward;
    }
    const QRVDynamicsHQ& getDownward() const noexcept
    {
        _publishLanes();
        return downward;
    }
    const QRVGain& getOutputGain() const noexcept { return outputGain; }

private:
    QRVBandSettings settings;

    // Mutable: the block paths keep the followers' state and the last results in `followers`, and
    // the computers' own copies are written from there only when something reads them
    // (_publishLanes()), inspection included.
    mutable QRVDynamicsHQ upward;
    mutable QRVDynamicsHQ downward;
    QRVGain outputGain;

    /** The four followers as the block paths run them, lanes { Upward left, Upward right,
        Downward left, Downward right }, each row four floats after the one before. The
        coefficients are packed again wherever a follower's times or rate are set (applySettings()
        and prepare()). The state (peak, output) lives here while followersInLanes, between blocks
        too: a block only loads and stores it, and the computers' followers are brought up to date
        only where the per-sample path runs or someone reads them. */
    struct FollowerLanes
    {
        alignas (16) float attack[4];
        alignas (16) float release[4];
        alignas (16) float attackRest[4];
        alignas (16) float releaseRest[4];
        alignas (16) float peak[4];
        alignas (16) float output[4];
    };

    FollowerLanes followers {};

    /** True while `followers` holds the followers' state and the computers' copies may be old:
        set where a block path starts after prepare() or the per-sample path, cleared by them. */
    bool followersInLanes = false;

    /** True while the computers' last results (their working values) are still to be derived
        from the followers' outputs and the settled parameters: a block that ran with settled
        parameters leaves them owed instead of writing them; _publishLanes() pays them, and must
        before the parameters are set again. */
    mutable bool resultsOwed = false;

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
    /** A ramping band's parameters and gains over a block of a few samples. */
    struct FewSampleRamp;

    bool _canProcessInChunks() const noexcept;
    void _followersChanged() noexcept;
    void _moveFollowersIntoLanes() noexcept;
    void _publishLanes() const noexcept;
    /** processSideBySide() for blocks of at least fewSamples (in chunks) and for blocks of 1 to
        fewSamples - 1 samples (one sample at a time). */
    static void _processInChunks (QRVDualCompressor* const* compressors,
                                  float* const* lefts,
                                  float* const* rights,
                                  int count,
                                  int numSamples) noexcept;
    static void _processFewSamples (QRVDualCompressor* const* compressors,
                                    float* const* lefts,
                                    float* const* rights,
                                    int count,
                                    int n) noexcept;
    void _prepareFewSamples (FewSampleWork& work, FewSampleRamp& ramp, float* left, float* right, int n) noexcept;
    /** The working values after a block whose parameters ramped. */
    void _finishFewSamples (const FewSampleWork& work, int n) noexcept;
    void _packSettledLanes() noexcept;
    void _fillRampLanes (FewSampleWork& work, FewSampleRamp& ramp, int n) noexcept;
    template <bool settled>
    void _prepareChunk (ChunkWork& work, int n) noexcept;
    template <bool settled>
    void _finishChunk (ChunkWork& work, float* left, float* right, int n) noexcept;
};
