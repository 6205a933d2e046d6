#include "dsp/QRVFunctionalFadeOut.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>

QRVFunctionalFadeOut::State QRVFunctionalFadeOut::getState() const noexcept
{
    if (fadingIn)
        return fadingOut ? State::Muted : State::FadingIn;

    return fadingOut ? State::FadingOut : State::Active;
}

void QRVFunctionalFadeOut::_setState (State newState) noexcept
{
    fadingIn = (newState == State::FadingIn || newState == State::Muted);
    fadingOut = (newState == State::FadingOut || newState == State::Muted);
}

int QRVFunctionalFadeOut::getLengthInSamples() const noexcept
{
    // The product stays in single precision, as the fade lengths always were.
    return toSampleCount ((double) (fadeSeconds * sampleRate));
}

void QRVFunctionalFadeOut::startFadeIn() noexcept
{
    const auto state = getState();

    if (state == State::Active || state == State::FadingIn)
        return;

    // A fade-out under way turns round at the gain it reached, so the gain never jumps.
    position = state == State::FadingOut ? getLengthInSamples() - std::min (position, getLengthInSamples()) : 0;
    _setState (State::FadingIn);
}

void QRVFunctionalFadeOut::startFadeOut() noexcept
{
    const auto state = getState();

    if (state == State::Muted || state == State::FadingOut)
        return;

    // Likewise a fade-in under way: from where it stands, down to silence.
    position = state == State::FadingIn ? getLengthInSamples() - std::min (position, getLengthInSamples()) : 0;
    _setState (State::FadingOut);
}

void QRVFunctionalFadeOut::mute() noexcept
{
    _setState (State::Muted);
    position = 0;
}

void QRVFunctionalFadeOut::restoreFullLevel() noexcept
{
    _setState (State::Active);
    position = 0;
    heldSamples = 0;
    fadeOutFinished = false;
}

void QRVFunctionalFadeOut::_finishFade() noexcept
{
    if (getState() == State::FadingOut)
    {
        _setState (State::Muted);
        fadeOutFinished = true;
    }
    else
    {
        _setState (State::Active);
    }
}

void QRVFunctionalFadeOut::holdUnstartedFadeIn() noexcept
{
    if (getState() == State::Muted || (getState() == State::FadingIn && position == 0))
        heldSamples = getLengthInSamples();
}

QRV_HOT_PATH void QRVFunctionalFadeOut::apply (float* left, float* right, int numSamples) noexcept
{
    if (heldSamples > 0)
        _applyHolding (left, right, numSamples);
    else
        _applyFade (left, right, numSamples);
}

[[gnu::noinline, gnu::cold]] void QRVFunctionalFadeOut::_applyHolding (float* left,
                                                                       float* right,
                                                                       int numSamples) noexcept
{
    const auto held = std::min (numSamples, heldSamples);
    heldSamples -= held;

    std::fill (left, left + held, 0.0f);
    std::fill (right, right + held, 0.0f);

    // A fade-in waits at its start for the end of the hold; any other fade runs on behind the
    // silence, so a fade-out asked for meanwhile still ends.
    if (getState() == State::FadingIn)
        _applyFade (left + held, right + held, numSamples - held);
    else
        _applyFade (left, right, numSamples);
}

inline void QRVFunctionalFadeOut::_applyFade (float* left, float* right, int numSamples) noexcept
{
    const auto length = getLengthInSamples();

    for (int i = 0; i < numSamples; ++i)
    {
        auto state = getState();

        // A fade of no length (never prepared) completes at once rather than dividing by zero.
        if ((state == State::FadingIn || state == State::FadingOut) && length <= 0)
        {
            _finishFade();
            state = getState();
        }

        // Only startFadeIn and startFadeOut leave Active or Muted, so the rest of the block
        // takes that state as a whole: Active passes it untouched.
        if (state == State::Active)
            return;

        if (state == State::Muted)
        {
            for (; i < numSamples; ++i)
            {
                left[i] *= 0.0f;
                right[i] *= 0.0f;
            }

            return;
        }

        const auto t = (float) position / (float) length;
        const auto gain = std::clamp (state == State::FadingIn ? t : 1.0f - t, 0.0f, 1.0f);
        left[i] *= gain;
        right[i] *= gain;

        if (++position >= length)
            _finishFade();
    }
}
