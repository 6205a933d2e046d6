/*
 * Splits the argument's range into pieces and evaluates one fitted polynomial, or a quotient of
 * two, on each; the inverse hyperbolic functions go straight to the standard library. The rows for
 * erf come from the shared tables, while the coefficients for erfc and the quantile stand beside
 * their code. Arithmetic runs in double even for the float versions of erf, erfc and the quantile,
 * which round once at the end.
 */
#include "toolkit/numerics/ErrorFunctions.h"

#include "toolkit/numerics/SpecialFunctionTables.h"

#include <cmath>
#include <limits>

// The library's own inverse hyperbolic functions: the textbook logarithm forms lose everything to
// cancellation for negative or tiny arguments (asinh(−1e4) in float is −inf by them) and overflow in
// x·x for large ones, while these are accurate everywhere and agree with them wherever they work.
float arcSinh (float x) noexcept { return std::asinh (x); }
double arcSinh (double x) noexcept { return std::asinh (x); }
float arcCosh (float x) noexcept { return std::acosh (x); }
double arcCosh (double x) noexcept { return std::acosh (x); }
float arcTanh (float x) noexcept { return std::atanh (x); }
double arcTanh (double x) noexcept { return std::atanh (x); }

double errorFunction (double x) noexcept
{
    using namespace specialFunctionTables;
    const double w = std::fabs (x);
    double y = 1.0; // also for NaN, which fails both range tests

    if (w < 2.2)
    {
        // The polynomial runs in x², and the factor w makes the result odd. The integer part of t,
        // 0 to 4 here, picks the row: x = 1.5 gives t = 2.25, so row 2 at 0.25.
        const double t = w * w;
        const int k = static_cast<int> (t);
        y = w * horner (erfOverX[k], t - k);
    }
    else if (w < 6.9)
    {
        const int k = static_cast<int> (w);
        // The row gives the 16th root of erfc(w), which varies far more gently than erfc; four
        // squarings undo the root. k is 2 to 6, hence the shift: w = 3.7 uses row 1 at 0.7.
        double p = horner (erfcRoot16[k - 2], w - k);
        p *= p;
        p *= p;
        p *= p;
        p *= p;
        y = 1.0 - p;
    }

    return x < 0.0 ? -y : y;
}

// The inner cast selects the double overload; without it the function would call itself forever.
float errorFunction (float x) noexcept { return static_cast<float> (errorFunction (static_cast<double> (x))); }

double complementaryErrorFunction (double x) noexcept
{
    static constexpr double p[] { 0.0012710976495261409,  0.00011931402283834095, -0.003963850973605135,
                                  -0.0008707796353172959, 0.007736725283135267,   0.003833351262648873,
                                  -0.012722381378212275,  -0.013382364453346007,  0.016131532973325226,
                                  0.039097684558848406,   0.002493672000535033,   -0.0838864557023002,
                                  -0.11946395996432542,   0.016620792496936737,   0.35752427444953105,
                                  0.8052764087529106,     1.1890298290927332,     1.3704021768233816,
                                  1.313146538310231,      1.0792551515585667,     0.7743681991195386,
                                  0.49016508058531844,    0.2753747415973768 };
    constexpr double c = 3.97886080735226;

    // Maps |x| from 0 to infinity onto t from 1 down to 0, so one polynomial covers the whole
    // range. Computing erfc directly, not as 1 − erf, keeps the digits of tiny tail values.
    const double t = c / (std::fabs (x) + c);
    const double y = t * specialFunctionTables::horner (p, t - 0.5);
    const double r = y * std::exp (-x * x);
    return x < 0.0 ? 2.0 - r : r;
}

float complementaryErrorFunction (float x) noexcept
{
    return static_cast<float> (complementaryErrorFunction (static_cast<double> (x)));
}

float normalQuantile (float p) noexcept
{
    constexpr float largest = std::numeric_limits<float>::max();

    if (p <= 0.0f)
        return -largest;
    if (p >= 1.0f)
        return largest;

    static constexpr double a[] { -39.69683028665376, 220.9460984245205,  -275.9285104469687,
                                  138.357751867269,   -30.66479806614716, 2.506628277459239 };
    static constexpr double b[] { -54.47609879822406, 161.5858368580409,  -155.6989798598866,
                                  66.80131188771972,  -13.28068155288572, 1.0 };
    static constexpr double c[] { -0.007784894002430293, -0.3223964580411365, -2.400758277161838,
                                  -2.549732539343734,    4.374664141464968,   2.938163982698783 };
    static constexpr double d[] { 0.007784695709041462, 0.3224671290700398, 2.445134137142996, 3.754408661907416, 1.0 };
    using specialFunctionTables::horner;

    const double q = p;
    double x;

    if (q >= 0.02425 && q <= 0.97575)
    {
        // Centred on the median, so p = 0.5 gives r = 0 and the result 0.
        const double r = q - 0.5;
        const double s = r * r;
        x = r * horner (a, s) / horner (b, s);
    }
    else if (p < 0.5f)
    {
        const double z = std::sqrt (-2.0 * std::log (q));
        x = horner (c, z) / horner (d, z);
    }
    else
    {
        // By symmetry the upper tail is the negated lower tail of 1 − q: p = 0.99 gives z ≈ 3.03
        // and x ≈ 2.33. NaN fails every comparison above, lands here and passes through.
        const double z = std::sqrt (-2.0 * std::log (1.0 - q));
        x = -(horner (c, z) / horner (d, z));
    }

    return static_cast<float> (x);
}
