/*
 * Turns an autocorrelation into predictor and reflection coefficients and applies them as
 * whitening or all-pole filters. levinsonDurbin grows the polynomial in place by one order per
 * stage; its a serves the direct-form filters and its k the lattice ones. The direct forms
 * delegate to the block filters, whereas both lattice forms share latticeSample and differ in
 * whether the coefficients move between samples. Direct and lattice memories hold different
 * quantities and cannot be exchanged.
 */
#include "toolkit/analysis/LinearPrediction.h"

#include "toolkit/filters/BlockFilters.h"
#include "toolkit/numerics/ScratchArray.h"
#include "toolkit/vector/VectorConversions.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float smallestNormalFloat = 1.1754944e-38f;
    constexpr double smallestNormalDouble = 2.2250738585072014e-308;

    /** The float constant 1e-15 compared in double: below it an all-pole output is flushed. */
    constexpr double flushLevel = static_cast<double> (1.0e-15f);

    void clearPolynomial (double* a, double* k, int p) noexcept
    {
        std::fill (a + 1, a + p + 1, 0.0);
        std::fill (k, k + p, 0.0);
    }

    /** One sample through the lattice with reflection coefficients c (each read in one stage
        only, so a gliding caller may move them all once the sample is done). */
    float latticeSample (float input, double* g, const double* c, int p) noexcept
    {
        // The top stage updates only the forward error, since its backward output would feed no
        // further stage.
        double f = static_cast<double> (input) - c[p - 1] * g[p - 1];

        // Running downwards keeps g[m - 1] at its value from the previous sample until g[m] has
        // been computed from it.
        for (int m = p - 1; m >= 1; --m)
        {
            f = f - c[m - 1] * g[m - 1];
            g[m] = c[m - 1] * f + g[m - 1];
        }

        const double y = std::abs (f) < flushLevel ? 0.0 : f;
        g[0] = y;
        return static_cast<float> (y);
    }
}

LevinsonResult levinsonDurbin (double* a, double* k, const float* r, int p)
{
    a[0] = 1.0;

    if (p <= 0)
        return { 0.0f, 1.0f };

    // Written as a negation so that a NaN energy is also treated as silence.
    if (! (r[0] >= smallestNormalFloat))
    {
        clearPolynomial (a, k, p);
        return { 0.0f, 1.0f };
    }

    double err = r[0];
    double largestSquare = 0.0;

    for (int m = 1; m <= p; ++m)
    {
        double acc = r[m];

        for (int j = 1; j < m; ++j)
            acc += a[j] * static_cast<double> (r[m - j]);

        // The tiny addend keeps the division defined when the error has shrunk to 0. For r = {1,
        // 0.5} and p = 1, k is -0.5, the error falls to 0.75 and the result is {0.5, 0.75}.
        const double km = -acc / (err + smallestNormalDouble);
        k[m - 1] = km;
        a[m] = km;

        if (km * km >= 1.0)
        {
            clearPolynomial (a, k, p);
            return { 1.0f, 1.0f };
        }

        // Mirrored coefficients depend on each other's old values, so both are read before either
        // is written. At m = 4 this handles the pair 1 and 3; the middle one, 2, follows
        // separately.
        for (int j = 1; j < m - j; ++j)
        {
            const double low = a[j], high = a[m - j];
            a[j] = low + km * high;
            a[m - j] = high + km * low;
        }

        if (m % 2 == 0)
            a[m / 2] = km * a[m / 2] + a[m / 2];

        largestSquare = std::max (largestSquare, km * km);
        err = err - km * km * err;
    }

    return { static_cast<float> (std::sqrt (largestSquare)), static_cast<float> (err) / r[0] };
}

void lpcAnalysisFilter (float* x, float* history, const double* a, int n, int p)
{
    if (n <= 0 || p < 0)
        return;

    auto coefficients = allocateScratch<float> (static_cast<size_t> (p) + 1);

    if (coefficients == nullptr)
        return;

    vectorDoubleToFloat (coefficients.get(), a, p + 1);
    firFilter (x, n, coefficients.get(), p, history);
}

void lpcSynthesisFilter (float* x, double* state, const double* a, int n, int p)
{
    iirFilterAllPole (x, n, a, p, state);
}

void latticeSynthesisFilter (float* x, double* g, const double* k, int n, int p)
{
    if (n <= 0 || p <= 0)
        return;

    for (int t = 0; t < n; ++t)
        x[t] = latticeSample (x[t], g, k, p);
}

void latticeSynthesisFilterInterpolated (float* x, double* g, const double* kStart, const double* kEnd, int n, int p)
{
    if (n <= 0 || p <= 0)
        return;

    auto scratch = allocateScratch<double> (2 * static_cast<size_t> (p));

    if (scratch == nullptr)
        return;

    double* current = scratch.get();
    double* steps = current + p;

    if (n == 1)
    {
        for (int j = 0; j < p; ++j)
            current[j] = (kStart[j] + kEnd[j]) * 0.5;

        x[0] = latticeSample (x[0], g, current, p);
        return;
    }

    const double perSample = 1.0 / (n - 1);

    for (int j = 0; j < p; ++j)
    {
        current[j] = kStart[j];
        steps[j] = (kEnd[j] - kStart[j]) * perSample;
    }

    for (int t = 0; t < n; ++t)
    {
        x[t] = latticeSample (x[t], g, current, p);

        // Moving after the sample gives the first one kStart exactly. From 0 to 0.8 over 5 samples
        // the step is 0.2 and the fifth sample uses 0.8; the final addition is not used.
        for (int j = 0; j < p; ++j)
            current[j] += steps[j];
    }
}
