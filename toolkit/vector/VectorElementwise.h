#pragma once

/*  Element-wise operations on plain float (and double) arrays: fill, copy, exchange, reverse,
    arithmetic with a scalar or a second array, elementary functions, clamping and gathers.

    Conventions: the first array is the destination and two-array operations update it in place
    (values[i] = values[i] op other[i]); n is a signed 32-bit count and a count of 0 or less
    touches nothing. Every element is computed by exactly the formula documented, so the 4-wide
    path and the scalar path give the same bits. Two-array operations whose ranges overlap run
    element by element in ascending index order (adding values - 1 to values forms a running sum).
    Nothing here allocates, locks or reports; any thread may call any function on its own arrays.
*/

/** values[i] = value. */
void vectorFill (float* values, float value, int n) noexcept;
void vectorFill (double* values, double value, int n) noexcept;

/** dst[i] = src[i]; the arrays must not overlap. A negative count copies nothing. */
void vectorCopy (float* dst, const float* src, int n) noexcept;
void vectorCopy (double* dst, const double* src, int n) noexcept;

/** Exchanges a[i] and b[i]. */
void vectorSwap (float* a, float* b, int n) noexcept;
void vectorSwap (double* a, double* b, int n) noexcept;

/** Reverses the n elements in place; the middle one of an odd count stays. */
void vectorReverse (float* values, int n) noexcept;
void vectorReverse (double* values, int n) noexcept;

/** values[i] = values[i] + value. */
void vectorAddScalar (float* values, float value, int n) noexcept;
void vectorAddScalar (double* values, double value, int n) noexcept;

/** values[i] = values[i] - value. */
void vectorSubtractScalar (float* values, float value, int n) noexcept;
void vectorSubtractScalar (double* values, double value, int n) noexcept;

/** values[i] = other[i] + values[i]. */
void vectorAdd (float* values, const float* other, int n) noexcept;
void vectorAdd (double* values, const double* other, int n) noexcept;

/** values[i] = values[i] - other[i]. */
void vectorSubtract (float* values, const float* other, int n) noexcept;
void vectorSubtract (double* values, const double* other, int n) noexcept;

/** values[i] = other[i] * values[i]. */
void vectorMultiply (float* values, const float* other, int n) noexcept;
void vectorMultiply (double* values, const double* other, int n) noexcept;

/** values[i] = other[i] * scale + values[i], the product rounded before the addition. */
void vectorAddScaled (float* values, const float* other, float scale, int n) noexcept;
void vectorAddScaled (double* values, const double* other, double scale, int n) noexcept;

/** values[i] = values[i] > other[i] ? values[i] : other[i] (a NaN on either side gives other[i]). */
void vectorElementMax (float* values, const float* other, int n) noexcept;
void vectorElementMax (double* values, const double* other, int n) noexcept;

/** values[i] = values[i] < other[i] ? values[i] : other[i] (a NaN on either side gives other[i]). */
void vectorElementMin (float* values, const float* other, int n) noexcept;
void vectorElementMin (double* values, const double* other, int n) noexcept;

/** Clamps to upper first, then to lower: lower wins when lower > upper, and NaN becomes upper
    (or lower when lower > upper). */
void vectorClip (float* values, int n, float upper, float lower) noexcept;
void vectorClip (double* values, int n, double upper, double lower) noexcept;

/** Elements with abs(v) <= threshold become +replacement (v >= 0, so both zeros) or
    -replacement; larger elements and NaN stay. */
void vectorReplaceSmall (float* values, float threshold, float replacement, int n) noexcept;
void vectorReplaceSmall (double* values, double threshold, double replacement, int n) noexcept;

/** Clears the sign bit (-0 becomes +0, a NaN keeps its payload). */
void vectorAbs (float* values, int n) noexcept;
void vectorAbs (double* values, int n) noexcept;

/** +1 or -1 by the sign bit: +0 gives +1, -0 gives -1, a NaN follows its sign bit. */
void vectorSign (float* values, int n) noexcept;
void vectorSign (double* values, int n) noexcept;

/** values[i] = 1 / values[i], an exact division (0 gives an infinity of the same sign). */
void vectorReciprocal (float* values, int n) noexcept;
void vectorReciprocal (double* values, int n) noexcept;

/** The standard library's square root, sine, cosine and exponential of each element. */
void vectorSqrt (float* values, int n) noexcept;
void vectorSqrt (double* values, int n) noexcept;
void vectorSin (float* values, int n) noexcept;
void vectorSin (double* values, int n) noexcept;
void vectorCos (float* values, int n) noexcept;
void vectorCos (double* values, int n) noexcept;
void vectorExp (float* values, int n) noexcept;
void vectorExp (double* values, int n) noexcept;

/** dst[i] = src[2i]: the real parts of an interleaved complex array. src holds 2n - 1 values or
    more; ascending order, so dst may be src itself. */
void vectorGatherEven (float* dst, const float* src, int n) noexcept;
void vectorGatherEven (double* dst, const double* src, int n) noexcept;

/** dst[i] = src[offset + i * stride], the index formed in 32-bit arithmetic; a negative stride
    walks backwards. */
void vectorGatherStrided (float* dst, const float* src, int n, int stride, int offset) noexcept;
void vectorGatherStrided (double* dst, const double* src, int n, int stride, int offset) noexcept;
