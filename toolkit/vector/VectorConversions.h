#pragma once

#include <cstdint>

/*  Moves between layouts and element types: imaginary parts out of an interleaved complex array,
    complex arrays from parts or from polar form, forcing complex magnitudes, float / double /
    32-bit integer conversions, and a dense array written into a strided one.

    n is the element count of the dense side; a count of 0 or less touches nothing. Nothing
    allocates, keeps state or reports; any thread may call these on its own arrays.
*/

/** dst[i] = src[2i + 1] (the imaginary parts), strictly ascending, so dst may be src itself. */
void vectorGatherOdd (float* dst, const float* src, int n) noexcept;

/** dst[k] = (re[k], im[k]) with an absent (null) part read as 0, written from the last value to
    the first: dst may be re itself (a real array with room for 2n floats becomes complex in
    place), but not im. With both parts absent dst becomes zeros. */
void complexFromParts (float* dst, const float* re, const float* im, int n) noexcept;

/** dst[k] = (mag[k] * cos (phase[k]), mag[k] * sin (phase[k])) in single precision. */
void complexFromPolar (float* dst, const float* mag, const float* phase, int n) noexcept;

/** z[k] = z[k] * mag[k] / sqrt (max (re^2 + im^2, FLT_MIN)): the phase stays, the modulus becomes
    mag[k]; (0, 0) stays (0, 0). */
void complexSetMagnitude (float* z, const float* mag, int n) noexcept;

/** Exact widening. */
void vectorFloatToDouble (double* dst, const float* src, int n) noexcept;

/** Rounding to the nearest float. */
void vectorDoubleToFloat (float* dst, const double* src, int n) noexcept;

/** Rounds half away from zero (v + 0.5 or v - 0.5 in float, truncated). Above 2147483520 (the
    largest float below 2^31) gives 2147483647; below -2^31, and NaN, give -2147483648. */
void vectorFloatToInt (std::int32_t* dst, const float* src, int n) noexcept;

/** Rounding to the nearest float. */
void vectorIntToFloat (float* dst, const std::int32_t* src, int n) noexcept;

/** dst[offset + i * stride] = src[i] for i ascending (the index in wrapping 32-bit arithmetic):
    the inverse of vectorGatherStrided. With stride 0 the last element wins. */
void vectorScatterStrided (float* dst, const float* src, int n, int stride, int offset) noexcept;
