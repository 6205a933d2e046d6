#pragma once

#include "product/dsp/QRVBrelCompressor.h"

#include <array>
#include <limits>

/**
    The product's compressor: turns Depth and Tone (each 0..1) into complete settings for four
    bands and hands them, with the crossover frequencies, to the multiband compressor it holds.

    Depth makes the compression heavier (thresholds, ratios, knee, upward range, stereo
    independence, faster times); Tone tilts the downward thresholds across the spectrum and
    trims the output gain.
*/
class QRVTarvexCompressor : public QRVDSPBase<0>
{
public:
    QRVTarvexCompressor();

    /** Base preparation, prepares the multiband compressor, then applies Depth 0.5 and
        Tone 0.5 immediately. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Computes and hands over all band settings, the band layout and the crossovers. Depth
        and Tone are limited to 0..1; a value that is not finite keeps the last one used.
        Without `immediate` changed settings glide. Allocates nothing. Handing the same Depth
        and Tone again without `immediate` changes nothing, and costs almost nothing. */
    void setDepthAndTone (float depth, float tone, bool immediate) noexcept;

    /** Position of f on a log-like scale: 0 at 20 Hz and below, 1 at 20 kHz and above. */
    static float normalisedFrequency (float f) noexcept;

    enum RangeIndex
    {
        attackRange = 0,
        releaseRange = 1,
        toneTiltRange = 2,
        firstUpwardRatioRange = 3,
        firstDownwardRatioRange = 7
    };

    static constexpr int numProductBands = 4;

    /** The strength of the band-dependent time scaling: low bands slower, high bands faster. */
    static constexpr float timeScalingStrength = 1.0f / 3.0f;

    /** Compresses channels 0 and 1 of buffer in place with the settings of the last
        setDepthAndTone (the multiband compressor's process). */
    void process (juce::AudioBuffer<float>& buffer) noexcept { compressor.process (buffer); }

    /** Gives a stereo signal as long as the last processed block the crossovers' phase response. */
    void compensateDryPhase (float* left, float* right) noexcept { compressor.compensateDryPhase (left, right); }

    /** The multiband compressor, for inspection. */
    const QRVBrelCompressor& getMultiband() const noexcept { return compressor; }

    /** The base settings of band b that the mapping starts from; only the downward threshold,
        knee width, gain and the bypass and solo flags of a template reach the band. */
    const QRVBandSettings& getBandTemplate (int band) const noexcept { return bandTemplates[(size_t) band]; }
    void setBandTemplate (int band, const QRVBandSettings& newTemplate) noexcept
    {
        bandTemplates[(size_t) band] = newTemplate;
        handedOverDepth = notHandedOver;
    }

private:
    /** Maps sanitised Depth and Tone onto every band and hands the result to the compressor. */
    void _handOver (float depth, float tone, bool immediate) noexcept;

    std::array<juce::NormalisableRange<float>, 11> ranges;
    juce::Array<float> crossoverFrequencies;
    std::array<QRVBandSettings, QRVBrelCompressor::maxNumBands> bandTemplates;
    std::array<QRVBandSettings, QRVBrelCompressor::maxNumBands> bandSettings;
    QRVBrelCompressor compressor;

    float lastDepth = 0.5f;
    float lastTone = 0.5f;

    // Depth and Tone of the last hand-over: the same values again change nothing downstream (every
    // target is the same, so no ramp starts), so the per-block call can skip the whole mapping.
    // NaN until the first hand-over and after a template changes: it equals no value.
    static constexpr float notHandedOver = std::numeric_limits<float>::quiet_NaN();
    float handedOverDepth = notHandedOver;
    float handedOverTone = notHandedOver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTarvexCompressor)
};
