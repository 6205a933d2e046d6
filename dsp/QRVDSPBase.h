#pragma once

#include "dsp/QRVDSPSmoother.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>

/** A count of samples from a real length: truncated toward zero, 0 for a length that is not
    above 0 (NaN included), the largest int for one beyond it. Inline: the fade asks for its
    length in every block. */
inline int toSampleCount (double length) noexcept
{
    // NaN fails the first test; a length beyond any int would wrap, so it stops at the largest.
    if (! (length > 0.0))
        return 0;

    return (int) std::min (length, (double) std::numeric_limits<int>::max());
}

/** Ramp length in samples for a sample rate: floor(sampleRate * 256/44100), with the factor
    held in single precision, so 255 steps at 44100 Hz and 278 at 48000 Hz. Limited to 0 (also
    for NaN) .. the largest int. */
int computeRampSteps (float sampleRate) noexcept;

/**
    Base of every DSP block: the prepared sample rate and block size, and N smoothed
    parameters whose indices are fixed by the derived block.

    Blocks are plain objects embedded in their owner, prepared before any processing and run
    by their owner on one thread at a time.
*/
template <int N>
class QRVDSPBase
{
public:
    QRVDSPBase() = default;
    virtual ~QRVDSPBase() = default;

    /** Stores rate and block size, resets every smoother to a ramp of computeRampSteps()
        samples standing at 1.0, and marks the block prepared. Derived blocks call this first. */
    virtual void prepare (float newSampleRate, float newBlockSize)
    {
        sampleRate = newSampleRate;
        nyquist = newSampleRate * 0.5f;
        blockSize = newBlockSize;

        const auto rampSteps = computeRampSteps (newSampleRate);

        for (auto& smoother : smoothers)
        {
            smoother.reset (rampSteps);
            smoother.setCurrentAndTargetValue (1.0f);
        }

        isPrepared = true;
    }

    /** The sample rate in Hz, half of it, and the block size in samples given to the last
        prepare (0 before the first). */
    float getSampleRate() const noexcept { return sampleRate; }
    float getNyquist() const noexcept { return nyquist; }
    float getBlockSize() const noexcept { return blockSize; }

    /** True once prepare has run. */
    bool hasBeenPrepared() const noexcept { return isPrepared; }

    /** With smoothing disabled every parameter change jumps. On at construction. */
    void setSmoothingEnabled (bool shouldSmooth) noexcept { smoothingEnabled = shouldSmooth; }

protected:
    /** Sets parameter `index`: ramps towards value unless `immediate` is set or smoothing is
        disabled, in which case the value jumps. Non-finite values are ignored. */
    void setSmoothedParameter (int index, float value, bool immediate) noexcept
    {
        auto& smoother = smoothers[(size_t) index];

        if (! immediate && smoothingEnabled)
            smoother.setTargetValue (value);
        else
            smoother.setCurrentAndTargetValue (value);
    }

    std::array<QRVDSPSmoother, (size_t) N> smoothers;
    bool isPrepared = false;
    float blockSize = 0.0f;
    float sampleRate = 0.0f;
    float nyquist = 0.0f;
    bool smoothingEnabled = true;
};
