/*
 * Computes log Γ piecewise and builds the two incomplete functions on it. Both log Γ versions drop
 * the sign of x, choose a polynomial by the size of |x| and change to Stirling's series for large
 * values. The incomplete functions take the double logGamma for their leading factor, formed as
 * the exponential of a sum of logarithms so that large gamma values do not overflow on the way.
 * They multiply it by a series or continued fraction and round to float at the end.
 */
#include "toolkit/numerics/GammaFunctions.h"

#include "toolkit/numerics/SpecialFunctionTables.h"

#include <cmath>

double logGamma (double x) noexcept
{
    using namespace specialFunctionTables;
    const double w = std::fabs (x);

    if (w < 0.5)
    {
        // w·R(w) ≈ w/Γ(1 + w) = 1/Γ(w)
        static constexpr double low[] { 9.967270908702825e-05,
                                        -0.00019831672170162227,
                                        -0.0011708531534962581,
                                        0.007220128109483195,
                                        -0.00962213009367803,
                                        -0.04219772092994235,
                                        0.1665386106524361,
                                        -0.04200263501129018,
                                        -0.6558780715206193,
                                        0.5772156649015352,
                                        1.0 };
        static constexpr double high[] { 4.67209725901142e-05, -6.812300803992063e-05, -0.0013253115907661008,
                                         0.007335211781072028, -0.00968095666383936,   -0.042176428118735405,
                                         0.16653313644244427,  -0.04200165481709275,   -0.6558781879278274,
                                         0.5772156731520919,   0.9999999997356523 };
        // Γ grows like 1/w near 0, which a polynomial cannot follow, so its smooth reciprocal is
        // fitted and the logarithm negated. w = 0 gives +infinity.
        return -std::log (w * (w < 0.25 ? horner (low, w) : horner (high, w)));
    }

    if (w < 3.5)
    {
        // v rises from −4 at w = 0.5 to 2.375 just under w = 3.5, so k + 4 picks rows 0 to 6,
        // narrower in w at the low end. v can be negative, so floor is needed where a plain cast
        // would round towards 0. w = 1 gives v = −2, row 2 and argument −0.5.
        const double v = w - 4.5 / (w + 0.5);
        const int k = static_cast<int> (std::floor (v));
        return horner (logGammaMiddle[k + 4], v - k - 0.5);
    }

    if (w < 8.0)
    {
        // Here k is 3 to 7, one row per unit of w, with the argument centred on the row: w = 5.25
        // takes row 2 at −0.25.
        const int k = static_cast<int> (w);
        return horner (logGammaHigh[k - 3], w - k - 0.5);
    }

    // Stirling's series (also reached by NaN, which then stays NaN)
    const double r = 1.0 / w;
    const double s = r * r;
    const double y = ((((((-0.0016331235920050082 * s + 0.0008364453370338596) * s - 0.0005951894757572819) * s
                         + 0.0007936505750541542)
                            * s
                        - 0.0027777777773546303)
                           * s
                       + 0.08333333333333309)
                      * r)
                     + 0.9189385332046728;
    return std::log (w) * (w - 0.5) - w + y;
}

float logGamma (float x) noexcept
{
    const float a = std::fabs (x);

    if (a >= 6.0f)
    {
        const float x2 = x * x;
        // The correction is 1/(12a) − 1/(360a³) over a common denominator.
        return (0.0833333358168602f * x2 - 0.0027777778450399637f) / (x2 * a)
               + (std::log (a) * (a - 0.5f) - a + 0.9189385175704956f);
    }

    if (! (a == a))
        return a; // NaN: no segment index from it

    // Column k: log Γ(k + f) for k ≥ 1 and log Γ(1 + f) for k = 0; row j multiplies f^j.
    static constexpr float table[9][6] {
        { 0.0f, 0.0f, 0.0f, 0.6931471824645996f, 1.7917594909667969f, 3.178053855895996f },
        { -0.5772110819816589f,
          -0.5772110819816589f,
          0.42278435826301575f,
          0.9227843284606934f,
          1.2561177015304565f,
          1.5061177015304565f },
        { 0.8223182559013367f,
          0.8223182559013367f,
          0.3224658668041229f,
          0.19746698439121246f,
          0.14191147685050964f,
          0.11066147685050964f },
        { -0.39897146821022034f,
          -0.39897146821022034f,
          -0.06733930855989456f,
          -0.025685029104351997f,
          -0.013339890167117119f,
          -0.008131611160933971f },
        { 0.2606254816055298f,
          0.2606254816055298f,
          0.020509101450443268f,
          0.004952528513967991f,
          0.0018690406577661633f,
          0.000892766285687685f },
        { -0.17357666790485382f,
          -0.17357666790485382f,
          -0.007159609813243151f,
          -0.0011254792334511876f,
          -0.0003114509745500982f,
          -0.0001170130999526009f },
        { 0.096410371363163f,
          0.096410371363163f,
          0.0024560848250985146f,
          0.00026773501303978264f,
          5.580979268415831e-05f,
          1.6707566828699782e-05f },
        { -0.03595617040991783f,
          -0.03595617040991783f,
          -0.0006659210193902254f,
          -5.5588439863640815e-05f,
          -9.267952918889932e-06f,
          -2.295997092005564e-06f },
        { 0.006361290346831083f,
          0.006361290346831083f,
          9.659828356234357e-05f,
          6.807025783928111e-06f,
          9.79639594334003e-07f,
          2.1323370447134948e-07f },
    };

    // a is below 6 here, which keeps k within the six columns.
    const int k = static_cast<int> (a);
    const float f = a - static_cast<float> (k);
    float y = table[8][k];
    for (int j = 7; j >= 0; --j)
        y = y * f + table[j][k];

    // Column 0 holds log Γ(1 + f), and Γ(f) = Γ(1 + f)/f supplies the rest: a = 0.5 gives −0.1208
    // + 0.6931 = 0.5724. a = 0 gives +infinity.
    return k == 0 ? y - std::log (f) : y;
}

float incompleteGammaP (float a, float x) noexcept
{
    if (a <= 0.0f)
        return -1.0f;
    if (x <= 0.0f)
        return 0.0f;

    const double A = a, X = x;
    const double g = logGamma (A);

    // In this range the first ratio X/(A + 1) is already below 1, so the terms shrink from the
    // start. NaN fails the test, never meets the fraction's stopping rule and ends as −1.
    if (X < A + 1.0)
    {
        // After i steps term is X^i / (A(A + 1)…(A + i)). For A = 1 and X = 1 the sum runs 1, 1.5,
        // 1.667 towards e − 1, and the factor 1/e turns that into 0.632.
        double term = 1.0 / A, sum = term, n = A;
        for (int i = 0; i < 20000; ++i)
        {
            n += 1.0;
            term *= X / n;
            sum += term;
            if (term < sum * 2.5e-10)
                return static_cast<float> (sum * std::exp (A * std::log (X) - X - g));
        }
        return -1.0f;
    }

    // Upper function Q by the modified Lentz method; tiny joins every denominator.
    constexpr double tiny = 1.1754943508222875e-46;
    // X ≥ A + 1 makes the first b at least 2, so d starts finite. For A = 1 and X = 2, h starts at
    // 0.5 and the first pass has an = 0 and del = 1, giving 1 − 2e⁻²·0.5 = 0.8647.
    double b = X + 1.0 - A, c = 1.0 / tiny, d = 1.0 / b, h = d;
    for (int i = 1; i <= 2000; ++i)
    {
        const double an = (A - i) * i;
        b += 2.0;
        d = 1.0 / (an * d + b + tiny);
        c = b + an / c + tiny;
        const double del = d * c;
        h *= del;
        if (std::fabs (del - 1.0) < 1e-8)
            return static_cast<float> (1.0 - std::exp (A * std::log (X) - X - g) * h);
    }
    return -1.0f;
}

float incompleteBeta (float x, float a, float b) noexcept
{
    if (a <= 0.0f || b <= 0.0f)
        return -1.0f;
    if (x <= 0.0f)
        return 0.0f;
    if (x >= 1.0f)
        return 1.0f;

    const double S = static_cast<double> (a) + b;
    // The fraction converges quickly only for x below about (a + 1)/(a + b + 2); beyond that
    // I_x(a, b) = 1 − I_{1−x}(b, a) is used. For a = 2, b = 3, x = 0.5, 3.5 ≥ 3 reflects, and the
    // result is 1 − 0.3125 = 0.6875.
    const bool reflect = (S + 2.0) * x >= static_cast<double> (a) + 1.0;
    const double p = reflect ? b : a, q = reflect ? a : b;
    const double y = reflect ? 1.0 - x : static_cast<double> (x);
    const double base = reflect ? 1.0 : 0.0, sign = reflect ? -1.0 : 1.0;

    const double front =
        std::exp (logGamma (S) - logGamma (p) - logGamma (q) + p * std::log (y) + q * std::log (1.0 - y));

    constexpr double tiny = 1.1754943508222875e-46;
    // d and h start with the fraction's first coefficient already applied. Each pass then applies
    // two more, e and o, and convergence is judged on the second alone.
    double c = 1.0, d = 1.0 / (1.0 - S * y / (p + 1.0) + tiny), h = d;
    for (int m = 1; m <= 500; ++m)
    {
        const double m2 = 2.0 * m;
        const double e = m * (q - m) * y / ((p - 1.0 + m2) * (p + m2));
        d = 1.0 / (1.0 + e * d + tiny);
        c = 1.0 + e / c + tiny;
        h *= d * c;

        const double o = (S + m) * (p + m) * y / ((p + m2) * (p + 1.0 + m2));
        d = 1.0 / (1.0 - o * d + tiny);
        c = 1.0 - o / c + tiny;
        const double del = d * c;
        h *= del;
        if (std::fabs (del - 1.0) < 1e-8)
            return static_cast<float> (base + sign * front * h / p);
    }
    return -1.0f;
}
