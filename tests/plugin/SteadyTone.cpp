/*
 * Computes the tone as a pure function of stream position and measures outputs against it. Both
 * measurements scan two channels over a half-open range and report sample indices, with -1 where
 * nothing was found.
 */
#include "SteadyTone.h"

#include <cmath>

namespace SteadyTone
{
    constexpr double hz = 1000.0;

    float at (juce::int64 position)
    {
        // The phase is worked out in double, and a position gives the same float each time, which
        // the exact comparison below relies on.
        return peak * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) position / rate);
    }

    float ownStep()
    {
        float largest = 0.0f;

        // One period, 48 samples, covers each step; the largest, about 0.065, is at the zero
        // crossing.
        for (juce::int64 n = 1; n <= (juce::int64) (rate / hz); ++n)
            largest = juce::jmax (largest, std::abs (at (n) - at (n - 1)));

        return largest;
    }

    Step largestStep (const juce::AudioBuffer<float>& buffer, int begin, int end)
    {
        Step largest;

        // Starting at 1 or later keeps i - 1 inside the buffer; a later begin includes the step
        // into it.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = juce::jmax (1, begin); i < end; ++i)
                if (const auto step = std::abs (buffer.getSample (channel, i) - buffer.getSample (channel, i - 1));
                    step > largest.size)
                    largest = { step, i };

        return largest;
    }

    DelayedToneComparison compareWithDelayedTone (const juce::AudioBuffer<float>& output,
                                                  int begin,
                                                  int end,
                                                  int delayBefore,
                                                  int delayAfter)
    {
        DelayedToneComparison result;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = begin; i < end; ++i)
            {
                const auto sample = output.getSample (channel, i);
                // Positions before 0 give the running sine, not silence.
                const auto early = at (i - delayBefore), late = at (i - delayAfter);

                if (sample == early || sample == late)
                    continue;

                // With 0.1 and 0.3, a sample of 0.2 lies between and 0.35 deviates by 0.05.
                const auto low = juce::jmin (early, late), high = juce::jmax (early, late);
                const auto deviation = sample < low ? low - sample : sample > high ? sample - high : 0.0f;

                if (deviation == 0.0f)
                {
                    // The second channel starts again at begin, so the span needs the minimum.
                    result.firstBetween = result.firstBetween < 0 ? i : juce::jmin (result.firstBetween, i);
                    result.lastBetween = juce::jmax (result.lastBetween, i);
                }
                else if (deviation > result.worstDeviation)
                {
                    result.worstDeviation = deviation;
                    result.worstAt = i;
                }
            }

        return result;
    }
}
