#include "toolkit/vector/WindowFunctions.h"

#include "toolkit/vector/BesselI0Coefficients.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Stores the value at i and at its mirror image. */
    inline void storePair (float* values, int n, int i, double value) noexcept
    {
        values[i] = static_cast<float> (value);
        values[n - 1 - i] = static_cast<float> (value);
    }

    /** Fills a cosine-sum window from its polynomial in g = -cos (theta). A double phasor is
        rotated by the step angle once per sample, so no cosine is called per sample. For even n
        the last pass writes the middle pair again (g is symmetric about the centre). */
    template <typename Polynomial>
    void fillCosineSum (float* values, int n, double single, Polynomial polynomial) noexcept
    {
        if (n <= 0)
            return;

        if (n == 1)
        {
            values[0] = static_cast<float> (single);
            return;
        }

        const double step = 2.0 * pi / static_cast<double> (n - 1);
        const double stepCos = std::cos (step), stepSin = std::sin (step);
        double c = 1.0, s = 0.0;

        for (int i = 0; i <= n / 2; ++i)
        {
            storePair (values, n, i, polynomial (-c));

            const double nextC = c * stepCos - s * stepSin;
            s = c * stepSin + s * stepCos;
            c = nextC;
        }
    }

    inline double horner (const double* coefficients, int count, double x) noexcept
    {
        double result = coefficients[0];

        for (int k = 1; k < count; ++k)
            result = result * x + coefficients[k];

        return result;
    }
}

//==============================================================================
void windowHann (float* values, int n) noexcept
{
    fillCosineSum (values, n, 1.0, [] (double g) { return 0.5 * g + 0.5; });
}

void windowHamming (float* values, int n) noexcept
{
    fillCosineSum (values, n, 1.0, [] (double g) { return 0.46164 * g + 0.53836; });
}

void windowBlackman (float* values, int n) noexcept
{
    fillCosineSum (values, n, 1.0, [] (double g) { return (0.16 * g + 0.5) * g + 0.34; });
}

void windowBlackmanHarris3 (float* values, int n) noexcept
{
    fillCosineSum (values, n, 1.0, [] (double g) { return (0.15844 * g + 0.49755) * g + 0.34401; });
}

void windowBlackmanHarris4 (float* values, int n) noexcept
{
    fillCosineSum (values, n, 1.0, [] (double g) { return ((0.04672 * g + 0.28256) * g + 0.45325) * g + 0.21747; });
}

void windowFlatTop (float* values, int n) noexcept
{
    fillCosineSum (values, n, 1.0, [] (double g) {
        return (((0.0555 * g + 0.3344) * g + 0.5005) * g + 0.1651) * g - 0.0555;
    });
}

void windowCosineTwoTerm (float* values, int n, double a0, double a1) noexcept
{
    fillCosineSum (values, n, a0 + a1, [a0, a1] (double g) { return a1 * g + a0; });
}

void windowCosineFourTerm (float* values, int n, double a0, double a1, double a2, double a3) noexcept
{
    fillCosineSum (values, n, a0 + a1 + a2 + a3, [a0, a1, a2, a3] (double g) {
        return (a0 - a2) + ((a1 - 3.0 * a3) + ((a2 + a2) + (a3 * 4.0) * g) * g) * g;
    });
}

//==============================================================================
void windowSinc (float* values, int n, double x) noexcept
{
    if (n <= 0)
        return;

    if (n == 1)
    {
        values[0] = 1.0f;
        return;
    }

    const double delta = 2.0 * pi * x / static_cast<double> (n - 1);
    const double stepCos = std::cos (delta), stepSin = std::sin (delta);
    double phi = -pi * x;
    double s = std::sin (phi), c = std::cos (phi);

    for (int i = 0; i < n / 2; ++i)
    {
        storePair (values, n, i, s / phi);

        const double nextS = s * stepCos + c * stepSin;
        c = c * stepCos - s * stepSin;
        s = nextS;
        phi += delta;
    }

    if (n % 2 != 0)
        values[n / 2] = 1.0f;
}

void windowTriangular (float* values, int n) noexcept
{
    if (n <= 0)
        return;

    if (n == 1)
    {
        values[0] = 1.0f;
        return;
    }

    const double step = 2.0 / static_cast<double> (n - 1);
    double position = 0.0;

    for (int i = 0; i <= (n - 1) / 2; ++i)
    {
        storePair (values, n, i, position);
        position += step;
    }
}

void windowGaussian (float* values, int n, double sigma) noexcept
{
    if (n <= 0)
        return;

    const double q = (static_cast<double> (n) * sigma) * (static_cast<double> (n) * sigma);
    const int centre = n / 2; // the centre of an odd window, the upper middle sample of an even one

    if (n % 2 != 0)
    {
        // The value at distance k is a^(k·k): each step multiplies by a^(2k - 1).
        const double a = std::exp (-2.0 / q);
        double value = 1.0, factor = a;
        values[centre] = 1.0f;

        for (int k = 1; k <= centre; ++k)
        {
            value *= factor;
            factor *= a * a;
            storePair (values, n, centre - k, value);
        }
    }
    else
    {
        // Distances 0.5, 1.5, 2.5, ...: b = exp (-0.5/q) at the middle pair, then factors
        // b^8, b^16, ... (exp (-4/q) more at every step).
        const double b = std::exp (-0.5 / q);
        double b8 = b * b;
        b8 *= b8;
        b8 *= b8;

        double value = b, factor = b8;
        storePair (values, n, centre - 1, value);

        for (int k = 1; k < centre; ++k)
        {
            value *= factor;
            factor *= b8;
            storePair (values, n, centre - 1 - k, value);
        }
    }
}

void windowKaiser (float* values, int n, double beta) noexcept
{
    if (n <= 0)
        return;

    if (n == 1)
    {
        values[0] = 1.0f;
        return;
    }

    const double scale = 1.0 / besselI0 (beta);
    const double step = 2.0 / static_cast<double> (n - 1);
    double u = 0.0;

    for (int i = 0; i <= n / 2; ++i)
    {
        // (2 - u)·u = 1 - (u - 1)², never negative for u in [0, 2].
        storePair (values, n, i, besselI0 (beta * std::sqrt ((2.0 - u) * u)) * scale);
        u += step;
    }
}

//==============================================================================
double besselI0 (double x) noexcept
{
    using namespace toolkit_detail;

    const double a = std::fabs (x);

    // The segment lookups below would index their tables with NaN, and the large form would give
    // infinity times sqrt (0) at infinity.
    if (std::isnan (a))
        return a;

    if (a < 8.5)
    {
        const double t = x * x * 0.0625;
        return horner (besselI0Small[static_cast<int> (t)], 13, t);
    }

    if (a < 12.5)
    {
        const double whole = std::trunc (a);
        return horner (besselI0Middle[static_cast<int> (whole) - 8], 14, a - whole);
    }

    if (std::isinf (a))
        return a;

    const double v = 60.0 / a;
    return std::exp (a) * std::sqrt (v) * horner (besselI0Large[static_cast<int> (v)], 9, v);
}
