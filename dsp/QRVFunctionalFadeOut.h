#pragma once

#include "dsp/QRVDSPBase.h"

/**
    The fade that surrounds state changes: fades a stereo signal out to silence over
    `fadeSeconds`, keeps it muted, and fades it back in on request.

    The state is encoded by (`fadingIn`, `fadingOut`): Active (false, false) passes samples
    untouched, FadingIn (true, false), FadingOut (false, true), Muted (true, true) outputs
    silence. The owner calls the fade functions and `apply` under one lock.
*/
class QRVFunctionalFadeOut : public QRVDSPBase<0>
{
public:
    enum class State
    {
        Active,
        FadingIn,
        FadingOut,
        Muted
    };

    QRVFunctionalFadeOut() = default;

    /** Fades in: from gain 0 when Muted, from the gain reached when FadingOut (the fade turns
        round, at the same rate). Active and FadingIn go on as they are. */
    void startFadeIn() noexcept;

    /** Fades out: from gain 1 when Active, from the gain reached when FadingIn. Muted and
        FadingOut go on as they are. */
    void startFadeOut() noexcept;

    /** Silent at once, as Muted, without a fade and without setting fadeOutFinished: for an
        output whose stream stopped, which has nothing audible left to fade. */
    void mute() noexcept;
    /** Full level at once, as Active, with no hold and fadeOutFinished clear: for a stream that
        starts from nothing, where no fade of an earlier one may be heard. */
    void restoreFullLevel() noexcept;

    /** While the output is silent (Muted, or a fade-in that has not begun yet), keeps it silent
        for the next fade length: a fade-in started or due meanwhile waits for the end of the hold
        (what the faded-in signal comes from may need that long to settle). Otherwise does
        nothing. */
    void holdUnstartedFadeIn() noexcept;

    /** Applies the fade to numSamples samples of both channels in place; a fade that
        completes inside the block changes the state for the samples after it. While a hold lasts
        its samples are silent: a fade-in waits for its end, any other fade runs on behind it. */
    void apply (float* left, float* right, int numSamples) noexcept;

    /** Whether a hold from holdUnstartedFadeIn() still has samples of silence to come. */
    bool isHolding() const noexcept { return heldSamples > 0; }

    /** Whether the next sample is silent for sure: Muted, or a fade-in that has not begun. */
    bool isSilent() const noexcept { return fadingIn && (fadingOut || position == 0); }

    /** The state encoded by `fadingIn` and `fadingOut`. */
    State getState() const noexcept;

    /** Fade length in samples at the prepared rate: (int) (fadeSeconds * sampleRate), limited
        to 0 (also for NaN) .. the largest int. */
    int getLengthInSamples() const noexcept;

    bool fadingIn = false;
    bool fadingOut = false;
    /** Set when a fade-out completes; stays set until the owner clears it. */
    bool fadeOutFinished = false;
    int position = 0;
    float fadeSeconds = 0.04f;

private:
    /** Samples of silence still to come from holdUnstartedFadeIn(). */
    int heldSamples = 0;

    void _setState (State newState) noexcept;
    void _finishFade() noexcept;
    void _applyFade (float* left, float* right, int numSamples) noexcept;
    void _applyHolding (float* left, float* right, int numSamples) noexcept;
};
