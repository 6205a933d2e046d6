/*
 * Turns a filter type, a frequency and a gain into the coefficients of one recursive section,
 * first-order in float or second-order in double. Both designers compute shared trigonometric
 * terms, let a switch on the type fill local coefficients, and write the caller's arrays after it.
 * The locals start as the identity filter, so a type without its own case passes the signal
 * unchanged.
 */
#include "toolkit/filters/DigitalFilterDesign.h"

#include <cmath>

void iirDesignFirstOrder (float* a, float* b, float frequency, FilterType type, float gainDb)
{
    // This is half the digital angular frequency, which makes K the prewarped analog frequency: at
    // 0.25 of the sample rate w is π/4 and K is 1.
    const float w = frequency * 3.1415927f;
    const float s = std::sin (w), c = std::cos (w), K = std::tan (w);
    float a1 = 0.0f, b0 = 1.0f, b1 = 0.0f;

    switch (type)
    {
        case FilterType::LowPass:
        {
            // k equals 2K/(1 + K), but sine and cosine keep it finite where the tangent nears its
            // pole. At frequency 0.25, k is 1, a1 is 0 and b0 = b1 = 0.5, so the DC gain is (0.5 +
            // 0.5)/(1 + 0) = 1.
            const float k = (s + s) / (c + s);
            a1 = -1.0f + k;
            b0 = b1 = k * 0.5f;
            break;
        }
        case FilterType::HighPass:
        {
            const float k = (s + s) / (c + s);
            a1 = -1.0f + k;
            b0 = k * -0.5f + 1.0f;
            b1 = -b0;
            break;
        }
        case FilterType::LowShelf:
        {
            const float g = std::exp (gainDb * 2.3025851f / 40.0f);
            const float t = K / g;
            // g is 10^(gainDb/40) and the DC gain is u/t = g²: for 20 dB, g is about 3.162 and g²
            // is 10.
            const float u = g * g * t;
            const float norm = 1.0f / (t + 1.0f);
            a1 = (t - 1.0f) * norm;
            b0 = norm * (u + 1.0f);
            b1 = norm * (u - 1.0f);
            break;
        }
        case FilterType::HighShelf:
        {
            const float g = std::exp (gainDb * 2.3025851f / 40.0f);
            const float t = K * g;
            const float norm = 1.0f / (t + 1.0f);
            a1 = (t - 1.0f) * norm;
            // Here g² weights the terms without K, so (b0 − b1)/(1 − a1) = g² at half the sample
            // rate and the DC gain stays 1.
            b0 = norm * (g * g + t);
            b1 = norm * (t - g * g);
            break;
        }
        case FilterType::AllPass:
        {
            const float f = (s + s) / (c + s) - 1.0f;
            // b is a in reverse order, which holds the magnitude at 1, so the two must change
            // together.
            b0 = f;
            b1 = 1.0f;
            a1 = f;
            break;
        }
        case FilterType::BandPass:
        case FilterType::Notch:
        case FilterType::Peak:
        default: break;
    }

    a[0] = 1.0f;
    a[1] = a1;
    b[0] = b0;
    b[1] = b1;
}

void iirDesignBiquad (double* a, double* b, float frequency, float q, FilterType type, float gainDb)
{
    const double w0 = static_cast<double> (frequency) * 6.283185307179586;
    const double sn = std::sin (w0), cs = std::cos (w0);

    // Bandwidth in octaves: (2/ln 2)·asinh(1/(2q)) in float for a quality factor, −q otherwise.
    double bw;

    if (q > 0.0f)
    {
        const float h = 0.5f / q;
        bw = static_cast<double> (2.88539f * std::log (std::sqrt (h * h + 1.0f) + h));
    }
    else
    {
        bw = -static_cast<double> (q);
    }

    // The band types correct their bandwidth for the bilinear frequency warping.
    if (type == FilterType::BandPass || type == FilterType::Notch || type == FilterType::Peak
        || type == FilterType::AllPass)
        bw = (w0 / sn) * (1.0 / (0.03225 * w0 * w0 * w0 + 1.0 / bw));

    // 0.3466 is ln 2/2. For a positive q and an uncorrected bandwidth the sinh undoes the asinh
    // and alpha is sn/(2q): q = 0.5 gives h = 1, bw about 2.54 and alpha = sn.
    const double alpha = sn * std::sinh (bw * 0.34657359027997264);
    const double gain = static_cast<double> (gainDb);
    double b0 = 1.0, b1 = 0.0, b2 = 0.0, a0 = 1.0, a1 = 0.0, a2 = 0.0;

    switch (type)
    {
        case FilterType::LowPass:
            b0 = (1.0 - cs) * 0.5;
            b1 = 1.0 - cs;
            b2 = (1.0 - cs) * 0.5;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;

        case FilterType::BandPass:
            b0 = alpha;
            b1 = 0.0;
            b2 = -alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;

        case FilterType::HighPass:
            b0 = (-1.0 - cs) * -0.5;
            b1 = -1.0 - cs;
            b2 = (-1.0 - cs) * -0.5;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;

        case FilterType::Notch:
            b0 = 1.0;
            b1 = -2.0 * cs;
            b2 = 1.0;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;

        case FilterType::LowShelf:
        {
            // A = r² is 10^(gain/40), so beta is 2·√A·alpha without another square root. At 0 dB,
            // b equals a.
            const double r = std::exp (gain * 2.302585092994046 / 80.0);
            const double A = r * r, beta = 2.0 * r * alpha;
            const double B = ((1.0 + A) - cs * (A - 1.0)) * A;
            b0 = A * beta + B;
            b1 = (A - 1.0 - cs * (1.0 + A)) * (2.0 * A);
            b2 = B - A * beta;
            a0 = beta + (cs * (A - 1.0) + (1.0 + A));
            a1 = (cs * (1.0 + A) + (A - 1.0)) * -2.0;
            a2 = cs * (A - 1.0) + (1.0 + A) - beta;
            break;
        }

        case FilterType::HighShelf:
        {
            // The low shelf with the signs of cs and of both middle coefficients flipped, which
            // mirrors its response about a quarter of the sample rate.
            const double r = std::exp (gain * 2.302585092994046 / 80.0);
            const double A = r * r, beta = 2.0 * r * alpha;
            const double B = ((1.0 + A) + cs * (A - 1.0)) * A;
            b0 = A * beta + B;
            b1 = (A - 1.0 + cs * (1.0 + A)) * (-2.0 * A);
            b2 = B - A * beta;
            a0 = beta + ((1.0 + A) - cs * (A - 1.0));
            a1 = (A - 1.0 - cs * (1.0 + A)) * 2.0;
            a2 = (1.0 + A) - cs * (A - 1.0) - beta;
            break;
        }

        case FilterType::Peak:
        {
            // Negating the gain turns A into 1/A and swaps b with a, so a cut undoes the equal
            // boost.
            const double A = std::exp (gain * 2.302585092994046 / 40.0);
            b0 = 1.0 + alpha * A;
            b1 = -2.0 * cs;
            b2 = 1.0 - alpha * A;
            a0 = 1.0 + alpha / A;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha / A;
            break;
        }

        case FilterType::AllPass:
            b0 = 1.0 - alpha;
            b1 = -2.0 * cs;
            b2 = 1.0 + alpha;
            a0 = 1.0 + alpha;
            a1 = -2.0 * cs;
            a2 = 1.0 - alpha;
            break;

        default: break;
    }

    // The cases leave a0 unnormalised. For the low-pass at frequency 0.25 and q = 0.5, a0 is 2 and
    // b becomes 0.25, 0.5, 0.25.
    const double v = 1.0 / a0;
    a[0] = 1.0;
    a[1] = a1 * v;
    a[2] = a2 * v;
    b[0] = b0 * v;
    b[1] = b1 * v;
    b[2] = b2 * v;
}
