#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
#include <limits>

/**
    The near-equality rule that parameters and smoothers rely on.

    Two values count as equal when both are finite and their difference is at most the smallest
    normal value of the type, or at most one epsilon times the larger magnitude; values that are not
    finite count as equal only when they are identical (so infinity equals infinity, NaN equals
    nothing). JUCE 7's own approximatelyEqual compares against the larger signed value and its
    SmoothedValue::setTargetValue compares exactly, so neither is used directly.
*/
namespace QRVApproximatelyEqual
{
    /** True when a and b are equal under the rule above. */
    template <typename FloatType>
    bool isEqual (FloatType a, FloatType b) noexcept
    {
        static_assert (std::is_floating_point<FloatType>::value, "floating-point types only");

        if (! (std::isfinite (a) && std::isfinite (b)))
        {
            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wfloat-equal")
            return a == b;
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE
        }

        const auto difference = std::abs (a - b);

        return difference <= std::numeric_limits<FloatType>::min()
               || difference <= std::numeric_limits<FloatType>::epsilon() * std::max (std::abs (a), std::abs (b));
    }

    /** Retargets a smoother: a new target that is equal to the present one under the rule above
        changes nothing (the running ramp goes on); otherwise the smoother jumps when its ramp
        length is 0, else it starts a new ramp of its full length towards the new target. */
    template <typename FloatType, typename SmoothingType>
    void setTarget (juce::SmoothedValue<FloatType, SmoothingType>& smoother, FloatType newTarget) noexcept
    {
        if (isEqual (newTarget, smoother.getTargetValue()))
            return;

        // Here the values differ, so JUCE's exact test inside setTargetValue never returns early.
        smoother.setTargetValue (newTarget);
    }
}
