#pragma once

#include "dsp/QRVDSPBase.h"
#include "dsp/QRVIIRCoefficients.h"
#include "dsp/QRVIIRFilter.h"
#include "dsp/QRVIIRSectionLanes.h"

#include <cstdint>
#include <cstring>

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

    /** Selects the response type and cutoff in Hz (limited to 1 Hz .. half the sample rate),
        with Q 0.70710677, gain 1 and spread 0. `immediate` jumps, otherwise the values glide. A
        cutoff that is not finite keeps the present cutoff. */
    void setTypeAndCutoff (QRVIIRFilterType newType, float cutoffHz, bool immediate) noexcept;

    /** Advances all four smoothers by one sample and designs both coefficient sets. */
    void updateCoefficients() noexcept;

    /** Filters both channels in place. Nothing happens for numSamples <= 0.

        While a parameter glides this runs sample by sample; once the design is settled the two
        channels run side by side in one vector, with results identical to processSampleBySample(). */
    void process (float* leftSamples, float* rightSamples, int numSamples) noexcept;

    /** The same filtering one sample and one section at a time: the reference of process(). */
    void processSampleBySample (float* leftSamples, float* rightSamples, int numSamples) noexcept;

    //==============================================================================================
    /** The response type in use. */
    QRVIIRFilterType getType() const noexcept { return type; }

    /** True while the coefficients must be designed again before the next sample (a glide or a
        change is pending); false once the design is settled. */
    bool needsCoefficientUpdate() const noexcept { return needsUpdate; }

    /** Moves on every time the coefficients are designed again or the filter is prepared, so
        that an owner keeping them in another form (packed into vector lanes) knows when that
        form is out of date. Never ~0. */
    std::uint64_t getDesignCount() const noexcept { return designCount; }

    /** The highest cutoff that is designed, in Hz: 0.995 x half the prepared sample rate. */
    float getMaxCutoff() const noexcept { return maxCutoff; }

    /** The cutoff in Hz the last designed sample used, and the one the filter glides to. */
    float getCurrentCutoff() const noexcept { return smoothers[cutoffIndex].getCurrentValue(); }
    float getTargetCutoff() const noexcept { return smoothers[cutoffIndex].getTargetValue(); }

    /** The target Q. */
    float getTargetQ() const noexcept { return smoothers[qIndex].getTargetValue(); }

    /** True while the cutoff glides. */
    bool isCutoffGliding() const noexcept { return smoothers[cutoffIndex].isSmoothing(); }

    /** The coefficient set of channel 0 (left) or 1 (right). */
    const QRVIIRCoefficients& getCoefficients (int channel) const noexcept
    {
        return channel == 0 ? leftCoefficients : rightCoefficients;
    }

    /** Section 0 first left, 1 first right, 2 second left, 3 second right stage. */
    const Section& getSection (int index) const noexcept { return sections[(size_t) index]; }

    /** The left and right sections of stage 0 or 1 as one stereo lane pair, for an owner that
        runs several settled filters side by side with their state moved through
        getSectionState() and setSectionState(). Only valid while needsCoefficientUpdate() is
        false. */
    QRVIIRSectionPair loadStage (int stage) const noexcept
    {
        return QRVIIRSectionPair (sections[(size_t) (2 * stage)], sections[(size_t) (2 * stage + 1)]);
    }

    /** The state { s1, s2 } of one section (index as for getSection), read or written in one
        move, for an owner that gathers several sections' state into lanes of its own. Only
        while needsCoefficientUpdate() is false. */
    QRVIIRSectionPair::Doubles getSectionState (int index) const noexcept
    {
        QRVIIRSectionPair::Doubles state;
        std::memcpy (&state, &sections[(size_t) index].s1, sizeof (state));
        return state;
    }

    void setSectionState (int index, QRVIIRSectionPair::Doubles state) noexcept
    {
        std::memcpy (&sections[(size_t) index].s1, &state, sizeof (state));
    }

private:
    QRVIIRFilterType type = QRVIIRFilterType::lowPass;
    QRVIIRCoefficients leftCoefficients;
    QRVIIRCoefficients rightCoefficients;
    /** First left, first right, second left, second right stage. */
    std::array<Section, 4> sections;
    bool needsUpdate = true;
    float maxCutoff = 0.0f;
    std::uint64_t designCount = 0;

    bool _anySmoothing() const noexcept;
    void _processSettled (float* leftSamples, float* rightSamples, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE (QRVIIRMultiFilter)
};
