#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>

/**
    One continuously variable parameter of a DSP block, smoothed either linearly or
    multiplicatively.

    Both halves always exist; `isMultiplicative` picks the active one and every read, step
    and write goes to that half only. A target that is approximately equal to the present
    target is ignored (equal within the smallest normal float, or within FLT_EPSILON of the
    larger magnitude; infinities compared exactly), so re-setting an unchanged value never
    restarts a ramp.

    Non-finite values (NaN, infinity) are ignored by every setter, so a bad parameter value
    can never reach the state of the block that owns the smoother.
*/
class QRVDSPSmoother
{
public:
    QRVDSPSmoother() = default;

    /** Stores the ramp length of both halves and stops any ramp (value becomes target). */
    void reset (int numSteps) noexcept;

    /** Starts a ramp of the active half towards newValue; jumps when the ramp length is 0 or less. */
    void setTargetValue (float newValue) noexcept;

    /** Sets the active half's value and target to newValue and stops its ramp. */
    void setCurrentAndTargetValue (float newValue) noexcept;

    /** Advances the active half by one step; returns the target when no ramp runs. */
    float getNextValue() noexcept;

    /** Writes the next numValues values into dest: the same values, with the same effect on the
        smoother, as numValues calls of getNextValue(). */
    void fillNextValues (float* dest, int numValues) noexcept;

    /** fillNextValues() for several linear smoothers at once (dests[i] for smoothers[i]): their
        ramps advance side by side, which is faster than one after another when several ramp. */
    template <size_t N>
    static void fillNextValues (std::array<QRVDSPSmoother, N>& smoothers,
                                const std::array<float*, N>& dests,
                                int numValues) noexcept
    {
        int ramping = 0;

        for (const auto& smoother : smoothers)
        {
            if (smoother.isMultiplicative)
                ramping = -1000;
            else if (smoother.isSmoothing())
                ++ramping;
        }

        if (ramping < 2)
        {
            for (size_t i = 0; i < N; ++i)
                smoothers[i].fillNextValues (dests[i], numValues);

            return;
        }

        // Local copies stay in registers, so the running sums do not go through memory.
        std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, N> local;

        for (size_t i = 0; i < N; ++i)
            local[i] = smoothers[i].linear;

        for (int j = 0; j < numValues; ++j)
            for (size_t i = 0; i < N; ++i)
                dests[i][j] = local[i].getNextValue();

        for (size_t i = 0; i < N; ++i)
            smoothers[i].linear = local[i];
    }

    /** True while the active half is ramping. Inline: owners ask once per block and parameter. */
    bool isSmoothing() const noexcept { return isMultiplicative ? multiplicative.isSmoothing() : linear.isSmoothing(); }

    float getCurrentValue() const noexcept
    {
        return isMultiplicative ? multiplicative.getCurrentValue() : linear.getCurrentValue();
    }
    float getTargetValue() const noexcept
    {
        return isMultiplicative ? multiplicative.getTargetValue() : linear.getTargetValue();
    }

    /** True when a and b are equal in the sense used for ignoring an unchanged target. */
    static bool isApproximatelyEqual (float a, float b) noexcept;

    bool isMultiplicative = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> linear;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> multiplicative;
};
