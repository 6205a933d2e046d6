/*
 * Turns a gain in dB, possibly ramping, into a linear factor, per sample in advance() or per block
 * in fillLinearGains(). Both step the same smoother and hand changed values to _apply, which keeps
 * the dB value and its factor together, so an unchanged value needs no new factor.
 */
#include "dsp/QRVGain.h"

#include "dsp/QRVBlockMath.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>
#include <cmath>

void QRVGain::_apply (float db, float powerOfTen) noexcept
{
    appliedDb = db;
    linearGain = powerOfTen;

    // With the default range, -54 dB is halfway from -60 to -48, so its power of ten is halved.
    if (fadeStartDb > db)
        linearGain *= (db - silenceDb) / (fadeStartDb - silenceDb);
}

void QRVGain::advance() noexcept
{
    auto& smoother = smoothers[gainDbIndex];
    const auto db = smoother.getNextValue();

    if (! (db == appliedDb))
        _apply (db, std::pow (10.0f, db * 0.05f));

    // Also ends a recompute requested by recomputeAtNextSample() once no ramp is running.
    isSmoothing = smoother.isSmoothing();
}

QRV_HOT_PATH void QRVGain::fillLinearGains (float* dest, int numSamples) noexcept
{
    if (! isSmoothing)
    {
        std::fill_n (dest, juce::jmax (0, numSamples), linearGain);
        return;
    }

    constexpr int chunk = 64;
    float db[chunk], power[chunk];

    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto n = juce::jmin (chunk, numSamples - start);

        // Steps past the end of the ramp give the target and change nothing, as advance() would
        // not have been called there.
        smoothers[gainDbIndex].fillNextValues (db, n);

        for (int i = 0; i < n; ++i)
            power[i] = db[i] * 0.05f;

        QRVBlockMath::powersOfTen (power, power, n);

        for (int i = 0; i < n; ++i)
        {
            // Comparing sample by sample leaves appliedDb and linearGain at the last value, ready
            // for the next block or advance().
            if (! (db[i] == appliedDb))
                _apply (db[i], power[i]);

            dest[start + i] = linearGain;
        }
    }

    isSmoothing = smoothers[gainDbIndex].isSmoothing();
}
