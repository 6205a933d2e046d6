/*
 * Checks in-place array operations bit for bit against scalar formulas. Two tables pair an
 * operation with a one-element formula, and template checkers walk them over many lengths and
 * start offsets, for float and double, comparing the buffer with what the formula gives for the
 * original inputs. Another checker runs the two-array table on overlapping ranges, where the
 * result depends on the order of reads and writes. The remaining tests state by hand what happens
 * with NaN, signed zeros, reversing, copying and gathering, and counts of zero or less.
 */
#include "toolkit/vector/VectorElementwise.h"

#include "tests/toolkit/vector/VectorTestSupport.h"

#include <functional>

using namespace vector_test;

namespace
{
    // One row of the table: apply overwrites the first array over n elements, while reference
    // computes a single element from the two values held before the write. std::function lets a
    // row capture state, as vectorAddScaled does with its scale.
    template <typename T>
    struct TwoArrayCase
    {
        const char* name;
        std::function<void (T*, const T*, int)> apply;
        std::function<T (T, T)> reference; // values[i] = reference (values[i], other[i])
    };

    // The max and min formulas return o whenever the comparison is false. For v = +0 and o = -0
    // the maximum is therefore -0, a difference the bit comparison notices although the two zeros
    // compare equal.
    template <typename T>
    std::vector<TwoArrayCase<T>> twoArrayCases()
    {
        const T scale = T (-0.37);
        return {
            { "vectorAdd", [] (T* v, const T* o, int n) { vectorAdd (v, o, n); }, [] (T v, T o) { return o + v; } },
            { "vectorSubtract",
              [] (T* v, const T* o, int n) { vectorSubtract (v, o, n); },
              [] (T v, T o) { return v - o; } },
            { "vectorMultiply",
              [] (T* v, const T* o, int n) { vectorMultiply (v, o, n); },
              [] (T v, T o) { return o * v; } },
            { "vectorAddScaled",
              [scale] (T* v, const T* o, int n) { vectorAddScaled (v, o, scale, n); },
              [scale] (T v, T o) {
                  // The formula is two operations, a product rounded to T and then a rounded sum.
                  // One fused multiply-add rounds only once and can differ in the last bit, which
                  // would fail the comparison.
                  const T p = o * scale;
                  return p + v;
              } },
            { "vectorElementMax",
              [] (T* v, const T* o, int n) { vectorElementMax (v, o, n); },
              [] (T v, T o) { return v > o ? v : o; } },
            { "vectorElementMin",
              [] (T* v, const T* o, int n) { vectorElementMin (v, o, n); },
              [] (T v, T o) { return v < o ? v : o; } },
        };
    }

    template <typename T>
    struct OneArrayCase
    {
        const char* name;
        std::function<void (T*, int)> apply;
        std::function<T (T)> reference;
    };

    template <typename T>
    T signOf (T v)
    {
        // The sign bit is read instead of comparing with zero, so -0 gives -1 and a NaN gives the
        // sign it carries.
        return std::signbit (v) ? T (-1) : T (1);
    }

    // In the crossed clip the upper limit 0 lies below the lower limit 2. The upper limit is
    // applied first and the lower one last, so every input, NaN included, ends at 2. In
    // vectorReplaceSmall the test v >= 0 holds for -0 too, so both zeros become +1e-6.
    template <typename T>
    std::vector<OneArrayCase<T>> oneArrayCases()
    {
        return {
            { "vectorAddScalar",
              [] (T* v, int n) { vectorAddScalar (v, T (0.75), n); },
              [] (T v) { return v + T (0.75); } },
            { "vectorSubtractScalar",
              [] (T* v, int n) { vectorSubtractScalar (v, T (0.75), n); },
              [] (T v) { return v - T (0.75); } },
            { "vectorClip",
              [] (T* v, int n) { vectorClip (v, n, T (0.5), T (-0.25)); },
              [] (T v) {
                  // Upper limit first, then lower: -3 passes the first step and becomes -0.25 in
                  // the second. NaN fails the first comparison, becomes 0.5 and stays there.
                  const T c = v < T (0.5) ? v : T (0.5);
                  return c > T (-0.25) ? c : T (-0.25);
              } },
            { "vectorClip crossed", [] (T* v, int n) { vectorClip (v, n, T (0), T (2)); }, [] (T) { return T (2); } },
            { "vectorReplaceSmall",
              [] (T* v, int n) { vectorReplaceSmall (v, T (0.001), T (1e-6), n); },
              [] (T v) { return std::fabs (v) <= T (0.001) ? (v >= T (0) ? T (1e-6) : T (-1e-6)) : v; } },
            { "vectorAbs", [] (T* v, int n) { vectorAbs (v, n); }, [] (T v) { return std::fabs (v); } },
            { "vectorSign", [] (T* v, int n) { vectorSign (v, n); }, [] (T v) { return signOf (v); } },
            { "vectorReciprocal", [] (T* v, int n) { vectorReciprocal (v, n); }, [] (T v) { return T (1) / v; } },
            { "vectorSqrt", [] (T* v, int n) { vectorSqrt (v, n); }, [] (T v) { return std::sqrt (v); } },
            { "vectorSin", [] (T* v, int n) { vectorSin (v, n); }, [] (T v) { return std::sin (v); } },
            { "vectorCos", [] (T* v, int n) { vectorCos (v, n); }, [] (T v) { return std::cos (v); } },
            { "vectorExp", [] (T* v, int n) { vectorExp (v, n); }, [] (T v) { return std::exp (v); } },
        };
    }

    template <typename T>
    void checkTwoArrayOperations()
    {
        for (const auto& op : twoArrayCases<T>())
        {
            for (int n : testLengths())
            {
                for (int offset : offsets)
                {
                    SCOPED_TRACE (std::string (op.name) + ", " + caseName (n, offset));
                    // The seeds depend on n alone, so a failure repeats exactly, and every
                    // operation and offset sees the same inputs for a given length.
                    const auto a = awkwardValues<T> (n, 11u + static_cast<unsigned> (n));
                    const auto b = awkwardValues<T> (n, 23u + static_cast<unsigned> (n));

                    // The second array takes the mirrored offset (0 with 3, 1 with 2 and so on),
                    // so the two arrays never start at the same offset within their buffers.
                    Guarded<T> values (n, offset), other (n, 3 - offset);
                    // The copy only gives the vector its size; the loop below replaces each
                    // element.
                    std::vector<T> expected (a);

                    for (int i = 0; i < n; ++i)
                    {
                        values[i] = a[static_cast<std::size_t> (i)];
                        other[i] = b[static_cast<std::size_t> (i)];
                        // The reference reads a and b, not the guarded buffers, so the in-place
                        // writes of apply cannot reach the expected values.
                        expected[static_cast<std::size_t> (i)] =
                            op.reference (a[static_cast<std::size_t> (i)], b[static_cast<std::size_t> (i)]);
                    }

                    op.apply (values.data(), other.data(), n);
                    EXPECT_TRUE (sameArrays (values.data(), expected.data(), n));
                    // The second array is input only and must come back with the same bits.
                    EXPECT_TRUE (sameArrays (other.data(), b.data(), n));
                    EXPECT_TRUE (values.untouchedOutside());
                }
            }
        }
    }

    /** Overlapping ranges run as the ascending loop: the reference below is that loop over the
        same aliased pointers. */
    template <typename T>
    void checkOverlappingTwoArrayOperations()
    {
        for (const auto& op : twoArrayCases<T>())
        {
            for (int n : { 1, 7, 8, 9, 16, 33, 1000 })
            {
                for (int shift : { -3, -1, 0, 1, 4, 8 })
                {
                    SCOPED_TRACE (std::string (op.name) + ", n = " + std::to_string (n)
                                  + ", shift = " + std::to_string (shift));
                    // Eight spare elements lie on each side of the n used ones. Shift -3 starts
                    // reading at index 5, and shift 8 reads up to index n + 15, the last element.
                    // Plain values keep NaN and infinities from spreading through chained results.
                    const auto data = plainValues<T> (n + 16, 5u + static_cast<unsigned> (n));
                    auto actual = data, expected = data;

                    T* values = actual.data() + 8;
                    // With a negative shift the loop reads elements it has already overwritten, so
                    // an operation that loads a group before storing it would give other results.
                    // With a positive shift it reads elements not yet written.
                    op.apply (values, values + shift, n);

                    T* ref = expected.data() + 8;
                    const T* refOther = ref + shift;

                    // The direction matters: at shift -1 each step takes the result of the step
                    // before it.
                    for (int i = 0; i < n; ++i)
                        ref[i] = op.reference (ref[i], refOther[i]);

                    // All n + 16 elements are compared, so a write into the spare margins shows up
                    // as well.
                    EXPECT_TRUE (sameArrays (actual.data(), expected.data(), n + 16));
                }
            }
        }
    }

    template <typename T>
    void checkOneArrayOperations()
    {
        for (const auto& op : oneArrayCases<T>())
        {
            for (int n : testLengths())
            {
                for (int offset : offsets)
                {
                    SCOPED_TRACE (std::string (op.name) + ", " + caseName (n, offset));
                    // The inputs include negative numbers and infinities, for which the square
                    // root or the sine is NaN. The comparison accepts any NaN there, whatever its
                    // sign or payload.
                    const auto a = awkwardValues<T> (n, 31u + static_cast<unsigned> (n));
                    Guarded<T> values (n, offset);
                    std::vector<T> expected (a);

                    for (int i = 0; i < n; ++i)
                    {
                        values[i] = a[static_cast<std::size_t> (i)];
                        expected[static_cast<std::size_t> (i)] = op.reference (a[static_cast<std::size_t> (i)]);
                    }

                    op.apply (values.data(), n);
                    EXPECT_TRUE (sameArrays (values.data(), expected.data(), n));
                    EXPECT_TRUE (values.untouchedOutside());
                }
            }
        }
    }
}

TEST (VectorElementwise, TwoArrayOperationsMatchThePlainLoopsBitForBit)
{
    checkTwoArrayOperations<float>();
    checkTwoArrayOperations<double>();
}

TEST (VectorElementwise, OverlappingRangesBehaveAsTheAscendingLoop)
{
    checkOverlappingTwoArrayOperations<float>();
    checkOverlappingTwoArrayOperations<double>();
}

TEST (VectorElementwise, OneArrayOperationsMatchThePlainLoopsBitForBit)
{
    checkOneArrayOperations<float>();
    checkOneArrayOperations<double>();
}

TEST (VectorElementwise, AddingTheArrayOneAheadSumsNeighboursAndOneBehindFormsARunningSum)
{
    // Eleven sums over twelve elements: the first is 1 + 2 = 3, the eleventh is 11 + 0 = 11, and
    // the final 0 is only read. Each element is read as a neighbour before it is overwritten.
    std::vector<float> ahead { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0 };
    vectorAdd (ahead.data(), ahead.data() + 1, 11);
    EXPECT_EQ (ahead, (std::vector<float> { 3, 5, 7, 9, 11, 13, 15, 17, 19, 21, 11, 0 }));

    // Each sum uses the one just stored: 1 + 1 = 2, then 1 + 2 = 3, up to 12. Reading the old
    // values instead would leave 2 everywhere after the first element.
    std::vector<float> behind (12, 1.0f);
    vectorAdd (behind.data() + 1, behind.data(), 11);

    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (behind[static_cast<std::size_t> (i)], float (i + 1));
}

TEST (VectorElementwise, EdgeValuesOfClampingSignAndReplacement)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // The upper limit comes before the lower one in the call, and NaN ends at the upper limit.
    std::vector<float> clip { 3.0f, -3.0f, nan, 0.5f };
    vectorClip (clip.data(), 4, 1.0f, -1.0f);
    EXPECT_EQ (clip, (std::vector<float> { 1.0f, -1.0f, 1.0f, 0.5f }));

    // The threshold itself counts as small, so 0.5 is replaced. NaN fails the comparison and is
    // kept, and -0 takes the positive replacement.
    std::vector<float> small { 0.25f, -0.25f, -0.0f, 0.75f, 0.5f, nan };
    vectorReplaceSmall (small.data(), 0.5f, 0.001f, 6);
    EXPECT_EQ (small[0], 0.001f);
    EXPECT_EQ (small[1], -0.001f);
    EXPECT_EQ (small[2], 0.001f);
    EXPECT_EQ (small[3], 0.75f);
    EXPECT_EQ (small[4], 0.001f);
    EXPECT_TRUE (std::isnan (small[5]));

    std::vector<float> sign { -0.0f, 0.0f, -nan, nan, -5.0f };
    vectorSign (sign.data(), 5);
    EXPECT_EQ (sign, (std::vector<float> { -1.0f, 1.0f, -1.0f, 1.0f, -1.0f }));

    std::vector<float> absolute { -0.0f, -2.0f };
    vectorAbs (absolute.data(), 2);
    // -0 equals +0 in a comparison, so only the sign bit shows that it was cleared.
    EXPECT_FALSE (std::signbit (absolute[0]));
    EXPECT_EQ (absolute[1], 2.0f);

    std::vector<float> reciprocal { 0.0f, -0.0f, 4.0f };
    vectorReciprocal (reciprocal.data(), 3);
    EXPECT_EQ (reciprocal[0], std::numeric_limits<float>::infinity());
    EXPECT_EQ (reciprocal[1], -std::numeric_limits<float>::infinity());
    EXPECT_EQ (reciprocal[2], 0.25f);

    // NaN on either side of the element-wise extremes gives the second operand.
    std::vector<float> a { nan, 1.0f, 0.0f }, b { 2.0f, nan, -0.0f };
    auto maxima = a, minima = a;
    vectorElementMax (maxima.data(), b.data(), 3);
    vectorElementMin (minima.data(), b.data(), 3);
    EXPECT_EQ (maxima[0], 2.0f);
    EXPECT_TRUE (std::isnan (maxima[1]));
    // Equal zeros also give the second operand, here -0.
    EXPECT_TRUE (std::signbit (maxima[2]));
    EXPECT_EQ (minima[0], 2.0f);
    EXPECT_TRUE (std::isnan (minima[1]));
}

TEST (VectorElementwise, LayoutOperations)
{
    for (int n : testLengths())
    {
        SCOPED_TRACE (n);
        // Plain values hold no NaN, which the vector comparisons below rely on, since NaN is
        // unequal to itself.
        const auto a = plainValues<float> (n, 3u), b = plainValues<float> (n, 4u);

        auto reversed = a;
        vectorReverse (reversed.data(), n);
        EXPECT_TRUE (std::equal (reversed.begin(), reversed.end(), a.rbegin()));

        auto x = a, y = b;
        vectorSwap (x.data(), y.data(), n);
        EXPECT_EQ (x, b);
        EXPECT_EQ (y, a);

        std::vector<float> copy (static_cast<std::size_t> (n), 0.0f);
        vectorCopy (copy.data(), a.data(), n);
        EXPECT_EQ (copy, a);

        vectorFill (copy.data(), 0.5f, n);
        EXPECT_EQ (copy, std::vector<float> (static_cast<std::size_t> (n), 0.5f));
    }

    std::vector<float> five { 1, 2, 3, 4, 5 };
    vectorReverse (five.data(), 5);
    EXPECT_EQ (five, (std::vector<float> { 5, 4, 3, 2, 1 }));
}

TEST (VectorElementwise, GathersPickEvenAndStridedElementsEvenInPlace)
{
    for (int n : testLengths())
    {
        SCOPED_TRACE (n);
        const auto src = plainValues<float> (2 * n + 1, 8u);

        // src holds exactly 2n - 1 floats: nothing past them may be read.
        std::vector<float> exact (src.begin(), src.begin() + std::max (0, 2 * n - 1));
        std::vector<float> dst (static_cast<std::size_t> (n));
        vectorGatherEven (dst.data(), exact.data(), n);

        for (int i = 0; i < n; ++i)
            ASSERT_EQ (dst[static_cast<std::size_t> (i)], src[static_cast<std::size_t> (2 * i)]);

        auto inPlace = src;
        // Working upwards in place is sound because element i is written after reading 2i, and
        // later steps read only from 2i + 2 on.
        vectorGatherEven (inPlace.data(), inPlace.data(), n);

        for (int i = 0; i < n; ++i)
            ASSERT_EQ (inPlace[static_cast<std::size_t> (i)], src[static_cast<std::size_t> (2 * i)]);
    }

    const std::vector<float> src { 0, 1, 2, 3, 4, 5, 6, 7 };
    std::vector<float> dst (3);
    // The stride is -2 and the start index 6, so the elements read are 6, 4 and 2. The start is an
    // index into src, not a pointer already moved.
    vectorGatherStrided (dst.data(), src.data(), 3, -2, 6);
    EXPECT_EQ (dst, (std::vector<float> { 6, 4, 2 }));
}

TEST (VectorElementwise, CountsOfZeroOrLessTouchNothing)
{
    for (int n : { 0, -1, -100 })
    {
        // The buffers are sized for zero elements, not for n, which may be negative. With a count
        // of 0 the whole storage counts as outside, so a stray 1.0f from the fill shows wherever
        // it lands in it.
        Guarded<float> values (0, 0), other (0, 0);
        vectorFill (values.data(), 1.0f, n);
        vectorCopy (values.data(), other.data(), n);
        vectorSwap (values.data(), other.data(), n);
        vectorReverse (values.data(), n);
        vectorAdd (values.data(), other.data(), n);
        vectorAddScaled (values.data(), other.data(), 2.0f, n);
        vectorClip (values.data(), n, 0.0f, 0.0f);
        vectorSqrt (values.data(), n);
        vectorGatherEven (values.data(), other.data(), n);
        vectorGatherStrided (values.data(), other.data(), n, 1, 0);
        EXPECT_TRUE (values.untouchedOutside());
        EXPECT_TRUE (other.untouchedOutside());
    }
}
