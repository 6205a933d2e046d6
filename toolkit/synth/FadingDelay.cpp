/*
 * Delays each block through a line and hides a change of length behind the direct signal. process
 * first writes the delayed signal to out, then a four-state machine mixes or overwrites stretches
 * of it until the block is used up. setDelay only records a request; the new length is adopted
 * when the fade-out ends, while the line is inaudible.
 */
#include "toolkit/synth/FadingDelay.h"

#include "toolkit/filters/TableReadAndDelay.h"
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/VectorElementwise.h"

#include <new>

void FadingDelay::init (int newCapacity, float sampleRate, float newDirectGain) noexcept
{
    free();

    capacity = newCapacity > 1 ? newCapacity : 1;
    buffer = new (std::nothrow) float[static_cast<unsigned> (capacity)]();

    if (buffer == nullptr)
        capacity = 0;

    writePosition = delay = targetDelay = pendingDelay = remaining = 0;
    state = settled;
    fadeGain = 1.0f;

    const float samples = sampleRate * 0.02f;
    // NaN and tiny rates give 1; the cap is the largest float below 2^31, so the conversion cannot
    // overflow. 48000 Hz gives 960 samples.
    fadeLength = samples >= 1.0f ? (samples < 2147483520.0f ? static_cast<int> (samples) : 2147483520) : 1;
    fadeStep = 1.0f / static_cast<float> (fadeLength);
    directGain = newDirectGain;
}

void FadingDelay::free() noexcept
{
    delete[] buffer;
    buffer = nullptr;
    capacity = 0;
    delay = targetDelay = pendingDelay = remaining = 0;
    state = settled;
}

void FadingDelay::setDelay (int samples) noexcept
{
    targetDelay = samples < 0 ? 0 : (samples > capacity ? capacity : samples);
}

void FadingDelay::fade (const float* in, float* out, int count, float step) noexcept
{
    for (int i = 0; i < count; ++i)
    {
        // Stepped before use: a fade-out of 4 samples weights the line by 0.75, 0.5, 0.25 and 0.
        // The fade-in continues from the value left there.
        fadeGain += step;
        out[i] = fadeGain * out[i] + (1.0f - fadeGain) * directGain * in[i];
    }
}

void FadingDelay::passDirect (const float* in, float* out, int count) noexcept
{
    vectorCopy (out, in, count);
    vectorScale (out, directGain, count);
}

void FadingDelay::process (const float* in, float* out, int count) noexcept
{
    if (count <= 0)
        return;

    // Runs in every state, so the line keeps filling while the direct signal plays. It overwrites
    // out before the fades read in, hence the distinct arrays.
    delayLineProcess (out, in, count, buffer, &writePosition, delay);

    if (delay == targetDelay && state == settled)
        return;

    int done = 0;

    for (;;)
    {
        const int left = count - done;

        switch (state)
        {
            case settled:
                // Latched here, so a setDelay call during the change cannot alter the length being
                // switched to.
                pendingDelay = targetDelay;
                remaining = fadeLength;
                fadeGain = 1.0f;
                state = fadingOut;
                break;

            case fadingOut:
                if (remaining >= left)
                {
                    fade (in + done, out + done, left, -fadeStep);
                    remaining -= left;
                    return;
                }

                fade (in + done, out + done, remaining, -fadeStep);
                done += remaining;
                // The rest of this block was already read at the old length, so it is added to the
                // refill time. If the fade ends at sample 24 of 64 and the new delay is 100, the
                // direct signal lasts 40 + 100 samples.
                remaining = pendingDelay + (count - done);
                delay = pendingDelay;
                state = direct;
                break;

            case direct:
                // On a tie remaining becomes 0 and the state stays; the next block then passes
                // through here with an empty stretch and moves on.
                if (remaining >= left)
                {
                    passDirect (in + done, out + done, left);
                    remaining -= left;
                    return;
                }

                passDirect (in + done, out + done, remaining);
                done += remaining;
                remaining = fadeLength;
                state = fadingIn;
                break;

            case fadingIn:
            default:
                if (remaining < left)
                {
                    fade (in + done, out + done, remaining, fadeStep);
                    // The samples after the fade are already the delayed signal; a newer request
                    // waits for the next block.
                    state = settled;
                    return;
                }

                fade (in + done, out + done, left, fadeStep);
                remaining -= left;
                return;
        }
    }
}
