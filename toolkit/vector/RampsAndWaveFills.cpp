/*
 * Fills arrays with ramps and waveforms by carrying a small state in double from sample to sample.
 * The ramps settle their special cases first, then pick four starting values and a step for
 * fillFromLanes. The sine and phasor fills share fillSineOrPhasor, the linear chirp rotates a
 * phasor by an angle that itself changes, and the exponential chirp and the triangle track the
 * phase directly. Samples are spaced by 1/(n - 1), which is why a single sample needs its own
 * branch or a substitute divisor.
 */
#include "toolkit/vector/RampsAndWaveFills.h"

#include "toolkit/vector/SimdSupport.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace
{
    constexpr double twoPi = 6.283185307179586;

    float floatFromBits (std::uint32_t bits)
    {
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    enum class LaneStep
    {
        add,
        multiply
    };

    /** values[i] = offset + scale·lane[i % 4], where the four double lanes start at first[0..3]
        and each advances by step (added or multiplied) after every four samples. Both paths round
        the same double operations, so they give the same bits.
    */
    void fillFromLanes (float* values,
                        int n,
                        const double (&first)[4],
                        double step,
                        LaneStep kind,
                        double scale,
                        double offset)
    {
        double lane[4] = { first[0], first[1], first[2], first[3] };
        // Scale 1 and offset 0 would leave the lanes as they are, so straight lines skip that
        // multiply and add.
        const bool plainLanes = scale == 1.0 && offset == 0.0;
        int i = 0;

#if TARVEX_TOOLKIT_SSE2
        __m128d low = _mm_loadu_pd (lane);
        __m128d high = _mm_loadu_pd (lane + 2);
        const __m128d step2 = _mm_set1_pd (step);
        const __m128d scale2 = _mm_set1_pd (scale);
        const __m128d offset2 = _mm_set1_pd (offset);

        for (; i + 4 <= n; i += 4)
        {
            __m128d outLow = low, outHigh = high;

            if (! plainLanes)
            {
                outLow = _mm_add_pd (offset2, _mm_mul_pd (scale2, low));
                outHigh = _mm_add_pd (offset2, _mm_mul_pd (scale2, high));
            }

            // Each conversion leaves two floats in the lower half of its register; joining the
            // lower halves puts the samples in the order 0, 1, 2, 3.
            _mm_storeu_ps (values + i, _mm_movelh_ps (_mm_cvtpd_ps (outLow), _mm_cvtpd_ps (outHigh)));

            if (kind == LaneStep::add)
            {
                low = _mm_add_pd (low, step2);
                high = _mm_add_pd (high, step2);
            }
            else
            {
                low = _mm_mul_pd (low, step2);
                high = _mm_mul_pd (high, step2);
            }
        }

        // The advanced lanes go back to the array so that the loop below continues at sample i
        // instead of repeating the start of the curve.
        _mm_storeu_pd (lane, low);
        _mm_storeu_pd (lane + 2, high);
#endif

        for (; i < n; i += 4)
        {
            // The last group may be short: with n = 6, one vector pass leaves only lanes 0 and 1
            // to write.
            for (int j = 0; j < 4 && i + j < n; ++j)
                values[i + j] = static_cast<float> (plainLanes ? lane[j] : offset + scale * lane[j]);

            for (double& value : lane)
                value = kind == LaneStep::add ? value + step : value * step;
        }
    }

    void fillLinear (float* values, int n, float start, float end)
    {
        // Needs n >= 2, which both callers ensure. From 0 to 1 in 5 samples, d is 0.25, the lanes
        // start at 0, 0.25, 0.5 and 0.75, and the lane step 4d = 1 brings lane 0 to 1 for the
        // fifth sample.
        const double d = static_cast<double> (end - start) / static_cast<double> (n - 1);
        const double s = start;
        const double first[4] = { s, s + d, s + 2.0 * d, s + 3.0 * d };
        fillFromLanes (values, n, first, 4.0 * d, LaneStep::add, 1.0, 0.0);
    }

    /** The powers r^0 .. r^3 of the four lanes and the factor r^4 that advances them. */
    void powerLanes (double r, double (&first)[4], double& step)
    {
        const double r2 = r * r;
        first[0] = 1.0;
        first[1] = r;
        first[2] = r2;
        first[3] = r2 * r;
        step = r2 * r2;
    }

    /** Phase of the span's last sample in [0, 1), formed in float. */
    float wrapPhase (float phase) { return phase - std::floor (phase); }

    /** Rotates the unit phasor at theta0 by h per sample; stores the sine, or (cos, sin) pairs. */
    void fillRotation (float* values, int n, double theta0, double h, bool pairs)
    {
        double c = std::cos (theta0), s = std::sin (theta0);
        const double ch = std::cos (h), sh = std::sin (h);

        for (int i = 0; i < n; ++i)
        {
            if (pairs)
            {
                values[2 * i] = static_cast<float> (c);
                values[2 * i + 1] = static_cast<float> (s);
            }
            else
            {
                values[i] = static_cast<float> (s);
            }

            // The angle-sum formulas turn the phasor by h. The sine update still needs the old
            // cosine, so the new one waits in nextC.
            const double nextC = c * ch - s * sh;
            s = c * sh + s * ch;
            c = nextC;
        }
    }

    float fillSineOrPhasor (float* values, int n, float cycles, float phase, bool centred, bool pairs)
    {
        // Half the cycles lie before the middle: 2 cycles centred on phase 0.25 start at -0.75 and
        // pass 0.25 at t = 0.5.
        const float phase0 = centred ? phase - cycles * 0.5f : phase;

        // An empty block still advances the phase by the full cycles, since the end phase does not
        // depend on n.
        if (n <= 0)
            return wrapPhase (phase0 + cycles);

        if (n == 1)
        {
            if (pairs)
            {
                values[0] = static_cast<float> (std::cos (twoPi * phase0));
                values[1] = static_cast<float> (std::sin (twoPi * phase0));
            }
            else
            {
                values[0] = std::sin (6.2831855f * phase0);
            }
        }
        else
        {
            fillRotation (values, n, twoPi * phase0, twoPi * cycles / static_cast<double> (n - 1), pairs);
        }

        return wrapPhase (phase0 + cycles);
    }
}

void rampLinear (float* values, int n, float start, float end)
{
    if (n <= 0)
        return;

    if (n == 1)
        values[0] = (start + end) * 0.5f;
    else
        fillLinear (values, n, start, end);
}

void rampExponential (float* values, int n, float start, float end, float curve)
{
    if (n <= 0)
        return;

    if (n == 1)
    {
        // The curve's value at t = 0.5: from 0 to 1 with curve 1 it is 1 / (1 + e^-0.5), about
        // 0.622. Very short time constants have settled by then and give end, which also keeps
        // zero and negative curves out of the division.
        values[0] =
            curve < floatFromBits (0x3D00766Cu) ? end : start + (end - start) / (1.0f + std::exp (-0.5f / curve));
        return;
    }

    // Written as a negated comparison so that a NaN curve also takes the step.
    if (! (curve > 0.0f))
    {
        values[0] = start;

        for (int i = 1; i < n; ++i)
            values[i] = end;

        return;
    }

    // With n = 1025 the line takes over above a curve of 65536. It also catches an infinite curve,
    // for which 1 - l below would be 0 and the asymptote undefined.
    if (0x1p-26 * curve > 1.0 / static_cast<double> (n - 1))
    {
        fillLinear (values, n, start, end);
        return;
    }

    const double c = curve;
    const double l = std::exp (-1.0 / c);
    // The level the curve would reach after infinite time, chosen so that it passes through end at
    // t = 1. From 0 to 1 with curve 1, l is 0.368 and the asymptote 1.582; the last sample is
    // 1.582 - 1.582 * 0.368 = 1.
    const double asymptote = (static_cast<double> (end) - start) / (1.0 - l) + start;
    const double r = std::exp (-1.0 / (c * static_cast<double> (n - 1)));

    double first[4], step;
    powerLanes (r, first, step);
    fillFromLanes (values, n, first, step, LaneStep::multiply, start - asymptote, asymptote);
}

void rampGeometric (float* values, int n, float start, float end)
{
    if (n <= 0)
        return;

    // The negation also sends a NaN product here. Past this point both ends have the same sign, so
    // the square root and the power below have positive arguments.
    if (! (start * end > 0.0f))
    {
        for (int i = 0; i < n; ++i)
            values[i] = 0.0f;

        return;
    }

    if (n == 1)
    {
        const float mean = std::sqrt (start * end);
        values[0] = start > 0.0f ? mean : -mean;
        return;
    }

    // The ratio between neighbours. From 1 to 16 in 5 samples r is 2, the lanes start at 1, 2, 4
    // and 8 and advance by 16. Scaling by start restores a negative sign.
    const double r = std::pow (static_cast<double> (end / start), 1.0 / static_cast<double> (n - 1));
    double first[4], step;
    powerLanes (r, first, step);
    fillFromLanes (values, n, first, step, LaneStep::multiply, start, 0.0);
}

float waveSine (float* values, int n, float cycles, float phase, bool centred)
{
    return fillSineOrPhasor (values, n, cycles, phase, centred, false);
}

float wavePhasor (float* values, int n, float cycles, float phase, bool centred)
{
    return fillSineOrPhasor (values, n, cycles, phase, centred, true);
}

float waveChirpLinear (float* values, int n, float startRate, float endRate, float phase)
{
    if (n == 1)
    {
        values[0] = std::sin (6.2831855f * phase);
    }
    else if (n > 1)
    {
        const double e = 1.0 / static_cast<double> (n - 1);
        // The phase is quadratic in t, so the angle between neighbours grows by 2f each sample,
        // starting at inc0. For rates 0 to 2 and n = 3, f and inc0 are both pi/2, and the angles
        // run 0, pi/2, 2 pi.
        const double f = static_cast<double> (endRate - startRate) * 3.141592653589793 * e * e;
        const double theta0 = twoPi * phase;
        const double inc0 = twoPi * startRate * e + f;

        double c = std::cos (theta0), s = std::sin (theta0);
        double ic = std::cos (inc0), is = std::sin (inc0);
        const double gc = std::cos (2.0 * f), gs = std::sin (2.0 * f);

        for (int i = 0; i < n; ++i)
        {
            values[i] = static_cast<float> (s);

            const double nextC = c * ic - s * is;
            s = c * is + s * ic;
            c = nextC;

            // The increment is turned only after the phasor has used it; swapping the two steps
            // would skip the first increment.
            const double nextIc = ic * gc - is * gs;
            is = ic * gs + is * gc;
            ic = nextIc;
        }
    }

    // A linear sweep covers its mean rate in cycles over the unit span, whatever n is.
    return wrapPhase ((startRate + endRate) * 0.5f + phase);
}

float waveChirpExponential (float* values, int n, float startRate, float endRate, float phase)
{
    constexpr float smallestNormalFloat = 1.17549435e-38f;
    const double phase0 = static_cast<double> (phase) - std::floor (static_cast<double> (phase));

    // Unlike the other fills, an empty block returns the starting phase without advancing it.
    if (n <= 0)
        return static_cast<float> (phase0);

    // The floor keeps the logarithm of the ratio finite for zero or negative rates; a NaN rate
    // fails the comparison and gets the floor too.
    const double low = startRate > smallestNormalFloat ? startRate : smallestNormalFloat;
    const double high = endRate > smallestNormalFloat ? endRate : smallestNormalFloat;
    const double spans = n >= 3 ? static_cast<double> (n - 1) : 1.0;
    const double lq = std::log (high / low) / spans;
    const double q = std::exp (lq);
    // Cycles covered by the first step, the integral of the growing rate; each later step is q
    // times longer. For rates 1 to 4 and n = 3, q is 2 and r 0.721, so the samples lie 0, 0.721
    // and 2.164 cycles after the start. When lq is near 0 the quotient approaches 0/0, so its
    // limit is used.
    const double r = std::abs (lq) > 1e-7 ? low * (q - 1.0) / lq / spans : low / spans;

    double sum = 0.0, power = 1.0, p = phase0;

    for (int i = 0; i < n; ++i)
    {
        p = r * sum + phase0;
        // Whole cycles are dropped while still in double, so a long sweep does not lose the
        // fraction when rounded to float.
        values[i] = std::sin (static_cast<float> (twoPi * (p - std::trunc (p))));
        sum += power;
        power *= q;
    }

    // The loop left p at the start of the span. With spans = 1, r is the whole sweep, so this
    // gives the end phase.
    if (n == 1)
        p = phase0 + r;

    return static_cast<float> (p - std::trunc (p));
}

float waveTriangle (float* values, int n, float cycles, float peak, float phase, bool centred)
{
    const float phase0 = centred ? phase - cycles * 0.5f : phase;
    const float w = std::floor (phase0);

    // Keeps both p and 1 - p at 2^-23 or more, so neither reciprocal below divides by zero.
    const float lowestPeak = floatFromBits (0x34000000u), highestPeak = floatFromBits (0x3F7FFFFEu);
    const float p = peak < lowestPeak ? lowestPeak : (peak > highestPeak ? highestPeak : peak);
    const float g = 1.0f / p;
    const float k = 1.0f / (p - 1.0f);

    // One cycle is 2 units of x, with the rising zero crossing at 0. A phase of 0.75 starts at
    // 1.5, which the loop turns into -0.5.
    double x = 2.0 * static_cast<double> (phase0 - w);
    const double step = n < 2 ? 0.0 : 2.0 * static_cast<double> (cycles) / static_cast<double> (n - 1);

    for (int i = 0; i < n; ++i)
    {
        if (x > 1.0)
            x -= 2.0;

        const float m = static_cast<float> (x);

        // The rising side runs through 0 from -p to p; outside it the line falls back to 0 at m =
        // 1 or -1. With p = 0.25, m = 0.5 gives -0.5 / -0.75 = 0.667.
        if (std::abs (m) <= p)
            values[i] = m * g;
        else
            values[i] = m >= 0.0f ? (m - 1.0f) * k : (m + 1.0f) * k;

        x += step;
    }

    return wrapPhase ((phase0 - w) + cycles);
}
