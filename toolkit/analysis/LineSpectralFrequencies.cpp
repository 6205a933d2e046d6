/*
 * Converts predictor coefficients to line spectral frequencies and runs the all-pole filter from
 * those frequencies. The conversion folds the coefficients into two half-length sequences,
 * transforms them to values on a frequency grid and walks along the grid, taking a zero of P and a
 * zero of Q in turn. Both filters feed lsfSample, which keeps two chains of second-order sections
 * in the caller's state; they differ only in how a section's coefficient is supplied, fixed for
 * the block or rotated after each use. The section with index i belongs to lsf[i], so the order of
 * the frequencies must stay the same between blocks.
 */
#include "toolkit/analysis/LineSpectralFrequencies.h"

#include "toolkit/numerics/ScalarSolvers.h"
#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/transforms/TransformFrontEnds.h"
#include "toolkit/vector/Convolution.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    /** The float constant 1e-15 compared in double: below it an output is flushed. */
    constexpr double flushLevel = static_cast<double> (1.0e-15f);

    float squared (float v) noexcept { return v * v; }

    /** The grid frequency of position c moved by a vertex offset, in cycles per sample. */
    float gridFrequency (int c, float offset, int b) noexcept
    {
        // Position b would be 0.5 cycles per sample. With b = 64, c = 16 and offset 0.25 the
        // result is 16.25 · 0.5 / 64, about 0.127.
        return (static_cast<float> (c) + offset) * 0.5f / static_cast<float> (b);
    }

    /** Alternating sign changes of P (values at positions k) and Q (values at positions i + 1) on a
        grid of b >= 3 points; returns how many frequencies were written. */
    int searchSignChanges (float* lsf, const float* P, const float* Q, int b, int p)
    {
        int count = 0, start = 1;

        while (start < b - 1 && count < p)
        {
            int j = start;

            // A product of exactly 0 counts as a sign change, while a NaN product is stepped over.
            // Starting at 1 or later keeps P[j - 1] readable below.
            while (j <= b - 2 && ! (P[j] * P[j + 1] <= 0.0f))
                ++j;

            if (j > b - 2)
                break;

            int c;
            float offset;

            // The squared values touch zero where P crosses it, so the parabola's vertex estimates
            // the crossing. It is centred on the end of the interval with the smaller square, the
            // one nearer the zero.
            if (squared (P[j + 1]) >= squared (P[j]))
            {
                c = j;
                offset = parabolicPeak (squared (P[j - 1]), squared (P[j]), squared (P[j + 1])).offset;
            }
            else
            {
                c = j + 1;
                const float next = c >= b - 1 ? 0.0f : squared (P[j + 2]);
                offset = parabolicPeak (squared (P[j]), squared (P[j + 1]), next).offset;
            }

            lsf[count] = gridFrequency (c, offset, b);

            // Either condition ends the outer loop after this entry: the grid is used up, or an
            // odd p needs only the P frequency of the last pair.
            if (c >= b - 1 || count + 1 >= p)
            {
                ++count;
                start = c + 1;
                continue;
            }

            int t = c;

            // Q[t - 1] and Q[t] lie at positions t and t + 1, so starting at t = c continues from
            // the grid point of the P zero just found.
            while (t <= b - 2 && ! (Q[t - 1] * Q[t] <= 0.0f))
                ++t;

            // The P frequency is already stored but has no partner in Q; the count includes it and
            // stays below p, which the caller treats as failure.
            if (t > b - 2)
                return count + 1;

            int e;

            if (squared (Q[t]) >= squared (Q[t - 1]))
            {
                e = t;
                // For t = 1 the left neighbour would be position 0, where a sine series is zero
                // and no array element exists.
                const float before = t >= 2 ? squared (Q[t - 2]) : 0.0f;
                offset = parabolicPeak (before, squared (Q[t - 1]), squared (Q[t])).offset;
            }
            else
            {
                e = t + 1;
                offset = parabolicPeak (squared (Q[t - 1]), squared (Q[t]), squared (Q[t + 1])).offset;
            }

            lsf[count + 1] = gridFrequency (e, offset, b);
            count += 2;
            start = e + 1;
        }

        return count;
    }

    /** One sample through the two chains of second-order sections. product (i, v) gives the
        section coefficient of section i times v; afterSection (i) runs once section i is used. */
    template <typename Product, typename AfterSection>
    float lsfSample (float input, double* state, int p, Product product, AfterSection afterSection)
    {
        // The stored feedback value is minus half the previous output, because A(z) is the mean of
        // P(z) and Q(z). Both chains start from it.
        const double u = state[0];
        double vP = u, vQ = u, sum = 0.0;

        // Realises 1 + c·z^-1 + z^-2. The output passed down the chain is v plus the delayed part
        // prepared one sample earlier; the returned value is the part prepared for the next
        // sample. The coefficient must be used before v is overwritten and before afterSection
        // changes it.
        auto section = [&] (int i, double& v) -> double {
            double* delays = state + 1 + 2 * i;
            const double oldZ1 = delays[0], oldZ2 = delays[1];
            delays[0] = v;
            delays[1] = product (i, v) + oldZ1;
            v = oldZ2 + v;
            afterSection (i);
            return delays[1];
        };

        for (int m = 0; m < p / 2; ++m)
        {
            const double fromP = section (2 * m, vP);
            const double fromQ = section (2 * m + 1, vQ);
            sum = (sum + fromP) + fromQ;
        }

        // The summed section parts telescope to the two products without their leading 1. The
        // chain outputs vP and vQ add the remaining factors 1 + z^-1 of P and 1 - z^-1 of Q, hence
        // the opposite signs.
        double y = ((sum + static_cast<double> (input)) + vP) - vQ;

        if (std::abs (y) < flushLevel)
            y = 0.0;

        state[0] = -0.5 * y;
        return static_cast<float> (y);
    }
}

bool lpcToLsf (float* lsf, const double* a, int p, int gridMin)
{
    if (p <= 0)
        return true;

    const int h = p / 2;
    // At least h + 1 points are needed because the folded sequences occupy indices 0 to h.
    const int b = nextPowerOfTwo (std::max (gridMin, h + 1));

    if (b < 3)
        return false;

    auto scratch = allocateScratch<float> (2 * static_cast<size_t> (b), true);

    if (scratch == nullptr)
        return false;

    float* P = scratch.get();
    float* Q = P + b;
    // P and Q are symmetric and antisymmetric about the middle of p + 2 coefficients, so one half
    // describes them. Index h pairs a[0] = 1 with a coefficient past the end, which is 0. For p =
    // 4, P becomes a[3] + a[2], a[4] + a[1], 1.
    P[h] = 1.0f;
    Q[h] = -1.0f;

    for (int j = 0; j < h; ++j)
    {
        P[j] = static_cast<float> (a[h + 1 + j] + a[h - j]);
        Q[j] = static_cast<float> (a[h + 1 + j] - a[h - j]);
    }

    dctForward (P, b);
    dstForward (Q, b);

    // On failure lsf may already hold some frequencies, so callers must go by the return value.
    if (searchSignChanges (lsf, P, Q, b, p) < p)
        return false;

    // The negated comparison rejects equal neighbours and NaN as well as a descending pair.
    for (int i = 0; i + 1 < p; ++i)
        if (! (lsf[i] < lsf[i + 1]))
            return false;

    return true;
}

void lsfSynthesisFilter (float* x, const float* lsf, double* state, int n, int p)
{
    if (n <= 0 || p < 0)
        return;

    auto coefficients = allocateScratch<double> (static_cast<size_t> (p));

    if (coefficients == nullptr)
        return;

    double* cf = coefficients.get();

    for (int i = 0; i < p; ++i)
        cf[i] = -2.0 * std::cos (twoPi * static_cast<double> (lsf[i]));

    for (int t = 0; t < n; ++t)
        x[t] = lsfSample (
            x[t],
            state,
            p,
            [cf] (int i, double v) { return cf[i] * v; },
            [] (int) {});
}

void lsfSynthesisFilterInterpolated (float* x, const float* lsfStart, const float* lsfEnd, double* state, int n, int p)
{
    if (n <= 0 || p < 0)
        return;

    // The per-sample step divides by n - 1, so one sample has to be handled apart.
    if (n == 1)
    {
        auto midpoints = allocateScratch<float> (static_cast<size_t> (p));

        if (midpoints == nullptr)
            return;

        for (int i = 0; i < p; ++i)
            midpoints[static_cast<size_t> (i)] = (lsfStart[i] + lsfEnd[i]) * 0.5f;

        lsfSynthesisFilter (x, midpoints.get(), state, n, p);
        return;
    }

    // Per frequency: the unit pair (cos, sin) in use and the rotation by one sample's step.
    auto scratch = allocateScratch<double> (4 * static_cast<size_t> (p));

    if (scratch == nullptr)
        return;

    double* unitCos = scratch.get();
    double* unitSin = unitCos + p;
    double* stepCos = unitSin + p;
    double* stepSin = stepCos + p;
    const double perSample = 1.0 / (n - 1);

    // Rotating a unit pair replaces a cosine per section and sample. From 0.1 to 0.2 over 11
    // samples the angle advances 0.01 cycles per sample, and ten rotations bring the last sample
    // to 0.2.
    for (int i = 0; i < p; ++i)
    {
        const double start = twoPi * static_cast<double> (lsfStart[i]);
        const double step = twoPi * static_cast<double> (lsfEnd[i] - lsfStart[i]) * perSample;
        unitCos[i] = std::cos (start);
        unitSin[i] = std::sin (start);
        stepCos[i] = std::cos (step);
        stepSin[i] = std::sin (step);
    }

    auto product = [unitCos] (int i, double v) { return (v * -2.0) * unitCos[i]; };
    auto rotate = [=] (int i) {
        const double c = unitCos[i], s = unitSin[i];
        unitCos[i] = c * stepCos[i] - s * stepSin[i];
        unitSin[i] = c * stepSin[i] + stepCos[i] * s;
    };

    for (int t = 0; t < n; ++t)
        x[t] = lsfSample (x[t], state, p, product, rotate);
}
