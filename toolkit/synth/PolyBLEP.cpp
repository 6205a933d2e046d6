/*
 * Computes one oscillator sample from the current phase by evaluating a naive shape and adding
 * short polynomial corrections where it jumps or bends. sampleAtPhase() picks the shape, and the
 * shape methods shift the phase so that the edge in question falls at 0, then apply blep() to
 * jumps and blamp() to corners. Both corrections span one phaseIncrement either side of the edge,
 * so their width follows the frequency. nextSample() reads before it advances, so the first sample
 * belongs to the phase as set.
 */
#include "toolkit/synth/PolyBLEP.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double twoPi = 6.283185307179586;
    constexpr double twoOverPi = 0.6366197723675814;
    constexpr double fourOverPi = 1.2732395447351628;
    constexpr double pi = 3.141592653589793;

    // Truncation keeps the sign, so -0.25 stays -0.25; callers that subtract from the phase add 1
    // first.
    double frac (double x) noexcept { return x - std::trunc (x); }

    /** The naive triangle: 0 at t = 0, 1 at 1/4, -1 at 3/4. */
    double tri (double t) noexcept
    {
        const double q = 4.0 * t;
        return q >= 3.0 ? q - 4.0 : (q > 1.0 ? 2.0 - q : q);
    }

    double sq (double x) noexcept { return x < 0.5 ? 1.0 : -1.0; }
}

// Correction for an upward jump of 2 at t = 0: it climbs from 0 to 1 just before the jump and
// returns from -1 to 0 after it, so a step from -1 to 1 meets at 0. Downward jumps subtract it.
double PolyBLEP::blep (double t) const noexcept
{
    const double dt = phaseIncrement;

    if (t < dt)
    {
        const double x = t / dt - 1.0;
        return -x * x;
    }

    if (t > 1.0 - dt)
    {
        const double x = (t - 1.0) / dt + 1.0;
        return x * x;
    }

    return 0.0;
}

// The integral of blep() in units of the increment: 1/3 at the corner, 0 one increment away.
// Callers scale it by half the slope change times phaseIncrement; the triangle turns from slope 4
// to -4, hence its factor 4.
double PolyBLEP::blamp (double t) const noexcept
{
    const double dt = phaseIncrement;

    if (t < dt)
    {
        const double x = t / dt - 1.0;
        return -x * x * x / 3.0;
    }

    if (t > 1.0 - dt)
    {
        const double x = (t - 1.0) / dt + 1.0;
        return x * x * x / 3.0;
    }

    return 0.0;
}

void PolyBLEP::setSampleRate (double rate) noexcept
{
    // Needs the old sampleRate, so it comes before the assignment: 0.01 at 44100 becomes 0.005 at
    // 88200. rate must not be 0.
    phaseIncrement = phaseIncrement * sampleRate / rate;
    sampleRate = rate;
}

void PolyBLEP::setPhase (double position) noexcept
{
    phase = position >= 0.0 ? frac (position) : position + 1.0 - std::trunc (position);
}

void PolyBLEP::advancePhase() noexcept { phase = frac (phase + phaseIncrement); }

double PolyBLEP::nextSample() noexcept
{
    const double value = sampleAtPhase();
    advancePhase();
    return value;
}

double PolyBLEP::sampleAtPhase() const noexcept
{
    if (phaseIncrement * sampleRate >= sampleRate * 0.25)
        return amplitude * std::sin (twoPi * phase);

    switch (waveform)
    {
        case sine: return sineWave();
        case cosine: return cosineWave();
        case triangle: return triangleWave();
        case square: return squareWave();
        case pulse: return pulseWave();
        case risingSaw: return risingSawWave();
        case fallingSaw: return fallingSawWave();
        case skewedTriangle: return skewedTriangleWave();
        case threeLevelSquare: return threeLevelSquareWave();
        case halfRectifiedSine: return halfRectifiedSineWave();
        case fullRectifiedSine: return fullRectifiedSineWave();
        case trianglePulse: return trianglePulseWave();
        case trapezoid: return trapezoidWave();
        case variableTrapezoid: return variableTrapezoidWave();
        default: return 0.0;
    }
}

double PolyBLEP::sineWave() const noexcept { return amplitude * std::sin (twoPi * phase); }
double PolyBLEP::cosineWave() const noexcept { return amplitude * std::cos (twoPi * phase); }

double PolyBLEP::triangleWave() const noexcept
{
    const double t = phase;
    return amplitude * (tri (t) + 4.0 * phaseIncrement * (blamp (frac (t + 0.25)) - blamp (frac (t + 0.75))));
}

double PolyBLEP::squareWave() const noexcept
{
    const double t = phase;
    return amplitude * ((t < 0.5 ? 1.0 : -1.0) + blep (t) - blep (frac (t + 0.5)));
}

double PolyBLEP::pulseWave() const noexcept
{
    const double t = phase, w = pulseWidth;
    // For widths 0..1 the levels average to zero: 0.25 gives 1.5 for a quarter of the cycle and
    // -0.5 for the rest.
    return amplitude * ((t < w ? 2.0 - 2.0 * w : -2.0 * w) + blep (t) - blep (frac (1.0 + t - w)));
}

double PolyBLEP::risingSawWave() const noexcept
{
    const double u = frac (phase + 0.5);
    return amplitude * (2.0 * u - 1.0 - blep (u));
}

double PolyBLEP::fallingSawWave() const noexcept
{
    const double u = frac (phase);
    return amplitude * (1.0 - 2.0 * u + blep (u));
}

double PolyBLEP::skewedTriangleWave() const noexcept
{
    const double t = phase, dt = phaseIncrement;
    // Keeps the divisors p and 1 - p above zero.
    const double p = std::clamp (pulseWidth, 1e-4, 0.9999);
    const double s = 2.0 * t;
    const double naive = s >= 2.0 - p ? (s - 2.0) / p : (s >= p ? 1.0 - (s - p) / (1.0 - p) : s / p);
    return amplitude * (naive + dt / (p - p * p) * (blamp (frac (t + 0.5 * p)) - blamp (frac (1.0 + t - 0.5 * p))));
}

double PolyBLEP::threeLevelSquareWave() const noexcept
{
    const double t = phase, w = pulseWidth;
    const double o = (w - 0.5) * 0.25;
    const double e = frac (0.875 + t + o);
    const double a = frac (t + 0.375 + o);
    // The square on l leads the one on e by h, so their halved sum has levels 1, 0 and -1. At w =
    // 0.5 the top lasts a quarter cycle; at w = 1 the squares coincide.
    const double h = (1.0 - w) * 0.5;
    const double l = frac (h + e);
    const double b = frac (h + a);
    return 0.5 * amplitude * (sq (l) + (blep (e) - blep (a) + sq (e)) + (blep (l) - blep (b)));
}

double PolyBLEP::halfRectifiedSineWave() const noexcept
{
    const double t = phase;
    // Subtracting 2 / pi, the mean of the doubled half wave, removes the DC offset.
    const double naive = t < 0.5 ? 2.0 * std::sin (twoPi * t) - twoOverPi : -twoOverPi;
    return amplitude * (naive + twoPi * phaseIncrement * (blamp (t) + blamp (frac (t + 0.5))));
}

double PolyBLEP::fullRectifiedSineWave() const noexcept
{
    const double u = frac (phase + 0.25);
    return amplitude * (2.0 * std::sin (pi * u) - fourOverPi + twoPi * phaseIncrement * blamp (u));
}

double PolyBLEP::trianglePulseWave() const noexcept
{
    const double w = pulseWidth;
    const double u = frac (0.5 * w + phase + 0.75);
    double value = u >= w ? -w : (4.0 * u < 2.0 * w ? 4.0 * u / w : 4.0 - 4.0 * u / w) - w;

    // At width 0 the value is already 0, and the division below must not run.
    if (w > 0.0)
        value += 2.0 * phaseIncrement / w
                 * (blamp (u) - 2.0 * blamp (frac (1.0 + u - 0.5 * w)) + blamp (frac (1.0 + u - w)));

    return amplitude * value;
}

double PolyBLEP::trapezoidWave() const noexcept
{
    const double t = phase, dt = phaseIncrement;
    const double d = frac (0.125 + t);
    const double a = frac (t + 0.375);
    // The clipped slope is 8, so each of the four corners changes it by 8 and takes the factor 4 ·
    // dt.
    return amplitude
           * (4.0 * dt * (blamp (a) - blamp (frac (0.5 + a))) + (blamp (d) - blamp (frac (0.5 + d))) * 4.0 * dt
              + std::clamp (2.0 * tri (t), -1.0, 1.0));
}

double PolyBLEP::variableTrapezoidWave() const noexcept
{
    const double t = phase, dt = phaseIncrement;
    // Keeps k finite. p = 0 gives the triangle; p = 0.5 gives k = 2, the same shape as
    // trapezoidWave().
    const double p = std::min (pulseWidth, 0.9999);
    const double k = 1.0 / (1.0 - p);
    const double e = frac (t + 0.25 - 0.25 * p);
    const double b = frac (t + 0.25 + 0.25 * p);
    return amplitude
           * (2.0 * k * dt * (blamp (b) - blamp (frac (0.5 + b)))
              + (2.0 * k * dt * (blamp (e) - blamp (frac (0.5 + e))) + std::clamp (k * tri (t), -1.0, 1.0)));
}
