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
    The response types the designer knows. The numbers are fixed: they are the designer's own
    codes, and a value outside 0..11 names no response.
*/
enum class QRVIIRFilterType : int
{
    lowPass = 0,           /**< second order */
    bandPass = 1,          /**< second order, peak gain q */
    highPass = 2,          /**< second order */
    notch = 3,             /**< second order */
    peak = 4,              /**< second order, gain at the centre */
    lowShelf = 5,          /**< second order */
    highShelf = 6,         /**< second order */
    bandPassUnityPeak = 7, /**< second order, 0 dB peak */
    allPass = 8,           /**< second order */
    firstOrderLowPass = 9,
    firstOrderHighPass = 10,
    firstOrderAllPass = 11
};

/**
    Designs one section for a response type at frequencyHz and sampleRate, in double precision.
    gain is a linear factor used by the peak and shelf types.

    Any other type value leaves the set untouched, and so does the peak type for a gain of 0 or
    below, where its formulas would divide by zero.
*/
void makeIIRCoefficients (QRVIIRCoefficients& set,
                          QRVIIRFilterType type,
                          double sampleRate,
                          double frequencyHz,
                          double q,
                          double gain) noexcept;
