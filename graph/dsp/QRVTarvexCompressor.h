#pragma once

#include "graph/dsp/QRVBrelCompressor.h"

#include <array>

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
        Without `immediate` changed settings glide. Allocates nothing. */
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

    std::array<juce::NormalisableRange<float>, 11> ranges;
    juce::Array<float> crossoverFrequencies;
    std::array<QRVBandSettings, QRVBrelCompressor::maxNumBands> bandTemplates;
    std::array<QRVBandSettings, QRVBrelCompressor::maxNumBands> bandSettings;
    QRVBrelCompressor compressor;

private:
    void _layOutBands() noexcept;
    void _applyToBands (bool immediate) noexcept;

    juce::Array<float> bankFrequencies;
    float lastDepth = 0.5f;
    float lastTone = 0.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTarvexCompressor)
};
