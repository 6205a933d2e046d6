#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/**
    The steady tone that the host-event tables play through the built deliverables (1 kHz at 0.5
    peak, the same on both channels, at 48 kHz) and what they measure on the output: its steps,
    and how far it strays from the tone delayed by the latency. No state; any thread.
*/
namespace SteadyTone
{
    constexpr double rate = 48000.0;
    constexpr float peak = 0.5f;

    /** The tone's sample at a position of the stream. */
    float at (juce::int64 position);

    /** The largest step of the tone itself: what the dry input steps by. */
    float ownStep();

    /** The largest difference between neighbouring samples of either channel in [begin, end),
        and the sample it steps to. */
    struct Step
    {
        float size = 0.0f;
        int at = -1;
    };

    Step largestStep (const juce::AudioBuffer<float>& buffer, int begin, int end);

    /** How an output compares with the tone delayed by one latency or by another (the same one
        where the latency does not change): the worst distance of a sample from the range between
        the two delayed tones, and the span of samples that lie strictly between them. */
    struct DelayedToneComparison
    {
        float worstDeviation = 0.0f;
        int worstAt = -1;
        int firstBetween = -1, lastBetween = -1;

        int samplesBetween() const { return firstBetween < 0 ? 0 : lastBetween - firstBetween + 1; }
    };

    DelayedToneComparison compareWithDelayedTone (const juce::AudioBuffer<float>& output,
                                                  int begin,
                                                  int end,
                                                  int delayBefore,
                                                  int delayAfter);
}
