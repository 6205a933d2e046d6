#pragma once

#include "graph/dsp/QRVDSPBase.h"
#include "graph/dsp/QRVIIRCoefficients.h"
#include "graph/dsp/QRVIIRFilter.h"

/**
    A stereo IIR filter with smoothed cutoff (multiplicative), Q, gain and stereo spread,
    designed by makeIIRCoefficients and run in double precision.

    K = 0 runs one section per channel; K = 1 runs two identical sections in cascade per
    channel (fourth order; with Q 0.70710677 a Linkwitz-Riley lowpass or highpass).
    While a parameter glides the coefficients are designed once per sample.
*/
template <int K, typename Section>
class QRVIIRMultiFilter : public QRVDSPBase<4>
{
public:
    enum SmootherIndex
    {
        cutoffIndex = 0,
        qIndex = 1,
        gainIndex = 2,
        spreadIndex = 3
    };

    static constexpr int numStages = K + 1;
    static constexpr size_t numSectionsUsed = 2 * numStages;
    static constexpr float butterworthQ = 0.70710677f;

    QRVIIRMultiFilter() noexcept;

    /** Base preparation, clears every section, and stands at lowpass 22000 Hz (designed at the
        first processed sample). */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Selects the response type and cutoff (limited to 1 Hz .. half the sample rate), with
        Q 0.70710677, gain 1 and spread 0. `immediate` jumps, otherwise the values glide. A
        cutoff that is not finite keeps the present cutoff. */
    void setTypeAndCutoff (int newType, float cutoffHz, bool immediate) noexcept;

    /** Advances all four smoothers by one sample and designs both coefficient sets. */
    void updateCoefficients() noexcept;

    /** Filters both channels in place. Nothing happens for numSamples <= 0.

        While a parameter glides this runs sample by sample; once the design is settled the two
        channels run side by side in one vector, with results identical to processSampleBySample(). */
    void process (float* leftSamples, float* rightSamples, int numSamples) noexcept;

    /** The same filtering one sample and one section at a time: the reference of process(). */
    void processSampleBySample (float* leftSamples, float* rightSamples, int numSamples) noexcept;

    int type = 0;
    QRVIIRCoefficients leftCoefficients;
    QRVIIRCoefficients rightCoefficients;
    /** First left, first right, second left, second right stage. */
    std::array<Section, 4> sections;
    bool needsUpdate = true;
    float maxCutoff = 0.0f;

private:
    bool _anySmoothing() const noexcept;
    void _processSettled (float* leftSamples, float* rightSamples, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE (QRVIIRMultiFilter)
};
