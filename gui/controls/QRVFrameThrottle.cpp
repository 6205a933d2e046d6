/*
 * Lets a frame through once enough clock time has passed since the last one let through.
 */
#include "gui/controls/QRVFrameThrottle.h"

QRVFrameThrottle::QRVFrameThrottle (Clock clockToUse) noexcept { setClock (clockToUse); }

void QRVFrameThrottle::setClock (Clock newClock) noexcept
{
    clock = newClock != nullptr ? newClock : &juce::Time::getMillisecondCounterHiRes;
}

bool QRVFrameThrottle::isFrameDue (double frameIntervalMs) noexcept
{
    const auto now = clock();

    // With an interval of 16, exactly 14 is still too early.
    if (now - lastFrameTime <= frameIntervalMs - earlyMarginMs)
        return false;

    lastFrameTime = now;
    return true;
}
