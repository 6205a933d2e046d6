/*
 * Turns a response type, sample rate, frequency, q and gain into the coefficients of one filter
 * section. Two families of formulas do the work: nine types are built from the tangent of half the
 * cutoff angle, while the peak and shelf types use the sine and cosine held in ShelfTerms. A
 * branch that completes writes the whole set through one setSection() call, and an early return
 * leaves it as it was. Nothing is kept between calls.
 */
#include "dsp/QRVIIRCoefficients.h"

#include "dsp/QRVRationalTrig.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double pi = 3.141592653589793238;

    /** The sine/cosine terms of the peak and shelf types. */
    struct ShelfTerms
    {
        // Frequencies below 2 Hz count as 2 Hz, which keeps w away from zero. A is a square root
        // because the formulas apply it twice: gain 4 gives A = 2 and a level of A * A = 4.
        ShelfTerms (double fs, double f, double gain) noexcept
            : w (std::max (2.0, f) * 2.0 * pi / fs),
              sw (QRVRationalTrig::sin (w)),
              cw (QRVRationalTrig::cos (w)),
              A (gain > 0.0 ? std::sqrt (gain) : 0.0) // a negative or NaN gain gives 0
        {
        }

        // Members are initialised in this order, so w must stay first: sw and cw are computed from
        // it.
        double w, sw, cw, A;
    };

    void setSection (QRVIIRCoefficients& set,
                     double b0,
                     double b1,
                     double b2,
                     double a1,
                     double a2,
                     int64_t order) noexcept
    {
        set.b0 = b0;
        set.b1 = b1;
        set.b2 = b2;
        set.a1 = a1;
        set.a2 = a2;
        set.order = order;
    }
}

void makeIIRCoefficients (QRVIIRCoefficients& set,
                          QRVIIRFilterType type,
                          double fs,
                          double f,
                          double q,
                          double gain) noexcept
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes a huge value and fails
    // like 12 does.
    if ((unsigned int) type > (unsigned int) QRVIIRFilterType::firstOrderAllPass)
        return;

    // Tangent-based types: T = tan (pi f / fs) and N = 1 / T, both from one rational approximation.
    double P, R;
    QRVRationalTrig::tanParts (f * pi / fs, P, R);
    const auto T = P / R;
    const auto N = R / P;

    // At f = fs / 4, N is 1; with q = 0.7071 this gives cN = 0.2929, a1N = 0 and a2 = cN * poleN =
    // 0.1716.
    const auto cN = 1.0 / (1.0 + N / q + N * N);
    const auto poleN = 1.0 - N / q + N * N;
    const auto a1N = 2.0 * cN * (1.0 - N * N);

    switch (type)
    {
        case QRVIIRFilterType::lowPass: setSection (set, cN, 2.0 * cN, cN, a1N, cN * poleN, 2); break;

        case QRVIIRFilterType::bandPass: setSection (set, cN * N, 0.0, -cN * N, a1N, cN * poleN, 2); break;

        case QRVIIRFilterType::highPass:
        {
            // The same poles as the low-pass, with numerator and denominator scaled by T * T, so
            // only T is needed.
            const auto c = 1.0 / (1.0 + T / q + T * T);
            setSection (set, c, -2.0 * c, c, 2.0 * c * (T * T - 1.0), c * (1.0 - T / q + T * T), 2);
            break;
        }

        case QRVIIRFilterType::notch:
            setSection (set, cN * (1.0 + N * N), 2.0 * cN * (1.0 - N * N), cN * (1.0 + N * N), a1N, cN * poleN, 2);
            break;

        case QRVIIRFilterType::peak:
        {
            const ShelfTerms t (fs, f, gain);
            const auto sw = t.sw, cw = t.cw, A = t.A;

            if (A <= 0.0)
                return;

            // With sw = 1, q = 1 and gain 4: alpha = 0.5, a0 = 1.25, b0 = 1.6, b2 = 0 and a2 =
            // 0.6, so the centre gain is 1.6 / (1 - 0.6) = 4.
            const auto alpha = sw / (2.0 * q);
            const auto a0 = 1.0 + alpha / A;
            setSection (set,
                        (1.0 + alpha * A) / a0,
                        -2.0 * cw / a0,
                        (1.0 - alpha * A) / a0,
                        -2.0 * cw / a0,
                        (1.0 - alpha / A) / a0,
                        2);
            break;
        }

        case QRVIIRFilterType::lowShelf:
        {
            const ShelfTerms t (fs, f, gain);
            const auto sw = t.sw, cw = t.cw, A = t.A;

            const auto Ap = A + 1.0;
            const auto Am = A - 1.0;
            // The level is A * A at 0 Hz and 1 at half the sample rate; gain 1 makes numerator and
            // denominator equal.
            const auto beta = std::sqrt (A) * sw / q;
            const auto a0 = Ap + Am * cw + beta;
            setSection (set,
                        A * (Ap - Am * cw + beta) / a0,
                        2.0 * A * (Am - Ap * cw) / a0,
                        A * (Ap - Am * cw - beta) / a0,
                        -2.0 * (Am + Ap * cw) / a0,
                        (Ap + Am * cw - beta) / a0,
                        2);
            break;
        }

        case QRVIIRFilterType::highShelf:
        {
            const ShelfTerms t (fs, f, gain);
            const auto sw = t.sw, cw = t.cw, A = t.A;

            const auto Ap = A + 1.0;
            const auto Am = A - 1.0;
            // Mirrors the low shelf by flipping the sign of cw, which moves the A * A level to the
            // top end.
            const auto beta = std::sqrt (A) * sw / q;
            const auto a0 = Ap - Am * cw + beta;
            setSection (set,
                        A * (Ap + Am * cw + beta) / a0,
                        -2.0 * A * (Am + Ap * cw) / a0,
                        A * (Ap + Am * cw - beta) / a0,
                        2.0 * (Am - Ap * cw) / a0,
                        (Ap - Am * cw - beta) / a0,
                        2);
            break;
        }

        case QRVIIRFilterType::bandPassUnityPeak:
            setSection (set, cN * N / q, 0.0, -cN * N / q, a1N, cN * poleN, 2);
            break;

        // The numerator is the denominator reversed (b0 = a2, b1 = a1, b2 = 1), which keeps the
        // magnitude at 1.
        case QRVIIRFilterType::allPass: setSection (set, cN * poleN, a1N, 1.0, a1N, cN * poleN, 2); break;

        case QRVIIRFilterType::firstOrderLowPass:
            setSection (set, T / (T + 1.0), T / (T + 1.0), 0.0, (T - 1.0) / (T + 1.0), 0.0, 1);
            break;

        case QRVIIRFilterType::firstOrderHighPass:
            setSection (set, 1.0 / (T + 1.0), -1.0 / (T + 1.0), 0.0, (T - 1.0) / (T + 1.0), 0.0, 1);
            break;

        case QRVIIRFilterType::firstOrderAllPass:
            // Here b0 equals a1, and b1 is 1 apart from rounding.
            setSection (set, (T - 1.0) / (T + 1.0), (T + 1.0) * (1.0 / (T + 1.0)), 0.0, (T - 1.0) / (T + 1.0), 0.0, 1);
            break;

        default: break;
    }
}
