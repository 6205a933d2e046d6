/*
 * Checks the coefficient designer through the frequency response of the sets it makes, without
 * running a signal through a filter. One helper designs a set, another evaluates its transfer
 * function at a single frequency, and the tests compare the outcome with known gains or with other
 * designs. The rational tangent, sine and cosine are held against the standard library. Requests
 * that the designer refuses must leave the given set as it was.
 */
#include "dsp/QRVIIRCoefficients.h"
#include "dsp/QRVRationalTrig.h"

#include "tests/dsp/DspTestHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

namespace
{
    using DspTestHelpers::pi;

    std::complex<double> response (const QRVIIRCoefficients& c, double f, double fs)
    {
        // z1 is one sample of delay on the unit circle: 1 at 0 Hz and -1 at fs / 2. The leading
        // denominator coefficient is taken as 1 and a1 and a2 are added, so a recursion using
        // these sets subtracts them.
        const auto z1 = std::polar (1.0, -2.0 * pi * f / fs);
        const auto z2 = z1 * z1;
        return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 + c.a1 * z1 + c.a2 * z2);
    }

    QRVIIRCoefficients design (QRVIIRFilterType type,
                               double f,
                               double fs = 48000.0,
                               double q = 0.70710677,
                               double gain = 1.0)
    {
        // Starts as the pass-through set, so a refused design would come back with order 0.
        QRVIIRCoefficients c;
        makeIIRCoefficients (c, type, fs, f, q, gain);
        return c;
    }

}

TEST (QRVRationalTrig, ApproximationsStayCloseOverTheirWorkingRanges)
{
    // The tolerance grows with the tangent: at x = 1.4, where the tangent is about 5.8, it is
    // about 1.4e-5.
    for (double x = -1.4; x <= 1.4; x += 0.01)
        EXPECT_NEAR (QRVRationalTrig::tan (x), std::tan (x), 2.0e-6 * (1.0 + std::abs (std::tan (x)))) << x;

    for (double w = -pi; w <= pi; w += 0.01)
    {
        EXPECT_NEAR (QRVRationalTrig::sin (w), std::sin (w), 1.0e-4) << w;
        EXPECT_NEAR (QRVRationalTrig::cos (w), std::cos (w), 1.0e-3) << w;
    }
}

TEST (QRVIIRCoefficients, NeverDesignedSetPassesThrough)
{
    const QRVIIRCoefficients c;
    EXPECT_EQ (c.b0, 1.0);
    EXPECT_EQ (c.b1 + c.b2 + c.a1 + c.a2, 0.0);
    EXPECT_EQ (c.order, 0);
}

TEST (QRVIIRCoefficients, ResponsesHaveTheirDefiningGains)
{
    const double fs = 48000.0, f = 1000.0;
    const struct
    {
        QRVIIRFilterType type;
        double q, gain;
        int64_t order;
        // Linear magnitudes. A shelf reaches the square root of its gain at the cutoff, so a gain
        // of 4 gives 2 there, halfway in decibels.
        double atDc, atCutoff, atNyquist;
    } cases[] = {
        { QRVIIRFilterType::lowPass, 0.70710677, 1.0, 2, 1.0, std::sqrt (0.5), 0.0 },  // lowpass, -3 dB at the cutoff
        { QRVIIRFilterType::bandPass, 2.0, 1.0, 2, 0.0, 2.0, 0.0 },                    // bandpass, peak gain q
        { QRVIIRFilterType::highPass, 0.70710677, 1.0, 2, 0.0, std::sqrt (0.5), 1.0 }, // highpass
        { QRVIIRFilterType::notch, 0.70710677, 1.0, 2, 1.0, 0.0, 1.0 },                // notch
        { QRVIIRFilterType::peak, 1.0, 4.0, 2, 1.0, 4.0, 1.0 },              // peak: the gain factor at the centre
        { QRVIIRFilterType::lowShelf, 0.70710677, 4.0, 2, 4.0, 2.0, 1.0 },   // low shelf
        { QRVIIRFilterType::highShelf, 0.70710677, 4.0, 2, 1.0, 2.0, 4.0 },  // high shelf
        { QRVIIRFilterType::bandPassUnityPeak, 2.0, 1.0, 2, 0.0, 1.0, 0.0 }, // bandpass, 0 dB peak
        { QRVIIRFilterType::allPass, 0.70710677, 1.0, 2, 1.0, 1.0, 1.0 },    // allpass
        { QRVIIRFilterType::firstOrderLowPass, 0.70710677, 1.0, 1, 1.0, std::sqrt (0.5), 0.0 },  // first-order lowpass
        { QRVIIRFilterType::firstOrderHighPass, 0.70710677, 1.0, 1, 0.0, std::sqrt (0.5), 1.0 }, // first-order highpass
        { QRVIIRFilterType::firstOrderAllPass, 0.70710677, 1.0, 1, 1.0, 1.0, 1.0 },              // first-order allpass
    };

    for (const auto& c : cases)
    {
        const auto set = design (c.type, f, fs, c.q, c.gain);
        EXPECT_EQ (set.order, c.order) << (int) c.type;

        if (c.order == 1)
        {
            EXPECT_EQ (set.b2, 0.0) << (int) c.type;
            EXPECT_EQ (set.a2, 0.0) << (int) c.type;
        }

        EXPECT_NEAR (std::abs (response (set, 0.0, fs)), c.atDc, 1.0e-3) << (int) c.type;
        EXPECT_NEAR (std::abs (response (set, f, fs)), c.atCutoff, 2.0e-3) << (int) c.type;
        EXPECT_NEAR (std::abs (response (set, fs / 2.0, fs)), c.atNyquist, 1.0e-3) << (int) c.type;
    }
}

TEST (QRVIIRCoefficients, AllpassHasUnitMagnitudeEverywhere)
{
    for (double fs : { 44100.0, 96000.0, 384000.0 })
        for (double fc : { 120.0, 480.0, 2880.0 })
            for (double f = 10.0; f < fs / 2.0; f *= 1.1)
                EXPECT_NEAR (std::abs (response (design (QRVIIRFilterType::allPass, fc, fs), f, fs)), 1.0, 1.0e-9)
                    << fs << " " << fc << " " << f;
}

TEST (QRVIIRCoefficients, SquaredLowpassPlusSquaredHighpassIsTheAllpass)
{
    for (double fs : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        const auto lp = design (QRVIIRFilterType::lowPass, 480.0, fs),
                   hp = design (QRVIIRFilterType::highPass, 480.0, fs),
                   ap = design (QRVIIRFilterType::allPass, 480.0, fs);

        for (double f = 10.0; f < fs / 2.0; f *= 1.05)
        {
            // Squaring a response equals running the filter twice in series. With D(s) = s^2 +
            // sqrt(2) s + 1 the sum is (1 + s^4) / D(s)^2, and 1 + s^4 is D(s) D(-s), which leaves
            // the allpass D(-s) / D(s).
            const auto l = response (lp, f, fs), h = response (hp, f, fs);
            const auto sum = l * l + h * h; // exact only to about 1e-8, as Q is held as a float
            const auto expected = response (ap, f, fs);
            // Comparing both parts also catches a phase error, which magnitudes would hide.
            EXPECT_NEAR (sum.real(), expected.real(), 1.0e-6) << fs << " " << f;
            EXPECT_NEAR (sum.imag(), expected.imag(), 1.0e-6) << fs << " " << f;
        }
    }
}

TEST (QRVIIRCoefficients, UnknownTypesAndAZeroPeakGainLeaveTheSetUntouched)
{
    auto reference = design (QRVIIRFilterType::highPass, 700.0);

    // The set starts as a real highpass, so falling back to pass-through would fail here just as a
    // design at 3000 Hz would.
    for (int type : { 12, -1, 1000 })
    {
        auto c = reference;
        makeIIRCoefficients (c, (QRVIIRFilterType) type, 48000.0, 3000.0, 0.5, 1.0);
        EXPECT_TRUE (DspTestHelpers::sameSet (c, reference)) << type;
    }

    // NaN needs its own case because every ordered comparison with it is false: a check for gain
    // <= 0 would let it through.
    for (double gain : { 0.0, -1.0, std::nan ("") })
    {
        auto c = reference;
        makeIIRCoefficients (c, QRVIIRFilterType::peak, 48000.0, 3000.0, 0.5, gain);
        EXPECT_TRUE (DspTestHelpers::sameSet (c, reference)) << gain;
    }
}
