/*
 * Produces analog filter coefficients by type and converts analog coefficients of arbitrary order
 * to digital ones. The prototype functions select values in a switch and store them with the
 * highest denominator coefficient fixed at 1, in the ascending order that the bilinear transform
 * reads. The transform expands both polynomials together in its output arrays, reverses them and
 * normalises them last.
 */
#include "toolkit/filters/AnalogPrototypes.h"

#include "toolkit/numerics/ScratchArray.h"

#include <cmath>
#include <utility>

void analogPrototypeFirstOrder (float* a, float* b, float frequency, FilterType type, float gainDb)
{
    const float w = frequency * 6.2831855f;
    float a0 = 1.0f, b0 = 1.0f, b1 = 1.0f;

    switch (type)
    {
        case FilterType::LowPass:
            a0 = w;
            b0 = w;
            b1 = 0.0f;
            break;
        case FilterType::HighPass:
            a0 = w;
            b0 = 0.0f;
            b1 = 1.0f;
            break;
        case FilterType::AllPass:
            a0 = w;
            b0 = -w;
            b1 = 1.0f;
            break;

        case FilterType::LowShelf:
        {
            // c is the square root of the linear shelf gain. Splitting it between a0 and b0 gives
            // b0/a0 = c² at DC and a gain of c at the given frequency, half the decibels: 12 dB
            // gives c of about 2 and a DC gain of about 4.
            const float c = std::exp (gainDb * 2.3025851f / 40.0f);
            a0 = w / c;
            b0 = w * c;
            b1 = 1.0f;
            break;
        }

        case FilterType::HighShelf:
        {
            const float c = std::exp (gainDb * 2.3025851f / 40.0f);
            a0 = w * c;
            b0 = w * c;
            // Here b0/a0 = 1 leaves DC alone, while b1/a1 = c² lifts the high end.
            b1 = c * c;
            break;
        }

        default: break;
    }

    a[0] = a0;
    a[1] = 1.0f;
    b[0] = b0;
    b[1] = b1;
}

void analogPrototypeBiquad (float* a, float* b, float frequency, float q, FilterType type, float gainDb)
{
    // d = 1/Q; for a bandwidth of −q octaves, 2·sinh((ln 2/2)·bandwidth).
    const float d = q > 0.0f ? 1.0f / q : 2.0f * std::sinh (q * -0.3465736f);
    const float w = frequency * 6.2831855f;
    float a0 = 1.0f, a1 = 1.0f, b0 = 1.0f, b1 = 1.0f, b2 = 1.0f;

    switch (type)
    {
        case FilterType::LowPass:
            a0 = w * w;
            a1 = d * w;
            b0 = w * w;
            b1 = 0.0f;
            b2 = 0.0f;
            break;
        case FilterType::BandPass:
            a0 = w * w;
            a1 = d * w;
            b0 = 0.0f;
            b1 = d * w;
            b2 = 0.0f;
            break;
        case FilterType::HighPass:
            a0 = w * w;
            a1 = d * w;
            b0 = 0.0f;
            b1 = 0.0f;
            b2 = 1.0f;
            break;
        case FilterType::Notch:
            a0 = w * w;
            a1 = d * w;
            b0 = w * w;
            b1 = 0.0f;
            b2 = 1.0f;
            break;
        case FilterType::AllPass:
            a0 = w * w;
            a1 = d * w;
            b0 = w * w;
            b1 = -(d * w);
            b2 = 1.0f;
            break;

        case FilterType::LowShelf:
        {
            // r is the fourth root of the linear gain, so b0/a0 = r⁴ is the full gain at DC and
            // the response at the given frequency is r², half the decibels.
            const float r = std::exp (gainDb * 2.3025851f / 80.0f);
            const float r2 = r * r;
            a0 = (w * w) * (1.0f / r2);
            a1 = (d * (w * r)) * (1.0f / r2);
            b0 = (w * r2) * w;
            b1 = d * (w * r);
            b2 = 1.0f;
            break;
        }

        case FilterType::HighShelf:
        {
            const float r = std::exp (gainDb * 2.3025851f / 80.0f);
            const float r2 = r * r;
            a0 = r2 * (w * w);
            a1 = d * (w * r);
            b0 = (w * w) * r2;
            b1 = r2 * (d * (w * r));
            // With a2 = 1 this is the full gain at high frequencies; b0 equals a0, so DC stays at
            // 1.
            b2 = r2 * r2;
            break;
        }

        case FilterType::Peak:
        {
            // At the centre frequency the outer terms cancel and b1/a1 = A² remains, the full
            // gain. Negating gainDb swaps a1 and b1, so a cut is the exact inverse of the equal
            // boost.
            const float A = std::exp (gainDb * 2.3025851f / 40.0f);
            a0 = w * w;
            a1 = (w * d) / A;
            b0 = w * w;
            b1 = (w * A) * d;
            b2 = 1.0f;
            break;
        }

        default: break;
    }

    a[0] = a0;
    a[1] = a1;
    a[2] = 1.0f;
    b[0] = b0;
    b[1] = b1;
    b[2] = b2;
}

void iirBilinearTransform (double* aOut, double* bOut, const float* aIn, const float* bIn, int order, float sampleRate)
{
    if (order < 0)
        return;

    auto scratch = allocateScratch<double> (static_cast<std::size_t> (order) + 1);

    // Nothing has been written yet, so a failed allocation leaves both outputs as they were.
    if (scratch == nullptr)
        return;

    // Σ_j c[j]·k^j·(z − 1)^j·(z + 1)^(order − j) in ascending powers of z: t holds k^j·(z − 1)^j,
    // and each step multiplies the sums so far by (z + 1) while adding the new term.
    double* t = scratch.get();
    const double k = static_cast<double> (sampleRate) * 2.0;
    aOut[0] = aIn[0];
    bOut[0] = bIn[0];
    t[0] = 1.0;
    double u = 1.0;

    for (int j = 1; j <= order; ++j)
    {
        const double alpha = aIn[j], beta = bIn[j];
        t[j] = t[j - 1] * k;
        // Slot j is assigned here for the first time, so the outputs need no clearing beforehand.
        aOut[j] = alpha * t[j] + aOut[j - 1];
        bOut[j] = t[j] * beta + bOut[j - 1];

        // Runs downwards because each slot needs the previous step's value of slot i - 1; going up
        // would read values already updated.
        for (int i = j - 1; i >= 1; --i)
        {
            t[i] = (t[i - 1] - t[i]) * k;
            aOut[i] = aOut[i - 1] + aOut[i] + alpha * t[i];
            bOut[i] = t[i] * beta + (bOut[i - 1] + bOut[i]);
        }

        // The constant term of k^j·(z − 1)^j is (−k)^j, and slot 0 has to change last because slot
        // 1 reads its old value.
        u = u * -k;
        t[0] = u;
        aOut[0] = alpha * u + aOut[0];
        bOut[0] = beta * u + bOut[0];
    }

    // Ascending powers of z become ascending powers of z⁻¹.
    for (int i = 0; i < order - i; ++i)
    {
        std::swap (aOut[i], aOut[order - i]);
        std::swap (bOut[i], bOut[order - i]);
    }

    // The divisor is the sum of aIn[j]·k^j, so it must not be zero. Scaling both arrays by it
    // leaves the transfer function unchanged.
    const double scale = 1.0 / aOut[0];

    for (int i = 0; i <= order; ++i)
    {
        aOut[i] *= scale;
        bOut[i] *= scale;
    }
}
