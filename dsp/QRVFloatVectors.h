#pragma once

#include <cstdint>
#include <cstring>

/**
    Four floats at a time with the compiler's vector types (GCC and Clang), for loops whose body
    is written once for both a group of four and a single float.

    A tag (Vector or Scalar) picks the overloads of load, store and select. Every operation acts
    lane by lane with the same IEEE arithmetic as on a single float, so both forms give identical
    results for the same inputs.
*/
namespace QRVFloatVectors
{
    typedef float Float4 __attribute__ ((vector_size (16)));
    typedef std::int32_t Int4 __attribute__ ((vector_size (16)));

    struct Vector
    {};
    struct Scalar
    {};

    inline Float4 load (Vector, const float* p) noexcept
    {
        Float4 v;
        std::memcpy (&v, p, sizeof (v));
        return v;
    }
    inline float load (Scalar, const float* p) noexcept { return *p; }
    inline void store (Vector, float* p, Float4 v) noexcept { std::memcpy (p, &v, sizeof (v)); }
    inline void store (Scalar, float* p, float v) noexcept { *p = v; }

    inline constexpr Float4 broadcast (float x) noexcept { return Float4 { x, x, x, x }; }

    /** c ? a : b, per lane. A comparison of floats gives a bool, of Float4 an Int4 mask. */
    inline float select (bool c, float a, float b) noexcept { return c ? a : b; }
    inline Float4 select (Int4 c, Float4 a, Float4 b) noexcept { return c ? a : b; }

    /** std::max and std::min, per lane, including which argument wins a tie or a NaN. */
    template <typename V>
    V maxOf (V a, V b) noexcept
    {
        return select (a < b, b, a);
    }
    template <typename V>
    V minOf (V a, V b) noexcept
    {
        return select (b < a, b, a);
    }
}
