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

    /** Starts a fade-in from gain 0 unless the fade is Active. */
    void startFadeIn() noexcept;

    /** Starts a fade-out from gain 1 unless the fade is Muted. */
    void startFadeOut() noexcept;

    /** When a fade-in was started and has not begun yet, the output stays silent for the next
        fade length first and the fade-in waits for its end (what the faded-in signal comes from
        may need that long to settle). Otherwise does nothing. */
    void holdUnstartedFadeIn() noexcept;

    /** Applies the fade to numSamples samples of both channels in place; a fade that
        completes inside the block changes the state for the samples after it. While a hold lasts
        its samples are silent: a fade-in waits for its end, any other fade runs on behind it. */
    void apply (float* left, float* right, int numSamples) noexcept;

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
