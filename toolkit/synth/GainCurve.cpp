/*
 * Scales a block by a control value that moves in equal steps and is raised to the power 1, 2 or
 * 4. A curve asked for with setCurve() waits until process() starts, which converts the state once
 * and then runs the loop of the active curve. The state carries over from block to block.
 */
#include "toolkit/synth/GainCurve.h"

#include <algorithm>
#include <cmath>

void GainCurve::init() noexcept
{
    curve = requestedCurve = linear;
    state = 0.0f;
    denormalGuard.build();
}

void GainCurve::setCurve (int newCurve) noexcept { requestedCurve = std::clamp (newCurve, 0, 2); }

void GainCurve::process (float* values, int count, float rampFactor, float gain) noexcept
{
    const float* p = denormalGuard.takePair();

    if (curve != requestedCurve)
    {
        // The control value in the new curve's domain that gives the same applied gain.
        const float s = state;

        // A steeper curve needs a root and a flatter one a power: 0.25 in linear becomes 0.5 in
        // square or 0.707 in fourthPower.
        if (curve == linear)
            state = requestedCurve == square ? std::sqrt (std::fabs (s)) : std::sqrt (std::sqrt (std::fabs (s)));
        else if (curve == square)
            state = requestedCurve == linear ? s * s : std::sqrt (std::fabs (s));
        else
            state = requestedCurve == linear ? (s * s) * (s * s) : s * s;

        curve = requestedCurve;
    }

    if (count <= 0)
        return;

    // Each floor raised to its curve's power is 1e-8: 0.01^4, 1e-4^2 and 1e-8 itself.
    const float floor = curve == fourthPower ? 0.01f : (curve == square ? 1e-4f : 1e-8f);
    const float target = std::clamp (gain, floor, 1.0f);
    const float step = (target - state) * rampFactor;
    float s = state;

    if (curve == fourthPower)
    {
        for (int i = 0; i < count; ++i)
        {
            s += step;
            values[i] = ((s * s) * s) * s * values[i] + p[i & 1];
        }
    }
    else if (curve == square)
    {
        for (int i = 0; i < count; ++i)
        {
            s += step;
            values[i] = s * s * values[i] + p[i & 1];
        }
    }
    else
    {
        for (int i = 0; i < count; ++i)
        {
            s += step;
            values[i] = s * values[i] + p[i & 1];
        }
    }

    state = s;
}
