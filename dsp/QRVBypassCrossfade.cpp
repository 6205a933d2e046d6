#include "dsp/QRVBypassCrossfade.h"

#include "dsp/QRVHotPath.h"

#include <cmath>

namespace
{
    /** Calls copy (ringIndex, offset, length) for the runs of `length` samples from ring index
        `start` on, split where the ring wraps. */
    template <typename CopyRun>
    void forEachRun (int start, int length, int capacity, CopyRun&& copy) noexcept
    {
        for (int offset = 0; offset < length;)
        {
            const auto run = juce::jmin (length - offset, capacity - start);
            copy (start, offset, run);
            offset += run;
            start = 0;
        }
    }
}

void QRVBypassCrossfade::prepare (double sampleRate, int maximumBlockSize, int maximumDelayToUse, bool keepDelayedInput)
{
    // What the next pieces may read back, in order: the input of the last maximumDelay samples,
    // at the delay in force or at any other that a move heads for.
    const auto newMaximumDelay = juce::jmax (0, maximumDelayToUse);
    const auto keptSamples = keepDelayedInput ? juce::jmin (maximumDelay, newMaximumDelay) : 0;
    juce::AudioBuffer<float> kept (2, keptSamples);

    for (int channel = 0; channel < 2 && keptSamples > 0; ++channel)
        forEachRun ((writePosition - keptSamples + capacity) % capacity,
                    keptSamples,
                    capacity,
                    [&] (int ringIndex, int offset, int run) {
                        kept.copyFrom (channel, offset, history, channel, ringIndex, run);
                    });

    maximumDelay = newMaximumDelay;
    capacity = juce::jmax (1, maximumBlockSize) + maximumDelay;
    history.setSize (2, capacity, false, true, true);
    history.clear();

    for (int channel = 0; channel < 2; ++channel)
        history.copyFrom (channel, 0, kept, channel, 0, keptSamples);

    writePosition = keptSamples % capacity;
    pieceStart = pieceReadStart = 0;
    pieceCapturedWhole = false;
    // With the input kept, a move under way goes on from where it stands, and one waiting for
    // it after it, as though the blocks had not stopped; without it they end where they were
    // heading.
    if (keepDelayedInput)
    {
        delay = juce::jlimit (0, maximumDelay, delay);
        previousDelay = juce::jlimit (0, maximumDelay, previousDelay);
        targetDelay = juce::jlimit (0, maximumDelay, targetDelay);
    }
    else
    {
        delay = previousDelay = targetDelay = juce::jlimit (0, maximumDelay, targetDelay);
        moveRemaining = 0;
    }

    // NaN and rates below one crossfade sample give the shortest crossfade.
    const auto samples = crossfadeSeconds * sampleRate;
    fadeLength = samples >= 1.0 ? (int) juce::jmin (std::round (samples), 1.0e9) : 1;
    moveRemaining = juce::jmin (moveRemaining, fadeLength);
    fadePosition = keepDelayedInput ? juce::jlimit (0, fadeLength, fadePosition) : (bypassed ? fadeLength : 0);
}

void QRVBypassCrossfade::setDelay (int samples) noexcept
{
    delay = previousDelay = targetDelay = juce::jlimit (0, maximumDelay, samples);
    moveRemaining = 0;
}

void QRVBypassCrossfade::moveDelay (int samples) noexcept
{
    const auto moved = juce::jlimit (0, maximumDelay, samples);

    // Unheard, the delay may jump.
    if (isSettledProcessed())
    {
        setDelay (moved);
        return;
    }

    // The move starts with the next piece, or, while another runs, with the first piece after
    // that one ends: a move that set off from the other's target at once would drop the mix of
    // both delays that is sounding. Only the newest delay asked for is kept.
    targetDelay = moved;
}

QRV_HOT_PATH void QRVBypassCrossfade::capture (const float* const* input, int numSamples) noexcept
{
    // An output that is processed and stays so reads no input in this piece: only what a later
    // piece may read back is kept, the last maximumDelay samples.
    pieceCapturedWhole = ! isSettledProcessed();

    // Nothing is heard of the input: a move of the delay ends where it was heading at once.
    if (! pieceCapturedWhole)
        setDelay (targetDelay);
    else if (moveRemaining == 0 && targetDelay != delay)
        startMove();

    pieceStart = writePosition;
    pieceReadStart = (pieceStart - delay + capacity) % capacity;
    piecePreviousReadStart = (pieceStart - previousDelay + capacity) % capacity;

    const auto kept = pieceCapturedWhole ? numSamples : juce::jmin (numSamples, maximumDelay);
    const auto skipped = numSamples - kept;

    for (int channel = 0; channel < 2; ++channel)
        forEachRun ((pieceStart + skipped) % capacity, kept, capacity, [&] (int index, int offset, int run) {
            juce::FloatVectorOperations::copy (history.getWritePointer (channel, index),
                                               input[channel] + skipped + offset,
                                               run);
        });

    writePosition = (pieceStart + numSamples) % capacity;
}

[[gnu::noinline, gnu::cold]] void QRVBypassCrossfade::startMove() noexcept
{
    previousDelay = delay;
    delay = targetDelay;
    moveRemaining = fadeLength;
}

QRV_HOT_PATH void QRVBypassCrossfade::blend (float* const* output, int numChannels, int numSamples) noexcept
{
    // A switch after the capture waits for the next piece, which captures all it reads.
    if (! pieceCapturedWhole)
        return;

    if (moveRemaining > 0)
    {
        blendWhileMoving (output, numChannels, numSamples);
        return;
    }

    numChannels = juce::jlimit (0, 2, numChannels);
    const auto target = bypassed ? fadeLength : 0;
    const auto direction = bypassed ? 1 : -1;
    auto index = pieceReadStart;
    int i = 0;

    for (; i < numSamples && fadePosition != target; ++i)
    {
        fadePosition += direction;
        const auto dryShare = (float) fadePosition / (float) fadeLength;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            auto& sample = output[channel][i];
            sample = (1.0f - dryShare) * sample + dryShare * history.getSample (channel, index);
        }

        if (++index == capacity)
            index = 0;
    }

    // Settled: bypassed is the delayed input exactly, processed is left as it is.
    if (i < numSamples && fadePosition == fadeLength)
        for (int channel = 0; channel < numChannels; ++channel)
            forEachRun (index, numSamples - i, capacity, [&] (int from, int offset, int run) {
                juce::FloatVectorOperations::copy (output[channel] + i + offset,
                                                   history.getReadPointer (channel, from),
                                                   run);
            });
}

[[gnu::noinline, gnu::cold]] void QRVBypassCrossfade::blendWhileMoving (float* const* output,
                                                                        int numChannels,
                                                                        int numSamples) noexcept
{
    numChannels = juce::jlimit (0, 2, numChannels);
    const auto target = bypassed ? fadeLength : 0;
    const auto direction = bypassed ? 1 : -1;
    auto index = pieceReadStart, previousIndex = piecePreviousReadStart;

    for (int i = 0; i < numSamples; ++i)
    {
        if (fadePosition != target)
            fadePosition += direction;

        const auto dryShare = (float) fadePosition / (float) fadeLength;

        // The share of the input at the new delay rises as the switch's crossfade does.
        float newShare = 1.0f;

        if (moveRemaining > 0)
            newShare = 1.0f - (float) --moveRemaining / (float) fadeLength;

        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto dry = (1.0f - newShare) * history.getSample (channel, previousIndex)
                             + newShare * history.getSample (channel, index);
            auto& sample = output[channel][i];
            sample = fadePosition == fadeLength ? dry : (1.0f - dryShare) * sample + dryShare * dry;
        }

        if (++index == capacity)
            index = 0;

        if (++previousIndex == capacity)
            previousIndex = 0;
    }
}
