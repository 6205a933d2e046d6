#pragma once

#include <optional>

#include "dsp/QRVEnvelopeFollower.h"
#include "gui/controls/QRVComponent.h"

class QRVProcessorNodeBase;
class QRVTarvexXYPad;

/**
    The dot field behind the product's XY pad. Once per display frame it advances a ring phase
    (one cycle per six beats of the host tempo, running whether or not the transport plays) and
    follows the compressor node's output peak; its paint draws a grid of dots whose colour and size
    pulse in rings leaving the pad's thumb, brighter and larger with the output level and Mix.

    The phase advances by the time measured between frames, not by the nominal frame interval, so
    the rings keep the same tempo at any frame rate and on displays whose refresh rate is not a
    multiple of the editor's. Hiding the editor resets the phase and the level, so the rings
    restart from the thumb when it is shown again. Nothing animates until the node is prepared.

    It lies behind the pad with the same bounds and never takes the mouse.

    Threads: message thread only; the node's output peaks are read without a lock.
*/
class QRVTarvexXYPadAnimation : public QRVComponent
{
public:
    /** A clock in milliseconds, for the time between frames. */
    using Clock = double (*)();

    /** Follows graph node 3 of the processor (none: it never animates) and the pad's thumb; the
        pad must outlive the animation. */
    QRVTarvexXYPadAnimation (QRVProcessorInterface* processorInterface, QRVTarvexXYPad* padToFollow);

    /** Replaces the clock that measures the time between frames (null restores JUCE's
        high-resolution counter). For tests. */
    void setClock (Clock newClock) noexcept;

    /** One animation step of elapsedMs milliseconds with the output peak given (linear): moves
        the phase at the tempo, steps the follower and works out the level; repaints unless the
        picture stays the same (no intensity before or now, and the thumb where it was painted). */
    void advance (double elapsedMs, float outputPeak);

    /** Ring phase, 0 to just below 1: one cycle lasts six beats. */
    float getPhase() const noexcept { return phase; }
    /** The followed output level, 0..1. */
    float getSmoothedLevel() const noexcept { return smoothedLevel; }
    /** The followed level on a 60 dB scale, squared, 0..1. */
    float getLevelCurve() const noexcept { return levelCurve; }
    /** The dot centres of the present size. */
    const juce::Array<juce::Point<float>>& getDots() const noexcept { return dots; }

    /** The diameter of a dot at relative distance t (0 at the thumb, 1 a pad width away) for an
        intensity in 0..1. */
    static float dotDiameter (float t, float intensity) noexcept;

    /** The intensity the last paint used, 0..1. */
    float getIntensity() const noexcept { return intensity; }

    void vBlankCallback() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    void configureFollower();
    float computeIntensity() const;
    juce::Point<float> getThumbCentre() const;

    QRVProcessorNodeBase* node = nullptr;
    QRVTarvexXYPad* pad = nullptr;
    float phase = 0.0f;
    float attackSeconds = 0.0f;
    float releaseSeconds = 0.05f;
    QRVEnvelopeFollower follower;
    int followerFrameInterval = 1;
    float smoothedLevel = 0.0f;
    float levelCurve = 0.0f;
    juce::Array<juce::Point<float>> dots;
    float mixAmount = 0.0f, depthAmount = 0.0f, intensity = 0.0f;
    std::optional<juce::Point<float>> paintedThumbCentre; // none before the first paint
    Clock clock;
    double lastFrameMs = -1.0; // below 0: no frame measured since the last restart

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTarvexXYPadAnimation)
};
