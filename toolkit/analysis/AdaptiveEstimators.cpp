/*
 * Implements three estimators that work in place on the caller's arrays and refine their state
 * step by step. The adaptive filter and the phase-locked loop correct themselves after each sample
 * and save what the next block needs, so consecutive blocks must be passed in order with the same
 * state. The matching pursuit instead repeats over one block, each round working on what the
 * previous round left in the residual.
 */
#include "toolkit/analysis/AdaptiveEstimators.h"

#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/vector/VectorElementwise.h"
#include "toolkit/vector/VectorReductions.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    /** The loop's dither generator; each thread has its own sequence. */
    thread_local std::uint32_t pllDitherSeed = 1;

    /** Advances the dither generator and returns a float in [2, 4) from its upper bits. */
    float nextDither() noexcept
    {
        // The product wraps modulo 2^32; an odd seed times an odd multiplier stays odd, so the
        // seed never becomes 0.
        pllDitherSeed *= 663608941u;
        // The shift leaves 23 mantissa bits, and 0x40000000 supplies the exponent of 2.0f: all
        // bits clear gives 2, all set just under 4.
        const std::uint32_t bits = (pllDitherSeed >> 9) | 0x40000000u;
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    /** Scales (s, c) by one Newton step back to unit length. */
    void renormalise (float& s, float& c) noexcept
    {
        // Approximates 1/length without a square root, which holds only near unit length: a
        // squared length of 1.02 gives 0.99 and ends at about 0.9997.
        const float factor = (3.0f - (s * s + c * c)) * 0.5f;
        s *= factor;
        c *= factor;
    }
}

void nlmsFilter (float* error,
                 const float* x,
                 const float* desired,
                 float* weights,
                 float* history,
                 int n,
                 int order,
                 float mu)
{
    if (n <= 0 || order < 0)
        return;

    // The window of sample k is v[k .. k + order], v being the history followed by the block.
    auto v = [=] (int i) { return i < order ? history[i] : x[i - order]; };

    // The tiny start value keeps the division below finite when history and input are all zero.
    double energy = static_cast<double> (1.0e-30f);

    for (int j = 0; j < order; ++j)
        energy += static_cast<double> (history[j]) * history[j];

    for (int k = 0; k < n; ++k)
    {
        float e = desired[k];

        for (int c = 0; c <= order; ++c)
            e -= weights[c] * v (k + c);

        // desired[k] has been read by now, so error may share its array; it must not share x,
        // which is still read below.
        error[k] = e;
        energy += static_cast<double> (x[k]) * x[k];
        // Dividing by the window's energy makes the step independent of signal level. With order
        // 0, x = 2, desired = 4, weight 0 and mu = 0.5, the gain is 4 * 0.5 / 4 = 0.5 and the
        // weight becomes 1, halving the error for the same input.
        const float gain = e * mu / static_cast<float> (energy);

        for (int c = 0; c <= order; ++c)
            weights[c] += gain * v (k + c);

        // Dropping the oldest sample leaves the order samples shared with the next window, whose
        // newest is added on the next pass.
        const double oldest = v (k);
        energy -= oldest * oldest;
    }

    if (n < order)
    {
        // A short block keeps part of the old history: with order 4 and n = 1, three values move
        // down and x[0] goes last.
        std::copy (history + n, history + order, history);
        std::copy (x, x + n, history + (order - n));
    }
    else
    {
        std::copy (x + (n - order), x + n, history);
    }
}

void matchingPursuit (float* coefficients,
                      int* indices,
                      int iterations,
                      const float* dictionary,
                      int numAtoms,
                      float* residual,
                      int atomLength)
{
    if (iterations <= 0 || numAtoms < 1)
        return;

    auto correlations = allocateScratch<float> (static_cast<size_t> (numAtoms));

    if (correlations == nullptr)
        return;

    auto atom = [=] (int j) { return dictionary + static_cast<std::ptrdiff_t> (j) * atomLength; };

    for (int t = 0; t < iterations; ++t)
    {
        // Every correlation is recomputed each round because the subtraction below changes the
        // residual.
        for (int j = 0; j < numAtoms; ++j)
            correlations[static_cast<size_t> (j)] = vectorDot (atom (j), residual, atomLength);

        const int best = vectorArgFarthest (correlations.get(), 0.0f, numAtoms);
        const float coefficient = correlations[static_cast<size_t> (best)];
        indices[t] = best;
        coefficients[t] = coefficient;
        // Removes the atom's whole share only if the atom has unit energy. For atoms (1, 0) and
        // (0, 1) and residual (3, 4), the first round records index 1 with 4 and leaves (3, 0).
        vectorAddScaled (residual, atom (best), -coefficient, atomLength);
    }
}

void pllTrack (const float* x,
               float* iq,
               int n,
               float bandwidth,
               float minCutoff,
               float* frequency,
               float* phase,
               float* lowpass)
{
    const float u = nextDither();
    const float inputDither[2] = { (2.0f + u) * 2.5e-16f, u * -1.5e-16f };
    const float offsetI = (u - 2.761f) * 8.0e-17f, offsetQ = (u - 1.629f) * -1.3e-16f;

    const float phaseGain = std::min (1.0f, 19.5f * bandwidth);
    // A quarter of the square gives the phase and frequency corrections critical damping, leaving
    // aside the low-pass delay.
    const float frequencyGain = 0.25f * phaseGain * phaseGain;
    const float alpha = std::min (1.0f, 6.28f * std::max (2.0f * bandwidth, minCutoff));

    float sinW = std::sin (*frequency * 6.2831855f), cosW = std::cos (*frequency * 6.2831855f);
    float sinP = std::sin (*phase), cosP = std::cos (*phase);
    float i0 = lowpass[0], q0 = lowpass[1];

    for (int i = 0; i < n; ++i)
    {
        const float s = 2.0f * x[i] + inputDither[i & 1];
        i0 = (s * cosP - i0) * alpha + i0;
        q0 = (-s * sinP - q0) * alpha + q0;
        iq[2 * i] = i0 + offsetI;
        iq[2 * i + 1] = q0 + offsetQ;

        // A piecewise-linear atan2 (Q, I), exact at multiples of π/2.
        float e = 1.5707964f * (1.0f - i0 / (std::abs (i0) + std::abs (q0) + 1.1754944e-38f));

        // The formula covers 0 to π; Q's sign selects the half-plane. I = Q = 0.5 gives about π/4,
        // and Q = -0.5 gives -π/4.
        if (q0 < 0.0f)
            e = -e;

        e = e + 1.0e-8f;

        const float dp = phaseGain * e, dw = frequencyGain * e;
        // Small-angle cosines, paired with the angle itself as sine, avoid trigonometric calls per
        // sample.
        const float cp = dp * -0.5f * dp + 1.0f, cw = dw * -0.5f * dw + 1.0f;

        // The phase advances by the old frequency plus its correction, so the frequency must be
        // updated afterwards.
        const float advanceSin = sinW * cp + cosW * dp, advanceCos = cosW * cp - sinW * dp;
        const float nextSinP = cosP * advanceSin + advanceCos * sinP;
        const float nextCosP = cosP * advanceCos - advanceSin * sinP;
        sinP = nextSinP;
        cosP = nextCosP;

        const float nextSinW = sinW * cw + dw * cosW;
        const float nextCosW = cosW * cw - dw * sinW;
        sinW = nextSinW;
        cosW = nextCosW;

        // The approximate rotations change the pairs' lengths slightly; without this the error
        // would build up over the block.
        renormalise (sinP, cosP);
        renormalise (sinW, cosW);
    }

    lowpass[0] = i0;
    lowpass[1] = q0;
    *phase = std::atan2 (sinP, cosP);
    *frequency = std::atan2 (sinW, cosW) / 6.2831855f;
}
