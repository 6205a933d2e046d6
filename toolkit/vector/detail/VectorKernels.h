#pragma once

#include <cstdint>

/*  Kernels shared by the real and the complex vector sources, over 64-bit counts: the complex
    operations run them over the 2n floats of an interleaved array, a count that may exceed int. */
namespace toolkit_detail
{
    /** Float partials of 8 squares after a head of (n mod 8), added in order to a double total,
        rounded to float once. 0 for n <= 0. */
    float sumOfSquaresBlocked (const float* values, std::int64_t n) noexcept;

    /** values[i] = values[i] * factor. */
    void scaleBy (float* values, std::int64_t n, float factor) noexcept;
}
