#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

/*  Internal to the oscillators: the conventions they share (a 32-bit phase, exponential pitch
    over a range fixed at set-up, integer ramps, phase resets requested between blocks).
*/
namespace toolkit_detail
{
    /** x limited to lo..hi; NaN gives lo, so no later integer conversion sees it. */
    inline float clampOrLow (float x, float lo, float hi) noexcept { return x > lo ? (x < hi ? x : hi) : lo; }

    /** x truncated towards zero, saturated to the int32 range (NaN gives 0). */
    inline std::int32_t truncateToInt32 (double x) noexcept
    {
        if (! (x == x))
            return 0;

        return x >= 2147483647.0 ? INT32_MAX : (x <= -2147483648.0 ? INT32_MIN : static_cast<std::int32_t> (x));
    }

    /** a + b saturated to the int32 range: a ramped integer never wraps, whatever the caller's
        ramp factor. */
    inline std::int32_t addSaturated (std::int32_t a, std::int32_t b) noexcept
    {
        const std::int64_t sum = static_cast<std::int64_t> (a) + b;
        return sum > INT32_MAX ? INT32_MAX : (sum < INT32_MIN ? INT32_MIN : static_cast<std::int32_t> (sum));
    }

    /** The phase increment of a normalised pitch: baseIncrement x exp (pitch x logRange), the
        exponential by a fifth-degree polynomial of exp (x / 16) raised to the 16th power. */
    inline float exponentialIncrement (float pitch, float logFrequencyRange, float baseIncrement) noexcept
    {
        const float x = clampOrLow (pitch, 0.0f, 1.0f) * logFrequencyRange;
        float e = ((((1.0856791e-8f * x + 6.0184965e-7f) * x + 4.08663e-5f) * x + 0.0019527233f) * x + 0.062500305f) * x
                  + 1.0f;
        e *= e;
        e *= e;
        e *= e;
        e *= e;
        return e * baseIncrement;
    }

    /** The exponential pitch scale of a frequency range: both ends (Hz, either order) clamped
        to lowest .. highest x sampleRate; pitch 0 gives the lower end. */
    struct PitchRange
    {
        float logFrequencyRange; ///< ln (upper / lower)
        float baseIncrement;     ///< phase increment of the lower end
    };

    inline PitchRange pitchRangeFor (float frequencyA,
                                     float frequencyB,
                                     float sampleRate,
                                     float lowest,
                                     float highest) noexcept
    {
        const float low = lowest * sampleRate, high = highest * sampleRate;
        const float lower = std::clamp (std::min (frequencyA, frequencyB), low, high);
        const float upper = std::clamp (std::max (frequencyA, frequencyB), low, high);
        return { std::log (upper / lower), 4294967296.0f * lower / sampleRate };
    }

    /** The phase of a reset position (a fraction of a cycle, clamped to 0..1; 1 wraps to 0):
        round (position x 2^30) x 4. */
    inline std::uint32_t resetPhaseFor (float position) noexcept
    {
        const double p = static_cast<double> (clampOrLow (position, 0.0f, 1.0f));
        return static_cast<std::uint32_t> (std::round (p * 1073741824.0)) * 4u;
    }
}
