/*
 * Turns the smoothed dB value into a factor, recomputed only on change.
 */
#include "QRVGain.h"

#include <cmath>

void QRVGain::advance() noexcept
{
    auto& smoother = smoothers[0];
    const auto db = smoother.getNextValue();

    if (! (db == appliedDb))
    {
        appliedDb = db;
        linearGain = std::pow (10.0f, db * 0.05f);

        // With the default limits, -54 dB is scaled by 6/12.
        if (fadeStartDb > db)
            linearGain *= (db - silenceDb) / (fadeStartDb - silenceDb);
    }

    isSmoothing = smoother.isSmoothing();
}
