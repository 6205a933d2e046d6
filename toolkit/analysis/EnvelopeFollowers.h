#pragma once

/**
    Sample-by-sample followers with caller-owned state: an envelope (peak, power or RMS) with
    separate attack and release, and an onset strength from a fast and a slow envelope with a hold.

    Times are in samples; a time T gives the one-pole coefficient 1/max (1, T), so times below one
    sample make the follower jump to its target. All arithmetic is in float. Allocation-free; any
    thread may call them at once on different arrays and states.
*/

/** What envelopeFollow follows. */
enum class EnvelopeMode
{
    peak = 0,  ///< |x|
    power = 1, ///< x²
    rms = 2    ///< x², reported as its square root
};

/** out[t] = the envelope after x[t]; state holds one float, the envelope (magnitude in peak mode,
    power otherwise). The target is |x| + 1e-15 (mode 0), x² + 1e-15 (mode 1) or x² + 1e-30 (any
    other mode, reported as the root). n <= 0 does nothing. */
void envelopeFollow (const float* x, float* out, float* state, int n, float attack, float release, int mode);
void envelopeFollow (const float* x, float* out, float* state, int n, float attack, float release, EnvelopeMode mode);

/** out[t] = max (0, 1.4·(fast/(slow + offset) - 1)), the onset strength of a fast envelope of |x|
    (attack and release) over a slow one (release both ways). After a strength above 1 the slow
    envelope is pinned to the fast one for holdTime samples, so a strong onset is reported once.
    state holds three floats: fast envelope, slow envelope, samples of hold left. n <= 0 does
    nothing. */
void onsetDetect (const float* x,
                  float* out,
                  float* state,
                  int n,
                  float attack,
                  float release,
                  float holdTime,
                  float offset);
