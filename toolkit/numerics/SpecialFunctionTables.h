#pragma once

/**
    The fitted segment polynomials of the error function, log-gamma and the Bessel functions J0 and
    J1, each stored highest power first for Horner's rule. The values are written by
    tools/toolkit/fit_special_function_tables.py; see there for each table's variable.

    Immutable; read from any thread.
*/
namespace specialFunctionTables
{
    extern const double erfOverX[5][13];
    extern const double erfcRoot16[5][13];
    extern const double logGammaMiddle[7][14];
    extern const double logGammaHigh[5][13];
    extern const double besselJ0Near[5][13];
    extern const double besselJ0Middle[5][14];
    extern const double besselJ0Asymptotic[4][13];
    extern const double besselJ1Near[5][13];
    extern const double besselJ1Middle[5][14];
    extern const double besselJ1Asymptotic[4][13];

    /** p[0]·t^(count−1) + … + p[count−1] by Horner's rule, highest power first. */
    template <int count>
    inline double horner (const double (&p)[count], double t) noexcept
    {
        double y = p[0];
        for (int i = 1; i < count; ++i)
            y = y * t + p[i];
        return y;
    }
}
