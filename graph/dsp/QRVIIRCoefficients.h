#pragma once

#include <cstdint>

/**
    One designed filter section with the a0 term divided out:
    y = b0 x + b1 x[-1] + b2 x[-2] - a1 y[-1] - a2 y[-2].
    A set that was never designed passes the signal through (b0 = 1, order 0).
*/
struct QRVIIRCoefficients
{
    double a1 = 0.0;
    double a2 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double b0 = 1.0;
    /** 2 for second-order types, 1 for first-order types, 0 when never designed. */
    int64_t order = 0;
};

/**
    Designs one section for a response type at frequencyHz and sampleRate, in double precision:
    0 lowpass, 1 bandpass (peak gain q), 2 highpass, 3 notch, 4 peak, 5 low shelf, 6 high shelf,
    7 bandpass (0 dB peak), 8 allpass, 9 first-order lowpass, 10 first-order highpass,
    11 first-order allpass. gain is a linear factor used by the peak and shelf types.

    Any other type leaves the set untouched, and so does the peak type for a gain of 0 or
    below, where its formulas would divide by zero.
*/
void makeIIRCoefficients (QRVIIRCoefficients& set, int type, double sampleRate, double frequencyHz,
                          double q, double gain) noexcept;
