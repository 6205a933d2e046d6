#include "toolkit/synth/PhaseModulationInput.h"

#include <algorithm>
#include <cmath>

namespace
{
    /** (int32)(round (x) x 16) with 32-bit wrap-around, defined for every x: the rounding goes
        through a 64-bit integer (values beyond its range saturate, NaN gives 0), and the
        product wraps as unsigned arithmetic does. */
    std::int32_t phaseUnits (double x) noexcept
    {
        if (! (x == x))
            return 0;

        constexpr double limit = 9223372036854774784.0; // the largest double below 2^63
        const double rounded = std::round (std::clamp (x, -limit, limit));
        const auto wide = static_cast<std::uint64_t> (static_cast<std::int64_t> (rounded)) * 16u;
        return static_cast<std::int32_t> (static_cast<std::uint32_t> (wide));
    }
}

void PhaseModulationInput::init (float sampleRate, float cutoff) noexcept
{
    float angle = 1.5676548f;

    if (sampleRate > 0.0f)
    {
        const float w = std::max (cutoff, 5.0f) / sampleRate;

        if (w < 0.499f)
            angle = 3.1415927f * w;
    }

    const float s = std::sin (angle), c = std::cos (angle);
    const float k = 2.0f * s / (s + c);
    depthScale = 536870912.0f * k;
    pole = 1.0f - k;
    depth = state = 0.0f;
}

void PhaseModulationInput::process (const float* in,
                                    std::int32_t* out,
                                    int count,
                                    float rampFactor,
                                    float amount) noexcept
{
    if (count <= 0)
        return;

    const float g[2] { 1e-15f, -2.8e-16f };
    const float step = (std::clamp (amount, 1e-8f, 1.0f) * depthScale - depth) * rampFactor;
    float d = depth, s = state;

    for (int i = 0; i < count; ++i)
    {
        const float y = in[i] * d + pole * s + g[i & 1];
        out[i] = phaseUnits (static_cast<double> (s + y));
        s = y;
        d += step;
    }

    depth = d;
    state = s;
}
