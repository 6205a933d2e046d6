#include "toolkit/analysis/PartialTracking.h"

#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/vector/VectorElementwise.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace
{
    constexpr float largestFloat = 3.4028235e38f;

    /** trunc (value + 0.5) limited to 0 .. half - 1 (a NaN counts as 0). */
    int windowEdge (float value, int half) noexcept
    {
        const float edge = std::trunc (value + 0.5f);

        if (! (edge >= 0.0f))
            return 0;

        return edge >= static_cast<float> (half) ? half - 1 : static_cast<int> (edge);
    }

    /** The peak a previous track at frequency f takes from the free peaks (work[k] > 0), or -1.
        next is the following track's frequency: a peak nearer to it is left to it. */
    int matchTrack (float f, float next, const float* freqs, float* work, int half)
    {
        const float v = (f + f) * static_cast<float> (half);
        const int lo = windowEdge (v * 0.95f, half), hi = windowEdge (v * 1.05f, half);
        int best = -1, runnerUp = -1;
        float bestDistance = largestFloat;

        for (int k = lo; k <= hi; ++k)
        {
            if (! (work[k] > 0.0f))
                continue;

            const float distance = std::abs (freqs[k] - f);

            if (distance < bestDistance)
            {
                runnerUp = best;
                best = k;
                bestDistance = distance;
            }
        }

        if (best < 0)
            return -1;

        const int match = std::abs (freqs[best] - next) >= bestDistance ? best : runnerUp;

        if (match >= 0)
            work[match] = 0.0f;

        return match;
    }

    /** A unit phasor in double, rotated by plain complex multiplication. */
    struct Phasor
    {
        explicit Phasor (double angle) : re (std::cos (angle)), im (std::sin (angle)) {}

        void rotateBy (const Phasor& other) noexcept
        {
            const double r = re * other.re - im * other.im;
            im = re * other.im + im * other.re;
            re = r;
        }

        double re, im;
    };

    /** Adds n samples of a·cos θ(k) into out: a from a0 by amplitudeStep per sample, θ from phase0
        with first, second and third differences d1, d2 and d3, advanced by phasor rotation. */
    void addPartial (float* out,
                     int n,
                     double a0,
                     double amplitudeStep,
                     double phase0,
                     double d1,
                     double d2,
                     double d3) noexcept
    {
        Phasor theta (phase0), step (d1), stepChange (d2);
        const Phasor stepChangeChange (d3);
        double a = a0;

        for (int k = 0; k < n; ++k)
        {
            out[k] += static_cast<float> (a * theta.re);
            a += amplitudeStep;
            theta.rotateBy (step);
            step.rotateBy (stepChange);
            stepChange.rotateBy (stepChangeChange);
        }
    }
}

void partialTrack (int* binOut, int* trackOut, int* count, const float* freqs, const float* amps, float* tracks, int n)
{
    const int half = n >> 1;
    const int previous = std::min (*count, half);
    *count = std::max (previous, 0);

    if (half < 1)
        return;

    float* work = tracks + half + 1;
    vectorCopy (work, amps, half);
    tracks[half] = -1.0f;

    auto matches = allocateScratch<int> (static_cast<size_t> (half));

    if (matches == nullptr)
    {
        *count = 0;
        return;
    }

    // The last track has no neighbour to yield to: an infinitely distant one.
    for (int j = 0; j < previous; ++j)
    {
        const float next = j + 1 < previous ? tracks[j + 1] : std::numeric_limits<float>::infinity();
        matches[static_cast<size_t> (j)] = matchTrack (tracks[j], next, freqs, work, half);
    }

    // Free peaks are listed in ascending bin order between the continuations. The scan position
    // never moves back, so a continuation below an earlier one lists no free peak a second time.
    int entries = 0, scan = 0, continued = 0;

    auto listFreePeaksBelow = [&] (int end) {
        for (; scan < end && entries < half; ++scan)
        {
            if (work[scan] > 0.0f)
            {
                binOut[entries] = scan;
                trackOut[entries++] = -1;
            }
        }
    };

    for (int j = 0; j < previous && entries < half; ++j)
    {
        const int match = matches[static_cast<size_t> (j)];

        if (match < 0)
            continue;

        listFreePeaksBelow (match);

        if (entries < half)
        {
            binOut[entries] = match;
            trackOut[entries++] = continued++;
        }

        scan = std::max (scan, match + 1);
    }

    listFreePeaksBelow (half);

    for (int i = 0; i < entries; ++i)
        tracks[i] = freqs[binOut[i]];

    *count = entries;
}

void sinusoidSynthesizeCubic (float* out, int n, float f0, float f1, float a0, float a1, float phase0, float phase1)
{
    if (n <= 0)
        return;

    const float m = 1.0f / static_cast<float> (n);
    const float g = (f0 + f1) * 3.1415927f * static_cast<float> (n) + (phase0 - phase1);
    const float cycles = std::floor (g / 6.2831855f + 0.5f);
    const float o = (cycles * 6.2831855f - g) * m * m;
    const float alpha = (f1 - f0) * 3.1415927f * m + 3.0f * o;
    const float beta = -2.0f * o * m;

    const double d1 = 6.283185307179586 * static_cast<double> (f0) + alpha + beta;
    const double d2 = 2.0 * alpha + 6.0 * static_cast<double> (beta);
    const double d3 = 6.0 * static_cast<double> (beta);

    addPartial (out, n, a0, (a1 - a0) * m, phase0, d1, d2, d3);
}

float sinusoidSynthesizeLinear (float* out, int n, float f0, float f1, float a0, float a1, float phase0)
{
    if (n > 0)
    {
        const float m = 1.0f / static_cast<float> (n);
        const float w0 = f0 * 6.2831855f;
        const float sweep = (f1 - f0) * 6.2831855f * m;

        // A constant sweep: the third difference is zero, a rotation by (1, 0) that changes nothing.
        addPartial (out, n, a0, (a1 - a0) * m, phase0, w0 + 0.5 * static_cast<double> (sweep), sweep, 0.0);
    }

    const float cycles = (f0 + f1) * 0.5f * static_cast<float> (std::max (n, 0)) + (phase0 / 6.2831855f + 0.5f);
    return (cycles - (std::floor (cycles) + 0.5f)) * 6.2831855f;
}
