/*
 * Maps Depth and Tone onto the settings of four bands and passes them to the multiband compressor.
 * The constructor fills the value ranges, crossovers and band templates; setDepthAndTone() cleans
 * its input and calls _handOver() only when the cleaned values differ from the last ones used or
 * the caller wants them at once. Each hand-over starts again from the templates, so nothing
 * carries over from earlier settings.
 */
#include "product/dsp/QRVTarvexCompressor.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Built field by field: JUCE's constructor insists on start < end, and the time ranges run
    // downwards (more Depth, faster times).
    juce::NormalisableRange<float> makeRange (float start, float end, float skewFactor, bool symmetricSkew)
    {
        // convertFrom0to1() raises the position to the power 1 / skew before spreading it over
        // start to end, so a skew below 1 keeps the value near start for longer.
        juce::NormalisableRange<float> range;
        range.start = start;
        range.end = end;
        range.interval = 0.0f;
        range.skew = skewFactor;
        range.symmetricSkew = symmetricSkew;
        return range;
    }

    QRVBandSettings makeTemplate (float upwardThreshold,
                                  float downwardThreshold,
                                  float downwardRatio,
                                  float kneeWidth,
                                  float gainDb)
    {
        QRVBandSettings s;
        s.upwardThreshold = upwardThreshold;
        s.upwardRatio = 4.0f;
        s.downwardThreshold = downwardThreshold;
        s.downwardRatio = downwardRatio;
        s.kneeWidth = kneeWidth;
        s.gainDb = gainDb;
        return s;
    }

    // A value that is not finite leaves last as it is and returns it; a finite one is limited
    // first, so 1.2 becomes 1.
    float sanitiseMacro (float value, float& last) noexcept
    {
        // The same bits as jlimit (0, 1, value), written so that it needs no branch.
        if (std::isfinite (value))
            last = std::min (std::max (value, 0.0f), 1.0f);

        return last;
    }
}

QRVTarvexCompressor::QRVTarvexCompressor()
{
    constexpr auto timeSkew = 0.5f;
    // Chosen values give round midpoints: at Depth 0.5 the upward ratio is 1 + 15 / 5 = 4, and the
    // first band's downward ratio is 2 + 126 / 9 = 16.
    constexpr auto upwardRatioSkew = 0.43067655f;
    constexpr auto downwardRatioSkew = 0.31546488f;

    // At Depth 0.5 the skew squares the position to 0.25, which gives 0.0025 - 0.25 * 0.0025 =
    // 0.001875.
    ranges[attackRange] = makeRange (0.0025f, 0.0f, timeSkew, false);
    ranges[releaseRange] = makeRange (0.1f, 0.025f, timeSkew, false);
    // Symmetric, so Tone 0.5 is exactly no tilt and both halves bend alike: Tone 0.75 gives about
    // +1.5 dB, a quarter of the full swing.
    ranges[toneTiltRange] = makeRange (-6.0206003f, 6.0206003f, timeSkew, true);

    for (int b = 0; b < numProductBands; ++b)
        ranges[(size_t) (firstUpwardRatioRange + b)] = makeRange (1.0f, 16.0f, upwardRatioSkew, false);

    ranges[firstDownwardRatioRange + 0] = makeRange (2.0f, 128.0f, downwardRatioSkew, false);
    ranges[firstDownwardRatioRange + 1] = makeRange (1.90625f, 122.0f, downwardRatioSkew, false);
    ranges[firstDownwardRatioRange + 2] = makeRange (1.8125f, 116.0f, downwardRatioSkew, false);
    ranges[firstDownwardRatioRange + 3] = makeRange (1.90625f, 122.0f, downwardRatioSkew, false);

    crossoverFrequencies.ensureStorageAllocated (8);
    crossoverFrequencies.addArray ({ 120.0f, 480.0f, 2880.0f, 10000.0f, 20000.0f });

    // Only the first four of the six entries are filled, as numProductBands is the number of bands
    // handed over.
    bandTemplates[0] = makeTemplate (-42.0f, -36.0f, 64.0f, 4.5f, 15.0f);
    bandTemplates[1] = makeTemplate (-40.0f, -34.0f, 61.0f, 6.0f, 13.5f);
    bandTemplates[2] = makeTemplate (-38.0f, -32.0f, 58.0f, 4.5f, 13.5f);
    bandTemplates[3] = makeTemplate (-36.0f, -30.0f, 61.0f, 3.0f, 15.0f);
}

void QRVTarvexCompressor::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<0>::prepare (newSampleRate, newBlockSize);
    compressor.prepare (newSampleRate, newBlockSize);
    // Being immediate, this passes both checks for unchanged values, so a second preparation hands
    // everything over again even if 0.5 and 0.5 were already in force.
    setDepthAndTone (0.5f, 0.5f, true);
}

float QRVTarvexCompressor::normalisedFrequency (float f) noexcept
{
    if (f <= 20.0f)
        return 0.0f;

    if (f >= 20000.0f)
        return 1.0f;

    // Works out to log10 (f / 20) / 3, three decades spread over 0..1: 200 Hz gives 1/3 and 2 kHz
    // gives 2/3.
    return std::log10 ((f - 20.0f) / 19980.0f * 999.0f + 1.0f) / 3.0f;
}

QRV_HOT_PATH void QRVTarvexCompressor::setDepthAndTone (float depth, float tone, bool immediate) noexcept
{
    // Nearly every block hands over the values of the block before, which are already in range
    // and the last ones used (NaN, before any hand-over, equals nothing): that check is all it
    // runs.
    if (depth == handedOverDepth && tone == handedOverTone && ! immediate)
        return;

    const auto d = sanitiseMacro (depth, lastDepth);
    const auto t = sanitiseMacro (tone, lastTone);

    // Compares again after cleaning: a steady Depth of 1.2 fails the first check on every call,
    // yet is limited to the 1 already handed over and stops here.
    if (immediate || d != handedOverDepth || t != handedOverTone)
        _handOver (d, t, immediate);
}

[[gnu::noinline]] void QRVTarvexCompressor::_handOver (float d, float t, bool immediate) noexcept
{
    handedOverDepth = d;
    handedOverTone = t;

    // Values shared by all bands.
    const auto thresholdShift = 12.0f * d - 6.0f;
    const auto upwardRange = 24.0f * d + 24.0f;
    const auto stereoLink = 1.0f - d;
    // Rises from -1.5 dB at Depth 0 through -1.125 dB at 0.25 to 0 at 0.5, where it joins the flat
    // half without a step.
    const auto depthTrim = d < 0.5f ? 1.5f * ((2.0f * d) * (2.0f * d)) - 1.5f : 0.0f;
    const auto attack = ranges[attackRange].convertFrom0to1 (d);
    const auto release = ranges[releaseRange].convertFrom0to1 (d);
    const auto tiltDb = ranges[toneTiltRange].convertFrom0to1 (t);
    // Only tilts above zero are trimmed: +1.5 dB costs about 1.2 dB of gain, the full +6.02 dB
    // about 2.5 dB.
    const auto toneTrim = tiltDb > 0.0f ? -std::sqrt (tiltDb) : 0.0f;

    for (int b = 0; b < numProductBands; ++b)
    {
        const auto& bandTemplate = bandTemplates[(size_t) b];
        auto s = bandTemplate;
        s.attack = attack;
        s.release = release;
        s.upwardRatio = ranges[(size_t) (firstUpwardRatioRange + b)].convertFrom0to1 (d);
        s.downwardRatio = ranges[(size_t) (firstDownwardRatioRange + b)].convertFrom0to1 (d);

        // For the first band (-36 dB) Depth 0, 0.5 and 1 give downward thresholds of -42, -36 and
        // -30 dB and upward ones of -66, -48 and -30 dB, so the gap closes from 24 dB to nothing.
        const auto o = bandTemplate.downwardThreshold + thresholdShift;
        s.downwardThreshold = o;
        s.upwardThreshold = o - 24.0f + 24.0f * d;

        // The knee spans the gap between the two thresholds at Depth 0 and narrows to half the
        // band's own width at Depth 1.
        const auto span = o - s.upwardThreshold;
        // For the first band at Depth 0.5: 12 + (2.25 - 12) * 0.5 = 7.125 dB.
        s.kneeWidth = span + (bandTemplate.kneeWidth * 0.5f - span) * d;

        s.upwardRange = upwardRange;
        s.gainDb = (toneTrim + depthTrim) + bandTemplate.gainDb;
        s.stereoLink = stereoLink;
        bandSettings[(size_t) b] = s;
    }

    // The order matters: setBandSettings() uses the band count, band centres, tilt and time
    // scaling stored by this call.
    compressor.setLayout (crossoverFrequencies, numProductBands, tiltDb, timeScalingStrength, immediate);
    compressor.setBandSettings (bandSettings, immediate);
}
