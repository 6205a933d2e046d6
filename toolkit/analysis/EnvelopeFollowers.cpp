/*
 * Smooths a rectified or squared signal with a one-pole step whose coefficient depends on
 * direction, and derives an onset strength from two such envelopes. Both loops load the caller's
 * state into locals, advance it once per sample and store it at the end, so consecutive blocks
 * join without a seam. The overload taking the enum only forwards its number.
 */
#include "toolkit/analysis/EnvelopeFollowers.h"

#include <algorithm>
#include <cmath>

namespace
{
    // A time of 100 samples gives 0.01; times of 1 or less give 1, so a step never overshoots its
    // target.
    float onePoleCoefficient (float time) noexcept { return 1.0f / std::max (1.0f, time); }

    /** One step of a follower towards target, rising with rise and falling with fall. */
    float follow (float env, float target, float rise, float fall) noexcept
    {
        return (env < target ? rise : fall) * (target - env) + env;
    }
}

void envelopeFollow (const float* x, float* out, float* state, int n, float attack, float release, int mode)
{
    const float ca = onePoleCoefficient (attack), cr = onePoleCoefficient (release);
    float env = *state;

    for (int t = 0; t < n; ++t)
    {
        const float target = mode == 0   ? std::abs (x[t]) + 1.0e-15f
                             : mode == 1 ? x[t] * x[t] + 1.0e-15f
                                         : x[t] * x[t] + 1.0e-30f;
        env = follow (env, target, ca, cr);
        out[t] = mode == 0 || mode == 1 ? env : std::sqrt (env);
    }

    if (n > 0)
        *state = env;
}

void envelopeFollow (const float* x, float* out, float* state, int n, float attack, float release, EnvelopeMode mode)
{
    envelopeFollow (x, out, state, n, attack, release, static_cast<int> (mode));
}

void onsetDetect (const float* x,
                  float* out,
                  float* state,
                  int n,
                  float attack,
                  float release,
                  float holdTime,
                  float offset)
{
    const float ca = onePoleCoefficient (attack), cr = onePoleCoefficient (release);
    float fast = state[0], slow = state[1], hold = state[2];

    for (int t = 0; t < n; ++t)
    {
        fast = follow (fast, std::abs (x[t]) + 1.0e-15f, ca, cr);

        if (hold > 0.0f)
        {
            slow = fast;
            hold -= 1.0f;
        }
        else
        {
            slow = (fast - slow) * cr + slow;
        }

        // While slow is pinned to fast, a non-negative offset keeps the ratio at or below 1 and
        // the strength at 0, so a hold cannot restart itself. Outside a hold the strength passes 1
        // once the ratio exceeds about 1.71.
        const float strength = std::max (0.0f, (fast / (slow + offset) - 1.0f) * 1.4f);
        out[t] = strength;

        if (strength > 1.0f)
            hold = holdTime;
    }

    if (n > 0)
    {
        state[0] = fast;
        state[1] = slow;
        state[2] = hold;
    }
}
