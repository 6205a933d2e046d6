/*
 * Delays a block by writing each sample into a power-of-two ring, reading two neighbouring samples
 * back and blending them with the previous output in a first-order allpass recursion. The delay
 * travels as an integer, so a shift and a mask split it into whole samples and fraction. process
 * carries position, write index and last output from block to block; init sizes the ring and the
 * fixed-point format together.
 */
#include "toolkit/synth/AllpassDelay.h"

#include <cmath>
#include <cstdint>
#include <new>

void AllpassDelay::init (float newMaxDelay) noexcept
{
    free();

    // NaN fails the first comparison and becomes 1; the cap of 2^29 lets the doubling below stop
    // at 2^30, inside int.
    maxDelay = newMaxDelay >= 1.0f ? (newMaxDelay < 536870912.0f ? newMaxDelay : 536870912.0f) : 1.0f;
    const int whole = static_cast<int> (std::ceil (maxDelay));

    // For a maxDelay of 100 the length ends at 128, the shift at 24 and positionScale at 2^24.
    int length = 2;
    delayShift = 30;
    fractionMask = 0x3FFFFFFF;
    positionScale = 1073741824.0f;

    // The buffer doubles until it is strictly longer than the delay; each doubling gives one bit
    // of the 31-bit position from the fraction to the whole samples.
    while (length <= whole)
    {
        length <<= 1;
        --delayShift;
        fractionMask >>= 1;
        positionScale *= 0.5f;
    }

    fractionScale = 1.0f / positionScale;
    indexMask = length - 1;
    lastOutput = 0.0f;
    writeIndex = delayPosition = 0;

    buffer = new (std::nothrow) float[static_cast<unsigned> (length)]();

    if (buffer == nullptr)
    {
        buffer = fallback;
        fallback[0] = fallback[1] = 0.0f;
        maxDelay = 0.0f;
        indexMask = 1;
    }

    denormalGuard.build();
}

void AllpassDelay::free() noexcept
{
    if (buffer != fallback)
        delete[] buffer;

    buffer = fallback;
    fallback[0] = fallback[1] = 0.0f;
    maxDelay = 0.0f;
    indexMask = 1;
    writeIndex = delayPosition = 0;
}

void AllpassDelay::process (const float* in, float* out, int count, float rampFactor, float delay) noexcept
{
    if (count <= 0)
        return;

    if (buffer == nullptr)
        buffer = fallback;

    const float* guard = denormalGuard.takePair();

    const float limited = delay < maxDelay ? delay : maxDelay;
    const float shortened = limited - 0.3f;
    const double target = static_cast<double> (shortened > 0.0f ? shortened : 0.0f) * positionScale;
    const double stepValue = (target - delayPosition) * static_cast<double> (rampFactor);

    // A ramp factor above 1/count would carry the position past the target: it stops at the
    // ends of the buffer instead of leaving it.
    const auto highest = static_cast<std::int64_t> (static_cast<double> (maxDelay) * positionScale);
    // A non-finite or oversized product gives step 0, so the delay holds still instead of
    // overflowing the conversion to int.
    const auto step = static_cast<std::int64_t> (
        std::isfinite (stepValue) && std::abs (stepValue) < 2147483648.0 ? static_cast<int> (stepValue) : 0);
    std::int64_t position = delayPosition;

    for (int i = 0; i < count; ++i)
    {
        position += step;
        position = position < 0 ? 0 : (position > highest ? highest : position);

        // Written before the read, so a whole delay of 0 finds the current sample and in may equal
        // out.
        buffer[writeIndex] = in[i];

        const auto fixed = static_cast<int> (position);
        const int r = (writeIndex - (fixed >> delayShift)) & indexMask;
        const float f = static_cast<float> (fixed & fractionMask) * fractionScale;
        writeIndex = (writeIndex + 1) & indexMask;

        // The coefficient falls from 0.539 at fraction 0 to about -0.129 near 1; a magnitude below
        // 1 keeps the recursion stable.
        const float c = (f * 0.369f - 1.037f) * f + 0.539f;
        const float y = (buffer[r] - lastOutput) * c + buffer[(r - 1) & indexMask] + guard[i & 1];
        lastOutput = y;
        out[i] = y;
    }

    delayPosition = static_cast<int> (position);
}
