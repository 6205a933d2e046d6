#include "toolkit/numerics/ChebyshevSeries.h"

#include "toolkit/numerics/ScratchArray.h"

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    // Turns t = T_k into T_{k+1} while previous (T_{k−1}, zero above its degree) becomes T_k.
    void nextBasisPoly (double* t, double* previous, int k)
    {
        t[k + 1] = 2.0 * t[k];

        for (int j = k; j >= 1; --j)
        {
            const double old = t[j];
            t[j] = 2.0 * t[j - 1] - previous[j];
            previous[j] = old;
        }

        const double old = t[0];
        t[0] = -previous[0];
        previous[0] = old;
    }

    // t := T_1 with previous := T_0, both over n + 1 places.
    void startBasisPolys (double* t, double* previous, int n)
    {
        std::memset (previous, 0, (static_cast<std::size_t> (n) + 1) * sizeof (double));
        previous[0] = 1.0;
        t[0] = 0.0;
        t[1] = 1.0;
    }
}

void chebyshevBasisPoly (double* t, int n)
{
    if (n < 0)
        return;

    if (n == 0)
    {
        t[0] = 1.0;
        return;
    }

    auto previous = allocateScratch<double> (static_cast<std::size_t> (n) + 1);

    if (previous == nullptr)
        return;

    startBasisPolys (t, previous.get(), n);

    for (int k = 1; k < n; ++k)
        nextBasisPoly (t, previous.get(), k);
}

void chebyshevToPoly (double* c, int n)
{
    if (n < 0)
        return;

    const auto places = static_cast<std::size_t> (n) + 1;
    auto scratch = allocateScratch<double> (3 * places, true);

    if (scratch == nullptr)
        return;

    double* sum = scratch.get();
    double* basis = sum + places;
    double* previous = basis + places;

    // T_i is built step by step from T_{i−1}, with exactly the operations chebyshevBasisPoly
    // performs, so each is the same basis polynomial.
    sum[0] = sum[0] + c[0] * 1.0;

    if (n >= 1)
        startBasisPolys (basis, previous, n);

    for (int i = 1; i <= n; ++i)
    {
        if (i > 1)
            nextBasisPoly (basis, previous, i - 1);

        for (int j = 0; j <= i; ++j)
            sum[j] = sum[j] + c[i] * basis[j];
    }

    std::memcpy (c, sum, places * sizeof (double));
}

void chebyshevFromPoly (double* c, int n)
{
    if (n < 0)
        return;

    // x^i = 2^(1−i)·Σ_k C(i, k)·T_(i−2k), the T_0 term halved: the constant place collects doubled
    // contributions until the end. Contributions of x^i reach only places at or below i, so every
    // power coefficient is read before anything is added to it.
    c[0] = 2.0 * c[0];
    double scale = 1.0;

    for (int i = 1; i <= n; ++i)
    {
        double t = c[i] * scale;
        c[i] = 0.0;

        for (int k = 0; i - 2 * k >= 0; ++k)
        {
            c[i - 2 * k] = c[i - 2 * k] + t;
            t = (static_cast<double> (i - k) / static_cast<double> (k + 1)) * t;
        }

        scale = scale * 0.5;
    }

    c[0] = 0.5 * c[0];
}

float chebyshevFit (double* c, int order, const float* s, int N)
{
    if (order < 0)
        return std::numeric_limits<float>::quiet_NaN();

    auto nodes = allocateScratch<double> (N > 0 ? static_cast<std::size_t> (N) : 0);

    if (nodes == nullptr)
        return std::numeric_limits<float>::quiet_NaN();

    for (int k = 0; k < N; ++k)
    {
        const double x = std::cos ((k + 0.5) * pi / N);
        const double position = (0.5 * x + 0.5) * (N - 1);
        int i = static_cast<int> (std::floor (position));
        i = i < 0 ? 0 : (i > N - 1 ? N - 1 : i);
        const double f = position - i;
        double v = static_cast<double> (s[i]) * (1.0 - f);

        if (i + 1 < N)
            v = v + static_cast<double> (s[i + 1]) * f;

        nodes[k] = v;
    }

    for (int j = 0; j <= order; ++j)
    {
        const double theta = j * (pi / N);
        double sum = 0.0;

        for (int k = 0; k < N; ++k)
            sum += nodes[k] * std::cos ((k + 0.5) * theta);

        c[j] = (2.0 / N) * sum;
    }

    c[0] = 0.5 * c[0];

    nodes.reset();

    if (N < 1)
        return std::numeric_limits<float>::quiet_NaN();

    double largestError = 0.0, largestSample = 0.0;

    for (int i = 0; i < N; ++i)
    {
        const double t = i * 4.0 / (N - 1) - 2.0;
        double b1 = 0.0, b2 = 0.0;

        for (int k = order; k >= 1; --k)
        {
            const double b = t * b1 - b2 + c[k];
            b2 = b1;
            b1 = b;
        }

        const double fitted = 0.5 * t * b1 - b2 + c[0];
        const double error = std::abs (fitted - static_cast<double> (s[i]));
        const double magnitude = std::abs (s[i]);

        // Keeping the old value only when it is larger lets a NaN through.
        largestError = largestError > error ? largestError : error;
        largestSample = largestSample > magnitude ? largestSample : magnitude;
    }

    return static_cast<float> (largestError / largestSample);
}
