#include "product/editor/QRVTarvexXYPadAnimation.h"

#include <cmath>

#include "constants/MeterIds.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "graph/QRVProcessorNodeBase.h"
#include "product/editor/QRVTarvexParameterIndices.h"
#include "product/editor/QRVTarvexXYPad.h"
#include "foundation/interfaces/QRVGlobalInfoInterface.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "theme/ThemePalette.h"

namespace
{
    constexpr juce::uint32 compressorNodeId = 3;
    using QRVTarvexParameterIndices::depthIndex;
    using QRVTarvexParameterIndices::mixIndex;
    constexpr float maximumPhase = 0.9999999f;
    constexpr int ringCount = 6;

    /** Up to this intensity the level colour is the background's and the dots keep their idle
        size to a millionth of a pixel: no rings show. The followed level decays into denormals
        rather than to 0, so silence ends here. */
    constexpr float invisibleIntensity = 1.1920929e-7f;

    /** A frame gap longer than this (a stalled message thread) counts as this long. */
    constexpr double longestFrameMs = 250.0;

    float wrapPhase (float p) { return juce::jlimit (0.0f, maximumPhase, p - std::floor (p)); }

    const juce::Identifier& outputLeftId()
    {
        static const juce::Identifier id (MeterIds::OUTPUT_AMP_LEFT);
        return id;
    }
    const juce::Identifier& outputRightId()
    {
        static const juce::Identifier id (MeterIds::OUTPUT_AMP_RIGHT);
        return id;
    }
}

QRVTarvexXYPadAnimation::QRVTarvexXYPadAnimation (QRVProcessorInterface* processorInterface,
                                                  QRVTarvexXYPad* padToFollow)
    : QRVComponent (processorInterface), pad (padToFollow), clock (&juce::Time::getMillisecondCounterHiRes)
{
    setCallVBlankCallback (true);
    setInterceptsMouseClicks (false, false);

    if (processorInterface != nullptr)
        if (auto* graph = processorInterface->getAudioGraphManager())
            node = graph->getProcessorNode (compressorNodeId);

    follower.prepare (1000.0f);
    configureFollower();
}

void QRVTarvexXYPadAnimation::setClock (Clock newClock) noexcept
{
    clock = newClock != nullptr ? newClock : &juce::Time::getMillisecondCounterHiRes;
}

void QRVTarvexXYPadAnimation::configureFollower()
{
    // The follower runs at 1000 steps per second; dividing the times by the frame interval in
    // milliseconds makes one step per frame.
    const auto n = (float) followerFrameInterval;
    follower.setParameters (QRVEnvelopeFollower::peakHold, attackSeconds / n, releaseSeconds / n, false);
}

void QRVTarvexXYPadAnimation::vBlankCallback()
{
    if (node == nullptr || ! node->prepared.load (std::memory_order_acquire))
        return;

    if (! isShowing())
    {
        smoothedLevel = 0.0f;
        levelCurve = 0.0f;
        phase = 0.0f;
        lastFrameMs = -1.0;
        return;
    }

    // The first frame after a restart has no predecessor to measure from: it counts as one
    // nominal frame interval.
    const auto now = clock();
    const auto nominal = getProcessorInterface()->getGlobalInfo()->getFrameIntervalMs();
    const auto elapsed = lastFrameMs < 0.0 ? nominal : juce::jlimit (0.0, longestFrameMs, now - lastFrameMs);
    lastFrameMs = now;

    const auto peak = juce::jmax (std::abs (node->getOutputValue (outputRightId())),
                                  std::abs (node->getOutputValue (outputLeftId())));
    advance (elapsed, peak);
}

void QRVTarvexXYPadAnimation::advance (double elapsedMs, float outputPeak)
{
    const auto f = (float) elapsedMs;
    const auto bpm = getProcessorInterface() != nullptr ? getProcessorInterface()->getBpm() : 0.0f;

    if (bpm > 0.0f && std::isfinite (bpm) && f > 0.0f)
    {
        const auto beatMs = 1.0f / (bpm / 60.0f) * 1000.0f;
        phase = wrapPhase (phase + f / (beatMs * 6.0f));

        // The follower steps once per frame, so its times are counted in this frame's length.
        if (const auto n = juce::jmax (1, juce::roundToInt (f)); n != followerFrameInterval)
        {
            followerFrameInterval = n;
            configureFollower();
        }

        auto y = juce::jlimit (0.0f, 1.0f, follower.process (std::isfinite (outputPeak) ? outputPeak : 0.0f));

        if (y < smoothedLevel)
            y = (y + smoothedLevel) / 2.0f; // falls halve the distance each frame; rises are immediate

        smoothedLevel = juce::jlimit (0.0f, 1.0f, y);

        if (y <= 0.0f)
        {
            levelCurve = 0.0f;
        }
        else
        {
            const auto d = juce::jmax (20.0f * std::log10 (y), -60.0f) + 60.0f;
            levelCurve = juce::jmin (1.0f, (d / 60.0f) * (d / 60.0f));
        }
    }

    // Without intensity every ring stop is the background colour, so the picture depends on the
    // thumb alone: a silent or fully dry pad is not repainted frame after frame.
    if (computeIntensity() > invisibleIntensity || intensity > invisibleIntensity
        || paintedThumbCentre != getThumbCentre())
        repaint();
}

float QRVTarvexXYPadAnimation::computeIntensity() const
{
    auto* parameters = getProcessorInterface() != nullptr ? getProcessorInterface()->getParameterManager() : nullptr;
    const auto mix = parameters != nullptr ? juce::jlimit (0.0f, 1.0f, parameters->getModulatedValue (mixIndex)) : 0.0f;
    return juce::jlimit (0.0f, 1.0f, 2.0f * mix * (smoothedLevel + 0.25f * (levelCurve - smoothedLevel)));
}

juce::Point<float> QRVTarvexXYPadAnimation::getThumbCentre() const
{
    return pad != nullptr ? pad->getThumbCentre() : getLocalBounds().toFloat().getCentre();
}

float QRVTarvexXYPadAnimation::dotDiameter (float t, float intensityToUse) noexcept
{
    const auto s = 1.0f - t;
    const auto u = s + intensityToUse * (s * s * s - s);
    return u * u * u * u * (8.0f * intensityToUse + 6.0f) + 2.0f;
}

void QRVTarvexXYPadAnimation::paint (juce::Graphics& g)
{
    auto* parameters = getProcessorInterface() != nullptr ? getProcessorInterface()->getParameterManager() : nullptr;
    mixAmount = parameters != nullptr ? juce::jlimit (0.0f, 1.0f, parameters->getModulatedValue (mixIndex)) : 0.0f;
    depthAmount = parameters != nullptr ? juce::jlimit (0.0f, 1.0f, parameters->getModulatedValue (depthIndex)) : 0.0f;
    intensity = computeIntensity();

    const auto background = ThemePalette::P28;
    const auto level = background.interpolatedWith (ThemePalette::P32, intensity);

    // juce::ColourGradient's stop list: a stop at 0 replaces the first, others go in after every
    // stop at or before their position.
    juce::ColourGradient rings;

    for (int i = 0; i < ringCount; ++i)
    {
        const auto p = wrapPhase (phase + (float) i / (float) ringCount);
        const auto position = p * p;
        const auto k = p / 0.16666667f;

        if (i % 2 == 0)
        {
            rings.addColour (position, background);
            if (k < 1.0f)
                rings.addColour (0.0, level.interpolatedWith (background, k));
        }
        else
        {
            auto c = background;
            if (intensity > invisibleIntensity)
                c = background.interpolatedWith (level,
                                                 std::pow (1.0f - position, (2.0f - depthAmount) * (1.0f / intensity)));
            rings.addColour (position, c);
            if (k < 1.0f)
                rings.addColour (0.0, background.interpolatedWith (c, k));
        }
    }

    bool allAboveZero = true;
    for (int i = 0; i < rings.getNumColours(); ++i)
        allAboveZero = allAboveZero && rings.getColourPosition (i) > 0.0;
    if (allAboveZero)
        rings.addColour (0.0, juce::Colours::transparentBlack);

    const auto thumbCentre = getThumbCentre();
    paintedThumbCentre = thumbCentre;
    const auto width = (float) getWidth();
    auto current = ThemePalette::P11;
    g.setColour (current);

    for (const auto& dot : dots)
    {
        const auto t = juce::jlimit (0.0f, 1.0f, std::hypot (thumbCentre.x - dot.x, thumbCentre.y - dot.y) / width);

        if (const auto colour = rings.getColourAtPosition ((double) t); colour != current)
        {
            current = colour;
            g.setColour (current);
        }

        const auto diameter = dotDiameter (t, intensity);
        const juce::Rectangle<float> area (dot.x - diameter / 2.0f, dot.y - diameter / 2.0f, diameter, diameter);

        // The software renderer sizes a path's edge table to the whole clip, so a dot filled
        // under the full pad's clip walks every pixel row of the pad. Clipped first to its own
        // box (a pixel wider on every side than all it can touch) it walks only its own rows,
        // and every pixel it covers comes out the same.
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (area.getSmallestIntegerContainer().expanded (1));
        g.fillEllipse (area);
    }
}

void QRVTarvexXYPadAnimation::resized()
{
    dots.clearQuick();

    // Below 20 pixels wide the grid step would be 0: no dots rather than an endless loop.
    const auto step = getWidth() / 20;
    if (step <= 0)
        return;

    const auto w = getWidth(), h = getHeight();

    for (int i = 1; i * step < w; ++i)
        for (int j = 1; j * step < h; ++j)
        {
            const auto x = i * step, y = j * step;
            const auto corner = (x == step || x == w - step) && (y == step || y == h - step);
            if (! corner)
                dots.add ({ (float) x, (float) y });
        }
}
