/*
 * Checks filter coefficient design by measuring gains at a few frequencies, by closed-form
 * coefficients and by tabulated references. Each design call fills a denominator a and a numerator
 * b; the gains are then measured by a separate long double polynomial evaluation, so the
 * measurement shares no arithmetic with the design. The cascade tests follow a fixed chain: a
 * section routine fills freq and q, a scaling call rewrites freq in place, every section becomes
 * an analog prototype, and the bilinear transform makes it digital. Along that chain a q of
 * exactly 0 marks a first-order section.
 */
#include "toolkit/filters/AnalogPrototypes.h"
#include "toolkit/filters/DigitalFilterDesign.h"
#include "toolkit/filters/PrototypeSections.h"

#include "tests/toolkit/filters/FilterReference.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
    using Complex = std::complex<long double>;
    // The L suffix matters: without it the literal would be rounded to double before being
    // widened, and the reference angles would lose digits where long double is wider.
    const long double longPi = 3.141592653589793238462643383279502884L;

    // |B(x)/A(x)| for coefficients in ascending powers of x.
    template <typename T>
    double gainAt (const T* a, const T* b, int order, Complex x)
    {
        // One running power serves both polynomials, so a and b must each hold order + 1
        // coefficients, with zeros filling a shorter numerator. With a = {1, −0.5}, b = {0.5, 0}
        // and x = 1, both sums are 0.5 and the gain is 1.
        Complex A = 0, B = 0, power = 1;

        for (int k = 0; k <= order; ++k, power *= x)
        {
            A += static_cast<long double> (a[k]) * power;
            B += static_cast<long double> (b[k]) * power;
        }

        // A zero denominator gives a non-finite or NaN gain here, which fails any EXPECT_NEAR
        // against a finite value instead of passing unnoticed.
        return static_cast<double> (std::abs (B / A));
    }

    // |H| at the frequency f (cycles per sample) of a digital filter in powers of z⁻¹.
    template <typename T>
    double digitalGain (const T* a, const T* b, int order, double f)
    {
        // The point passed is z⁻¹ itself, e^(−j2πf), so coefficient k belongs to a delay of k
        // samples. At f = 0 it is 1 and the sums are plain; at f = 0.5 it is −1 up to rounding and
        // they alternate in sign.
        return gainAt (a, b, order, std::polar (1.0L, -2.0L * longPi * static_cast<long double> (f)));
    }

    // |H| at the frequency f (Hz) of an analog filter in powers of s.
    double analogGain (const float* a, const float* b, int order, double f)
    {
        // The conversion to s = j2πf happens here, so the coefficients must be in terms of rad/s
        // even though the designs are requested in Hz.
        return gainAt (a, b, order, Complex (0.0L, 2.0L * longPi * static_cast<long double> (f)));
    }

    // Expected absolute gains for one type. The analog tests reuse the last column for a frequency
    // far above the corner, where there is no Nyquist limit.
    struct GainCase
    {
        FilterType type;
        double dc, atFrequency, nyquist; // NaN: not checked
    };

    const double skip = std::nan ("");
    // Decibels become amplitude ratios through 20·log10: 6 dB is about 1.995 and 3 dB about 1.413.
    // A shelf reaches half its decibels at its design frequency, so the second constant is the
    // square root of the first.
    const double sixDb = std::pow (10.0, 6.0 / 20.0), threeDb = std::pow (10.0, 3.0 / 20.0);
}

// The three gains identify the shape of each type. The resonant low- and high-pass must reach
// exactly Q at the design frequency, and the value 8, which is none of the listed types, must act
// as a pass-through with gain 1 everywhere.
TEST (FilterDesign, BiquadGainsAtDcDesignFrequencyAndNyquist)
{
    // Q = 2 for the band types and the resonant low- and high-pass; +6 dB for shelves and peak.
    const float q = 2.0f;
    // clang-format off
    const GainCase cases[] {
        { FilterType::LowPass, 1.0, q, 0.0 },
        { FilterType::HighPass, 0.0, q, 1.0 },
        { FilterType::BandPass, 0.0, 1.0, 0.0 },
        { FilterType::Notch, 1.0, 0.0, 1.0 },
        { FilterType::LowShelf, sixDb, threeDb, 1.0 },
        { FilterType::HighShelf, 1.0, threeDb, sixDb },
        { FilterType::Peak, 1.0, sixDb, 1.0 },
        { FilterType::AllPass, 1.0, 1.0, 1.0 },
        { static_cast<FilterType> (8), 1.0, 1.0, 1.0 },
    };
    // clang-format on

    for (float frequency : { 0.01f, 0.1f, 0.3f })
    {
        for (const auto& c : cases)
        {
            double a[3], b[3];
            iirDesignBiquad (a, b, frequency, q, c.type, 6.0f);
            // Compared exactly because the denominator is normalised to a leading 1, which lets a
            // filter loop skip the division by a[0].
            EXPECT_EQ (1.0, a[0]);
            EXPECT_NEAR (c.dc, digitalGain (a, b, 2, 0.0), 1e-6) << static_cast<int> (c.type) << " at " << frequency;
            // The tolerance has a relative and an absolute part: an expected 2 allows about 0.004,
            // while the notch, whose expected gain is 0, still has 1e-6 to absorb rounding. The
            // same float frequency is designed and measured, so no conversion error enters.
            EXPECT_NEAR (c.atFrequency, digitalGain (a, b, 2, frequency), 2e-3 * c.atFrequency + 1e-6)
                << static_cast<int> (c.type) << " at " << frequency;
            EXPECT_NEAR (c.nyquist, digitalGain (a, b, 2, 0.5), 1e-6)
                << static_cast<int> (c.type) << " at " << frequency;
        }
    }

    // Q = 1/√2 is the Butterworth section; q = −1 a one-octave band; Peak at 0 dB is flat.
    double a[3], b[3];
    iirDesignBiquad (a, b, 0.1f, 0.70710677f, FilterType::LowPass, 0.0f);
    // The closed form uses K = tan(πf). For f = 0.1, K is 0.32492 and norm 0.63895, which gives
    // b[0] ≈ 0.06746, a[1] ≈ −1.14298 and a[2] ≈ 0.41280.
    const double k = std::tan (M_PI * 0.1), norm = 1.0 / (1.0 + std::sqrt (2.0) * k + k * k);
    EXPECT_NEAR (k * k * norm, b[0], 1e-7);
    EXPECT_NEAR (2.0 * (k * k - 1.0) * norm, a[1], 1e-7);
    EXPECT_NEAR ((1.0 - std::sqrt (2.0) * k + k * k) * norm, a[2], 1e-7);

    iirDesignBiquad (a, b, 0.05f, -1.0f, FilterType::BandPass, 0.0f);
    // One octave centred geometrically on 0.05 runs from 0.03536 to 0.07071, half an octave each
    // way. The gain should be near 1/√2 at both edges; the 0.02 tolerance accepts edges that are
    // only approximately there.
    const double lower = 0.05 / std::sqrt (2.0), upper = 0.05 * std::sqrt (2.0);
    EXPECT_NEAR (std::sqrt (0.5), digitalGain (a, b, 2, lower), 0.02);
    EXPECT_NEAR (std::sqrt (0.5), digitalGain (a, b, 2, upper), 0.02);

    iirDesignBiquad (a, b, 0.2f, 3.0f, FilterType::Peak, 0.0f);
    // Equality is exact on purpose: only identical numerator and denominator cancel completely and
    // leave the signal unchanged.
    EXPECT_EQ (std::vector<double> (a, a + 3), std::vector<double> (b, b + 3));

    // A value below the enum's range must behave like one above it, and here the coefficients
    // themselves are checked: both polynomials reduce to 1.
    iirDesignBiquad (a, b, 0.2f, 3.0f, static_cast<FilterType> (-1), 0.0f);
    EXPECT_EQ ((std::vector<double> { 1, 0, 0 }), std::vector<double> (a, a + 3));
    EXPECT_EQ ((std::vector<double> { 1, 0, 0 }), std::vector<double> (b, b + 3));

    for (FilterType type : { FilterType::BandPass, FilterType::Notch, FilterType::Peak, FilterType::AllPass })
    {
        // A frequency of 0 is outside the usable range of these four types and has to show up as
        // NaN in a[1] or b[0], so callers need to keep the frequency above 0.
        iirDesignBiquad (a, b, 0.0f, 1.0f, type, 0.0f);
        EXPECT_TRUE (std::isnan (a[1]) || std::isnan (b[0])) << static_cast<int> (type);
    }
}

// A first-order section has no band shape, so Notch and Peak are expected to pass the signal with
// gain 1, just like the out-of-range value 8.
TEST (FilterDesign, FirstOrderGainsAtDcDesignFrequencyAndNyquist)
{
    // At 12 dB the shelf gain is about 3.981 and its value at the design frequency about 1.995,
    // again half the decibels.
    const double half = std::sqrt (0.5), shelf = std::pow (10.0, 12.0 / 20.0), midShelf = std::pow (10.0, 6.0 / 20.0);
    // clang-format off
    const GainCase cases[] {
        { FilterType::LowPass, 1.0, half, 0.0 },
        { FilterType::HighPass, 0.0, half, 1.0 },
        { FilterType::LowShelf, shelf, midShelf, 1.0 },
        { FilterType::HighShelf, 1.0, midShelf, shelf },
        { FilterType::AllPass, 1.0, 1.0, 1.0 },
        { FilterType::Notch, 1.0, 1.0, 1.0 },
        { FilterType::Peak, 1.0, 1.0, 1.0 },
        { static_cast<FilterType> (8), 1.0, 1.0, 1.0 },
    };
    // clang-format on

    for (float frequency : { 0.02f, 0.1f, 0.3f })
    {
        for (const auto& c : cases)
        {
            float a[2], b[2];
            iirDesignFirstOrder (a, b, frequency, c.type, 12.0f);
            EXPECT_EQ (1.0f, a[0]);
            // These coefficients are float, hence a wider tolerance than for the double biquads.
            // It grows with gains above 1, so the 3.981 shelf gets about 8e-5, and stays at 2e-5
            // for expected zeros.
            EXPECT_NEAR (c.dc, digitalGain (a, b, 1, 0.0), 2e-5 * std::max (1.0, c.dc)) << static_cast<int> (c.type);
            EXPECT_NEAR (c.atFrequency, digitalGain (a, b, 1, frequency), 2e-5 * std::max (1.0, c.atFrequency))
                << static_cast<int> (c.type);
            EXPECT_NEAR (c.nyquist, digitalGain (a, b, 1, 0.5), 2e-5 * std::max (1.0, c.nyquist))
                << static_cast<int> (c.type);
        }
    }

    // The all-pass is +1 at DC and −1 at half the sample rate; 0.25 makes K = 1.
    float a[2], b[2];
    iirDesignFirstOrder (a, b, 0.1f, FilterType::AllPass, 0.0f);
    // Adding or subtracting the coefficients evaluates H at z⁻¹ = 1 and z⁻¹ = −1 without taking an
    // absolute value. The sign flip of the all-pass is therefore visible here, while the gain
    // table above cannot show it.
    EXPECT_NEAR (1.0, (b[0] + b[1]) / (a[0] + a[1]), 1e-6);
    EXPECT_NEAR (-1.0, (b[0] - b[1]) / (a[0] - a[1]), 1e-6);

    iirDesignFirstOrder (a, b, 0.25f, FilterType::LowPass, 0.0f);
    // With K = 1 the pole coefficient (K − 1)/(K + 1) vanishes and both numerator terms are K/(K +
    // 1) = 0.5, so the filter is the plain average of two neighbouring samples.
    EXPECT_NEAR (0.0f, a[1], 1e-7f);
    EXPECT_NEAR (0.5f, b[0], 1e-7f);
    EXPECT_NEAR (0.5f, b[1], 1e-7f);

    for (FilterType type : { FilterType::LowShelf, FilterType::HighShelf })
    {
        iirDesignFirstOrder (a, b, 0.1f, type, 0.0f);
        // At 0 dB a shelf has nothing to boost, so the numerator must equal the denominator, whose
        // leading coefficient is 1.
        EXPECT_FLOAT_EQ (1.0f, b[0]);
        EXPECT_FLOAT_EQ (a[1], b[1]);
    }
}

TEST (FilterDesign, AnalogPrototypesHaveTheirGains)
{
    float a[3], b[3];
    analogPrototypeBiquad (a, b, 1.0f, 0.70710677f, FilterType::LowPass, 0.0f);
    // For a 1 Hz corner a[0] is (2π)² = 39.478 and a[1] is 2π/Q = 6.2832/0.70711 = 8.8858, with
    // the s² coefficient normalised to 1. A b[0] equal to a[0] gives unit gain at DC.
    EXPECT_NEAR (39.47842f, a[0], 1e-4f);
    EXPECT_NEAR (8.885766f, a[1], 1e-5f);
    EXPECT_EQ (1.0f, a[2]);
    EXPECT_EQ (a[0], b[0]);
    EXPECT_EQ (0.0f, b[1]);
    EXPECT_EQ (0.0f, b[2]);

    const double sixDbAnalog = std::pow (10.0, 6.0 / 20.0);
    const GainCase biquads[] {
        { FilterType::LowPass, 1.0, 2.0, 0.0 },
        { FilterType::HighPass, 0.0, 2.0, 1.0 },
        { FilterType::BandPass, 0.0, 1.0, 0.0 },
        { FilterType::Notch, 1.0, 0.0, 1.0 },
        { FilterType::LowShelf, sixDbAnalog, threeDb, 1.0 },
        { FilterType::HighShelf, 1.0, threeDb, sixDbAnalog },
        { FilterType::Peak, 1.0, sixDbAnalog, 1.0 },
        { FilterType::AllPass, 1.0, 1.0, 1.0 },
        { static_cast<FilterType> (9), 1.0, 1.0, 1.0 },
    };

    for (const auto& c : biquads)
    {
        analogPrototypeBiquad (a, b, 100.0f, 2.0f, c.type, 6.0f);
        EXPECT_NEAR (c.dc, analogGain (a, b, 2, 0.0), 1e-5) << static_cast<int> (c.type);
        EXPECT_NEAR (c.atFrequency, analogGain (a, b, 2, 100.0), 1e-4) << static_cast<int> (c.type);
        // 10 MHz is 1e5 times the corner and stands for infinity. The band-pass falls slowest
        // among the types expected to vanish, to about 1/(2·1e5) = 5e-6, well inside the
        // tolerance.
        EXPECT_NEAR (c.nyquist, analogGain (a, b, 2, 1e7), 1e-4) << static_cast<int> (c.type);
    }

    const double shelf = std::pow (10.0, 6.0 / 20.0), midShelf = std::pow (10.0, 3.0 / 20.0);
    const GainCase firstOrders[] {
        { FilterType::LowPass, 1.0, std::sqrt (0.5), 0.0 },
        { FilterType::HighPass, 0.0, std::sqrt (0.5), 1.0 },
        { FilterType::LowShelf, shelf, midShelf, 1.0 },
        { FilterType::HighShelf, 1.0, midShelf, shelf },
        { FilterType::AllPass, 1.0, 1.0, 1.0 },
        { FilterType::Notch, 1.0, 1.0, 1.0 },
    };

    for (const auto& c : firstOrders)
    {
        // The three-element arrays are reused, but a first-order design is read only up to index 1
        // because the gain is evaluated with order 1.
        analogPrototypeFirstOrder (a, b, 100.0f, c.type, 6.0f);
        EXPECT_NEAR (c.dc, analogGain (a, b, 1, 0.0), 1e-5) << static_cast<int> (c.type);
        EXPECT_NEAR (c.atFrequency, analogGain (a, b, 1, 100.0), 1e-5) << static_cast<int> (c.type);
        // A first-order low-pass falls only in proportion to frequency: at 1e8 Hz it is down to
        // 1e-6. The 1e7 Hz used for the biquads would leave 1e-5, right at the tolerance.
        EXPECT_NEAR (c.nyquist, analogGain (a, b, 1, 1e8), 1e-5) << static_cast<int> (c.type);
    }

    analogPrototypeFirstOrder (a, b, 50.0f, FilterType::LowShelf, 0.0f);
    EXPECT_EQ (a[0], b[0]);
    EXPECT_EQ (a[1], b[1]);
}

TEST (FilterDesign, BilinearTransformMatchesScipy)
{
    for (const auto& reference : FilterReference::bilinear)
    {
        // The order follows from the denominator's length, so the reference numerator must be
        // stored with the same number of coefficients.
        const int order = static_cast<int> (reference.aIn.size()) - 1;
        std::vector<double> a (static_cast<size_t> (order) + 1), b (a.size());
        iirBilinearTransform (a.data(),
                              b.data(),
                              reference.aIn.data(),
                              reference.bIn.data(),
                              order,
                              reference.sampleRate);

        // The largest denominator coefficient sets the scale for both comparisons, because
        // coefficient sizes spread widely at higher orders and one absolute tolerance would not
        // suit all orders.
        double scale = 0.0;

        for (double v : reference.aOut)
            scale = std::max (scale, std::abs (v));

        for (size_t k = 0; k < a.size(); ++k)
        {
            EXPECT_NEAR (reference.aOut[k], a[k], 1e-11 * scale) << order << " " << k;
            EXPECT_NEAR (reference.bOut[k], b[k], 1e-11 * scale) << order << " " << k;
        }
    }

    // Order 0, and the first-order low-pass prototype at its prewarped corner equals the digital
    // first-order design.
    const float a0[] { 4.0f }, b0[] { 2.0f };
    double aOut[2], bOut[2];
    iirBilinearTransform (aOut, bOut, a0, b0, 0, 44100.0f);
    // With order 0 there is no s to substitute and only the normalisation remains: 4 and 2 become
    // 1 and 2/4 = 0.5.
    EXPECT_EQ (1.0, aOut[0]);
    EXPECT_EQ (0.5, bOut[0]);

    const float rate = 48000.0f, corner = 3000.0f;
    float freq[] { 1.0f }, q[] { 0.0f };
    // Prewarping turns 3000 Hz into tan(π·3000/48000)·48000/π ≈ 3039 Hz, which the bilinear
    // transform then maps back to 3000 Hz. Without this step the digital corner would land near
    // 2962 Hz and the two designs would disagree.
    sectionsLowpassScale (freq, corner, 1, rate);
    float aIn[2], bIn[2], aDigital[2], bDigital[2];
    analogPrototypeFirstOrder (aIn, bIn, freq[0], FilterType::LowPass, 0.0f);
    iirBilinearTransform (aOut, bOut, aIn, bIn, 1, rate);
    iirDesignFirstOrder (aDigital, bDigital, corner / rate, FilterType::LowPass, 0.0f);
    EXPECT_NEAR (aDigital[1], aOut[1], 1e-6);
    EXPECT_NEAR (bDigital[0], bOut[0], 1e-6);
    EXPECT_NEAR (bDigital[1], bOut[1], 1e-6);
    (void) q;
}

TEST (FilterDesign, PrototypeSectionsMatchScipyPoles)
{
    // Q and frequency have separate tolerances because the Bessel frequencies deviate from the
    // reference much more than the Q values do.
    auto compare = [] (const FilterReference::Sections& reference,
                       const std::vector<float>& freq,
                       const std::vector<float>& q,
                       double tolerance,
                       double freqTolerance) {
        // Second-order sections in order of rising Q, then the first-order one.
        const size_t pairs = static_cast<size_t> (reference.order / 2);
        // Q comes first in the pair so that the default ordering sorts by Q and carries the
        // frequency along. The order in which a routine emits its second-order sections therefore
        // does not matter.
        std::vector<std::pair<float, float>> sorted;

        for (size_t i = 0; i < pairs; ++i)
            sorted.emplace_back (q[i], freq[i]);

        std::sort (sorted.begin(), sorted.end());

        for (size_t i = 0; i < pairs; ++i)
        {
            EXPECT_NEAR (reference.q[i], sorted[i].first, tolerance * reference.q[i]) << reference.order << " " << i;
            EXPECT_NEAR (reference.freq[i], sorted[i].second, freqTolerance * reference.freq[i])
                << reference.order << " " << i;
        }

        // An odd order leaves one real pole, stored after all pairs with q exactly 0. Order 5, for
        // example, has pairs at indices 0 and 1 and the first-order section at index 2.
        if (reference.order % 2 == 1)
        {
            EXPECT_EQ (0.0f, q[pairs]);
            EXPECT_NEAR (reference.freq[pairs], freq[pairs], freqTolerance * reference.freq[pairs]) << reference.order;
        }
    };

    for (const auto& reference : FilterReference::butterworth)
    {
        // Rounding up makes room for the first-order section: order 4 needs two entries, order 5
        // needs three.
        std::vector<float> freq (static_cast<size_t> (reference.order + 1) / 2), q (freq.size());
        sectionsButterworth (freq.data(), q.data(), reference.order);
        compare (reference, freq, q, 2e-6, 2e-6);
    }

    for (const auto& reference : FilterReference::chebyshev)
    {
        std::vector<float> freq (static_cast<size_t> (reference.order + 1) / 2), q (freq.size());
        sectionsChebyshev (freq.data(), q.data(), reference.rippleDb, reference.order);
        compare (reference, freq, q, 2e-5, 2e-5);
    }

    // The Bessel table carries four or five digits; its frequency factors lie up to 1.4 % from
    // scipy's magnitude-normalised poles (the order-10 row most), its Q values within 0.25 %.
    for (const auto& reference : FilterReference::bessel)
    {
        std::vector<float> freq (static_cast<size_t> (reference.order + 1) / 2), q (freq.size());
        sectionsBessel (freq.data(), q.data(), reference.order);
        compare (reference, freq, q, 2.5e-3, 1.5e-2);
    }

    std::vector<float> freq (6), q (6);
    sectionsBessel (freq.data(), q.data(), 11);
    EXPECT_EQ (1.949f, freq[0]);
    // Order 11 fills five pairs and one first-order section. The latter gets the largest finite
    // float as its corner, which puts it far above any real frequency and makes it practically a
    // pass-through.
    EXPECT_EQ (3.40282347e+38f, freq[5]);
    EXPECT_EQ (0.0f, q[5]);

    sectionsChebyshev (freq.data(), q.data(), -1.0f, 3);
    // The sign of the ripple is ignored: −1 dB yields the 1 dB design. There ε = 0.50885, and
    // sinh(asinh(1/ε)/3) = 0.494171 is the first-order corner in freq[1].
    EXPECT_NEAR (0.997098f, freq[0], 1e-5f);
    EXPECT_NEAR (0.494171f, freq[1], 1e-5f);
    EXPECT_NEAR (2.01772f, q[0], 1e-4f);

    sectionsChebyshev (freq.data(), q.data(), 0.0f, 2);
    // Zero ripple makes ε zero and 1/ε infinite, so no finite section exists; the test asks only
    // that at least one of the two values reveals this.
    EXPECT_FALSE (std::isfinite (freq[0]) && std::isfinite (q[0]));

    std::vector<float> untouched { 5.0f };
    sectionsButterworth (untouched.data(), untouched.data(), 0);
    sectionsBessel (untouched.data(), untouched.data(), -2);
    sectionsChebyshev (untouched.data(), untouched.data(), 1.0f, 0);
    // Zero and negative orders must write nothing. One element serves as both output arrays, so a
    // stray write through either pointer would change the 5.
    EXPECT_EQ (5.0f, untouched[0]);
}

TEST (FilterDesign, ScaledSectionsThroughTheBilinearTransformMatchScipyDesigns)
{
    for (const auto& reference : FilterReference::cascades)
    {
        const int count = (reference.order + 1) / 2;
        std::vector<float> freq (static_cast<size_t> (count)), q (freq.size());

        if (reference.kind == 0)
            sectionsButterworth (freq.data(), q.data(), reference.order);
        else if (reference.kind == 1)
            sectionsChebyshev (freq.data(), q.data(), reference.rippleDb, reference.order);
        else
            sectionsBessel (freq.data(), q.data(), reference.order);

        // The call multiplies freq in place and returns the factor it used, so it must run exactly
        // once, after the section routine and before any prototype is built.
        const float used = sectionsLowpassScale (freq.data(), reference.cutoff, count, reference.sampleRate);
        EXPECT_NEAR (std::tan (M_PI * reference.cutoff / reference.sampleRate) * reference.sampleRate / M_PI,
                     used,
                     1e-3);

        for (size_t i = 0; i < reference.freq.size(); ++i)
        {
            const double f = reference.freq[i] / reference.sampleRate;
            double gain = 1.0;

            for (int s = 0; s < count; ++s)
            {
                // Comparing a float with == is sound here because 0 is a stored marker for
                // first-order sections and not a rounded result.
                const bool firstOrder = q[static_cast<size_t> (s)] == 0.0f;
                float aIn[3], bIn[3];
                double a[3], b[3];

                if (firstOrder)
                    analogPrototypeFirstOrder (aIn, bIn, freq[static_cast<size_t> (s)], FilterType::LowPass, 0.0f);
                else
                    analogPrototypeBiquad (aIn,
                                           bIn,
                                           freq[static_cast<size_t> (s)],
                                           q[static_cast<size_t> (s)],
                                           FilterType::LowPass,
                                           0.0f);

                iirBilinearTransform (a, b, aIn, bIn, firstOrder ? 1 : 2, reference.sampleRate);
                // Sections in series multiply their gains, so the cascade can be checked without
                // expanding it into one high-order polynomial.
                gain *= digitalGain (a, b, firstOrder ? 1 : 2, f);
            }

            // Sections of unit DC gain put an even-order Chebyshev ripple above 1 where scipy puts
            // it below: compare relative to the DC gain.
            const double expected = reference.magnitude[i] / (reference.kind == 1 ? reference.magnitude[0] : 1.0);
            // The Bessel cascades inherit the deviation of their rounded table and get 3 %; the
            // computed kinds must agree within 2e-4.
            const double tolerance = reference.kind == 2 ? 3e-2 : 2e-4;
            // The floor of 1e-3 keeps deep stopband points from demanding impossible relative
            // accuracy: an expected 1e-5 is allowed an error of 2e-7, not 2e-9.
            EXPECT_NEAR (expected, gain, tolerance * std::max (expected, 1e-3))
                << "kind " << reference.kind << " order " << reference.order << " at " << reference.freq[i];
        }
    }
}

TEST (FilterDesign, ScalingAndBandpassTransform)
{
    std::vector<float> freq { 1.0f, 2.0f };
    // A cutoff at a quarter of the sample rate makes the tangent 1, leaving the factor 48000/π ≈
    // 15278.9.
    EXPECT_FLOAT_EQ (48000.0f / 3.1415927f, sectionsLowpassScale (freq.data(), 12000.0f, 2, 48000.0f));
    EXPECT_FLOAT_EQ (48000.0f / 3.1415927f, freq[0]);
    EXPECT_FLOAT_EQ (2.0f * 48000.0f / 3.1415927f, freq[1]);

    // The list is reset because the low-pass call has overwritten it with scaled values.
    freq = { 1.0f, 2.0f };
    // A sample rate of 0 turns prewarping off, so the factor is the plain cutoff. The high-pass
    // mirrors the prototype by dividing instead of multiplying: 500/1 = 500 and 500/2 = 250.
    EXPECT_EQ (500.0f, sectionsHighpassScale (freq.data(), 500.0f, 2, 0.0f));
    EXPECT_EQ (500.0f, freq[0]);
    EXPECT_EQ (250.0f, freq[1]);

    // One Butterworth section around 1 kHz with a 100 Hz band, no prewarping.
    std::vector<float> f (2), q (2), gain (2);
    // Only the first entry is input; the transform expands the list in place, so each array needs
    // twice as many entries as there are sections.
    f[0] = 1.0f;
    q[0] = 0.70710677f;
    sectionsBandpassTransform (f.data(), q.data(), gain.data(), 1000.0f, 100.0f, 1, 0.0f);
    // The two frequencies mirror each other around the centre, so their product is the centre
    // squared: 965.248 · 1036.003 ≈ 1e6.
    EXPECT_NEAR (1.0, static_cast<double> (f[0]) * f[1] / 1e6, 1e-5);
    EXPECT_NEAR (965.248f, f[0], 0.01f);
    EXPECT_NEAR (14.15098f, q[0], 1e-4f);
    EXPECT_EQ (q[0], q[1]);
    // The gain equals Q · bandwidth/centre = 14.15098 · 0.1. It makes up for tuning off centre: a
    // unit-peak band-pass at 965.248 Hz with this Q passes about 0.7067 at 1 kHz, and 0.7067 ·
    // 1.4151 ≈ 1.
    EXPECT_NEAR (1.415098f, gain[0], 1e-5f);
    EXPECT_EQ (gain[0], gain[1]);

    // The order-3 list: the pair from the second-order section, then the first-order section at
    // the centre with Q = centre/bandwidth and a Q-0 companion.
    std::vector<float> f3 (4), q3 (4), g3 (4);
    sectionsButterworth (f3.data(), q3.data(), 3);
    sectionsBandpassTransform (f3.data(), q3.data(), g3.data(), 1000.0f, 100.0f, 2, 0.0f);
    EXPECT_NEAR (1.0, static_cast<double> (f3[0]) * f3[1] / 1e6, 1e-5);
    EXPECT_NEAR (957.623f, f3[0], 0.01f);
    EXPECT_NEAR (20.01875f, q3[0], 1e-4f);
    EXPECT_NEAR (2.001875f, g3[0], 1e-5f);
    EXPECT_EQ ((std::vector<float> { 1000.0f, 1000.0f }), std::vector<float> (f3.begin() + 2, f3.end()));
    // The companion keeps two output entries per input section, so later sections stay at
    // predictable indices.
    EXPECT_EQ ((std::vector<float> { 10.0f, 0.0f }), std::vector<float> (q3.begin() + 2, q3.end()));
    EXPECT_EQ ((std::vector<float> { 1.0f, 1.0f }), std::vector<float> (g3.begin() + 2, g3.end()));

    // With prewarping the centre moves to the geometric centre of the warped band edges.
    std::vector<float> fw (2, 1.0f), qw (2, 0.0f), gw (2);
    // The tangent grows faster than its argument: 10 kHz alone warps to about 11724 Hz at this
    // rate. Only the upward direction is asserted.
    sectionsBandpassTransform (fw.data(), qw.data(), gw.data(), 10000.0f, 2000.0f, 1, 48000.0f);
    EXPECT_GT (fw[0], 10000.0f);
}
