#include "toolkit/numerics/BesselFunctions.h"

#include "toolkit/numerics/SpecialFunctionTables.h"

#include <cmath>

namespace
{
    using Table13 = double[13];
    using Table14 = double[14];

    /** J0 (order 0) or J1 (order 1) of w = |x| from the fitted segments; the near range gives J1/w. */
    double besselFromTables (double w,
                             const Table13* near,
                             const Table14* middle,
                             const Table13* asymptotic,
                             bool odd) noexcept
    {
        using specialFunctionTables::horner;

        if (w < 8.5)
        {
            const double s = w * w * 0.0625;
            const int k = static_cast<int> (s);
            const double y = horner (near[k], s - k - 0.5);
            return odd ? y * w : y;
        }

        if (w < 12.5)
        {
            const int k = static_cast<int> (w);
            return horner (middle[k - 8], w - k - 0.5);
        }

        // NaN reaches this range and must not index the table.
        if (! (w == w))
            return w;

        const double v = 24.0 / w;
        const double s = v * v;
        const double* c = asymptotic[static_cast<int> (s)];

        double amplitude = c[0];
        for (int i = 1; i < 7; ++i)
            amplitude = amplitude * s + c[i];

        double phase = c[7];
        for (int i = 8; i < 13; ++i)
            phase = phase * s + c[i];

        const double theta = w - 0.7853981633974483 + v * phase;
        return std::sqrt (v) * amplitude * (odd ? std::sin (theta) : std::cos (theta));
    }
}

double besselJ0 (double x) noexcept
{
    using namespace specialFunctionTables;
    const double w = std::fabs (x);

    if (w < 1.0)
    {
        const double z = x * x;
        return ((((((-2.3655394e-12 * z + 4.70889868e-10) * z - 6.78167892231e-08) * z + 6.7816840038636e-06) * z
                  - 0.0004340277777716935)
                     * z
                 + 0.01562499999999924)
                    * z
                - 0.24999999999999997)
                   * z
               + 1.0;
    }

    return besselFromTables (w, besselJ0Near, besselJ0Middle, besselJ0Asymptotic, false);
}

double besselJ1 (double x) noexcept
{
    using namespace specialFunctionTables;
    const double w = std::fabs (x);
    double y;

    if (w < 1.0)
    {
        const double z = x * x;
        y = (((((((-1.4810349e-13 * z + 3.363594618e-11) * z - 5.65140051697e-09) * z + 6.7816840144764e-07) * z
                - 5.425347222188379e-05)
                   * z
               + 0.0026041666666666245)
                  * z
              - 0.0625)
                 * z
             + 0.5)
            * w;
    }
    else
    {
        y = besselFromTables (w, besselJ1Near, besselJ1Middle, besselJ1Asymptotic, true);
    }

    return x < 0.0 ? -y : y;
}

namespace
{
    /** Even start order of the downward recurrence for order s ≥ 2. */
    int millerStartOrder (int s) noexcept
    {
        static constexpr int startForOrder[30] { 12, 12, 12, 14, 16, 18, 20, 20, 22, 24, 26, 28, 28, 30, 30,
                                                 32, 34, 36, 36, 38, 38, 40, 40, 42, 42, 44, 46, 48, 48, 50 };
        if (s <= 29)
            return startForOrder[s];

        return 2 * (s / 2 + 6 + static_cast<int> (std::sqrt (static_cast<float> (s))));
    }

    /** J_s(X) for s ≥ 2 and X ≥ 0. */
    double besselJnNonNegative (double X, int s) noexcept
    {
        if (X > s)
        {
            double j0 = besselJ0 (X), j1 = besselJ1 (X);
            const double h = 2.0 / X;
            double t = h;
            for (int i = 0; i < s - 1; ++i)
            {
                const double next = j1 * t - j0;
                t += h;
                j0 = j1;
                j1 = next;
            }
            return j1;
        }

        if (X < 1.1754943508222875e-38)
            return 0.0;

        constexpr double big = 1e50, rescale = 9.999999999999999e-51;
        const double h = 2.0 / X;
        int order = millerStartOrder (s);
        double a = order * h, b = a - h;
        double p = 1.0, q = 0.0, sum = 0.0, result = 0.0;
        bool haveResult = false;

        // Two orders per step from p = J_order and q = J_(order+1): u is J_(order−1) and v is
        // J_(order−2); the sum collects every even order below the start.
        while (order > 0)
        {
            const double u = p * a - q;
            double v = u * b - p;
            double uu = u;
            if (std::fabs (v) > big)
            {
                v *= rescale;
                uu *= rescale;
                sum *= rescale;
                if (haveResult)
                    result *= rescale;
            }
            a -= 2.0 * h;
            b -= 2.0 * h;
            sum += v;
            q = uu;
            p = v;
            order -= 2;

            if (! haveResult && order <= s)
            {
                // p is order `order`, q is order + 1
                result = (order == s) ? p : q;
                haveResult = true;
            }
        }

        // p now holds the unnormalised J0 and the sum J0 + J2 + … + J_(m−2): J0 + 2·(J2 + J4 + …) = 1.
        return result / (2.0 * sum - p);
    }
}

float besselJn (float x, int n) noexcept
{
    const double X = x;

    if (n == 0)
        return static_cast<float> (besselJ0 (X));

    const int s = n < 0 ? -n : n;
    const double orderSign = (n < 0 && (s & 1)) ? -1.0 : 1.0;

    if (s == 1)
        return static_cast<float> (orderSign * besselJ1 (X));

    // J_s(−x) = (−1)^s J_s(x): the recurrences run on |x| and the parity supplies the sign, so a
    // negative argument never enters the upward recurrence below its order.
    const double argumentSign = (X < 0.0 && (s & 1)) ? -1.0 : 1.0;
    return static_cast<float> (orderSign * argumentSign * besselJnNonNegative (std::fabs (X), s));
}
