#pragma once

#include <type_traits>
#include <utility>

/**
    Rational approximations of tangent, sine and cosine (the same Pade forms as JUCE's
    dsp::FastMathApproximations), evaluated in a fixed Horner order so that results are
    reproducible to the last bit. tan is meant for -pi/2 .. pi/2, sin and cos for -pi .. pi.
*/
namespace QRVRationalTrig
{
    /** Numerator and denominator of tan(x), for callers that need both T and 1/T. */
    template <typename T>
    void tanParts (T x, T& numerator, T& denominator) noexcept
    {
        const auto x2 = x * x;
        numerator = x * (((x2 - T (378)) * x2 + T (17325)) * x2 - T (135135));
        denominator = ((T (28) * x2 - T (3150)) * x2 + T (62370)) * x2 - T (135135);
    }

    template <typename T>
    T tan (T x) noexcept
    {
        T numerator, denominator;
        tanParts (x, numerator, denominator);
        return numerator / denominator;
    }

    /** c as a T: rounded to T for a number, in every lane for a compiler vector of floats. */
    template <typename T>
    T constant (double c) noexcept
    {
        if constexpr (std::is_floating_point_v<T>)
            return T (c);
        else
            return T {} + (std::remove_reference_t<decltype (std::declval<T>()[0])>) c;
    }

    /** Also for a compiler vector of floats, lane by lane with the same arithmetic. */
    template <typename T>
    T sin (T w) noexcept
    {
        const auto c = [] (double value) { return constant<T> (value); };
        const auto w2 = w * w;
        const auto numerator = -w * (((c (479249) * w2 - c (52785432)) * w2 + c (1640635920)) * w2 - c (11511339840.0));
        const auto denominator = ((c (18361) * w2 + c (3177720)) * w2 + c (277920720)) * w2 + c (11511339840.0);
        return numerator / denominator;
    }

    template <typename T>
    T cos (T w) noexcept
    {
        const auto w2 = w * w;
        const auto numerator = -(((T (14615) * w2 - T (1075032)) * w2 + T (18471600)) * w2 - T (39251520));
        const auto denominator = ((T (127) * w2 + T (16632)) * w2 + T (1154160)) * w2 + T (39251520);
        return numerator / denominator;
    }
}
