/*
 * Tests conversions between separate and interleaved complex arrays, between polar and Cartesian
 * form, and between number types, plus a strided scatter. A complex array of n elements is 2n
 * floats, with the real part at 2k and the imaginary part at 2k + 1. Several cases run the same
 * conversion into a separate array and in place, where the order of reads and writes decides the
 * result. Others target rounding, saturation and very small moduli, where a vector path and its
 * scalar tail could disagree.
 */
#include "toolkit/vector/VectorConversions.h"

#include "tests/toolkit/vector/VectorTestSupport.h"

#include <cfloat>

using namespace vector_test;

TEST (VectorConversions, GatherOddTakesImaginaryPartsEvenInPlace)
{
    for (int n : testLengths())
    {
        SCOPED_TRACE (n);
        const auto src = plainValues<float> (2 * n, 12u);
        std::vector<float> dst (static_cast<std::size_t> (n));
        vectorGatherOdd (dst.data(), src.data(), n);

        auto inPlace = src;
        // Output i is written at or before the place of its source, 2i + 1, so working upwards
        // does not destroy unread input: for n = 3, elements 1, 3, 5 move to 0, 1, 2. A wide step
        // must load its inputs before storing.
        vectorGatherOdd (inPlace.data(), inPlace.data(), n);

        for (int i = 0; i < n; ++i)
        {
            ASSERT_EQ (dst[static_cast<std::size_t> (i)], src[static_cast<std::size_t> (2 * i + 1)]);
            ASSERT_EQ (inPlace[static_cast<std::size_t> (i)], src[static_cast<std::size_t> (2 * i + 1)]);
        }
    }
}

TEST (VectorConversions, ComplexFromPartsIntoSeparateArraysAndInPlace)
{
    for (int n : testLengths())
    {
        SCOPED_TRACE (n);
        const auto re = plainValues<float> (n, 13u), im = plainValues<float> (n, 14u);
        // The last array starts at 9 so that the zeros expected from two null parts must really
        // have been written.
        std::vector<float> both (static_cast<std::size_t> (2 * n)), realOnly (both), imaginaryOnly (both),
            none (both.size(), 9.0f);
        complexFromParts (both.data(), re.data(), im.data(), n);
        // A null part stands for zeros; it does not mean that the part is left alone.
        complexFromParts (realOnly.data(), re.data(), nullptr, n);
        complexFromParts (imaginaryOnly.data(), nullptr, im.data(), n);
        complexFromParts (none.data(), nullptr, nullptr, n);

        // A real array with room for 2n floats becomes complex in place.
        auto inPlace = re;
        inPlace.resize (static_cast<std::size_t> (2 * n), -1.0f);
        // Here the output runs ahead of the input: pair k fills 2k and 2k + 1, while its real part
        // is read from k. Going upwards, pair 0 would put its imaginary part over the real part of
        // element 1 before that was read, so the function has to protect or consume the later
        // elements first.
        complexFromParts (inPlace.data(), inPlace.data(), im.data(), n);
        EXPECT_EQ (inPlace, both);

        for (int k = 0; k < n; ++k)
        {
            const auto r = re[static_cast<std::size_t> (k)], m = im[static_cast<std::size_t> (k)];
            const auto at = [k] (const std::vector<float>& v, int part) {
                return v[static_cast<std::size_t> (2 * k + part)];
            };
            ASSERT_TRUE (at (both, 0) == r && at (both, 1) == m);
            ASSERT_TRUE (at (realOnly, 0) == r && at (realOnly, 1) == 0.0f);
            ASSERT_TRUE (at (imaginaryOnly, 0) == 0.0f && at (imaginaryOnly, 1) == m);
            ASSERT_TRUE (at (none, 0) == 0.0f && at (none, 1) == 0.0f);
        }
    }
}

TEST (VectorConversions, PolarAndMagnitude)
{
    // A length of 37 is no multiple of 4, so a 4-wide loop would leave one element over.
    const int n = 37;
    const auto mag = plainValues<float> (n, 15u), phase = plainValues<float> (n, 16u);
    std::vector<float> z (static_cast<std::size_t> (2 * n));
    complexFromPolar (z.data(), mag.data(), phase.data(), n);

    for (int k = 0; k < n; ++k)
    {
        ASSERT_EQ (z[static_cast<std::size_t> (2 * k)],
                   mag[static_cast<std::size_t> (k)] * std::cos (phase[static_cast<std::size_t> (k)]));
        ASSERT_EQ (z[static_cast<std::size_t> (2 * k + 1)],
                   mag[static_cast<std::size_t> (k)] * std::sin (phase[static_cast<std::size_t> (k)]));
    }

    std::vector<float> values { 3, 4, 0, 0, -1e-30f, 0, 1, 1 };
    const std::vector<float> magnitudes { 10, 5, 2, 1 };
    // The pair (3, 4) has modulus 5 and is scaled by 10 / 5 to (6, 8). The zero pair has no
    // direction and stays zero whatever magnitude is asked for. The square of -1e-30 underflows to
    // 0 in float, so the floor alone keeps that quotient finite.
    complexSetMagnitude (values.data(), magnitudes.data(), 4);
    EXPECT_EQ (values[0], 6.0f);
    EXPECT_EQ (values[1], 8.0f);
    EXPECT_EQ (values[2], 0.0f);
    EXPECT_EQ (values[3], 0.0f);
    EXPECT_TRUE (std::isfinite (values[4])); // floored modulus: no division by (almost) zero
    EXPECT_FLOAT_EQ (std::hypot (values[6], values[7]), 1.0f);

    for (int length : testLengths())
    {
        auto data = awkwardValues<float> (2 * length, 20u + static_cast<unsigned> (length));
        const auto newMagnitudes = plainValues<float> (length, 21u);
        auto expected = data;

        for (int k = 0; k < length; ++k)
        {
            float& re = expected[static_cast<std::size_t> (2 * k)];
            float& im = expected[static_cast<std::size_t> (2 * k + 1)];
            const float power = re * re + im * im;
            // Written this way round, a NaN power fails the comparison and stays NaN instead of
            // being replaced by the floor.
            const float modulus = std::sqrt (power < FLT_MIN ? FLT_MIN : power);
            const float m = newMagnitudes[static_cast<std::size_t> (k)];
            // Multiplying before dividing matters for an exact match, since m / modulus computed
            // first would round differently.
            re = re * m / modulus;
            im = im * m / modulus;
        }

        complexSetMagnitude (data.data(), newMagnitudes.data(), length);
        ASSERT_TRUE (sameArrays (data.data(), expected.data(), 2 * length));
    }
}

TEST (VectorConversions, FloatToIntRoundsHalfAwayFromZeroAndSaturates)
{
    struct Case
    {
        float in;
        std::int32_t out;
    };
    // The expected results are those of adding half with the sign of the input in float, then
    // truncating. That is why 0.49999997 gives 1: its sum with 0.5 rounds up to 1.0. Inputs from
    // 2^31 upwards saturate, while 2147483520, the largest float below that, converts exactly. NaN
    // gives the smallest integer, which is spelled -2147483647 - 1 because 2147483648 does not fit
    // an int.
    const Case cases[] = {
        { 2.5f, 3 },
        { -2.5f, -3 },
        { 0.49999997f, 1 },
        { -0.49999997f, -1 },
        { 0.4f, 0 },
        { -0.0f, 0 },
        { 3e9f, 2147483647 },
        { -3e9f, -2147483647 - 1 },
        { 2147483520.0f, 2147483520 },
        { 2147483648.0f, 2147483647 },
        { -2147483648.0f, -2147483647 - 1 },
        { std::numeric_limits<float>::infinity(), 2147483647 },
        { -std::numeric_limits<float>::infinity(), -2147483647 - 1 },
        { std::numeric_limits<float>::quiet_NaN(), -2147483647 - 1 },
        { 1e-40f, 0 },
        { 8388607.5f, 8388608 },
        { -1.5f, -2 },
    };

    // Each case at every position of a 4-wide step and of the scalar tail.
    const int count = static_cast<int> (std::size (cases));

    for (int shift = 0; shift < 4; ++shift)
    {
        std::vector<float> in;
        std::vector<std::int32_t> expected;

        // The list starts at case number shift and wraps round, so each case moves through the
        // four lanes. The 17 cases plus shift give lengths 17 to 20, hence tails of 1, 2, 3 and 0
        // elements.
        for (int i = 0; i < count + shift; ++i)
        {
            in.push_back (cases[(i + shift) % count].in);
            expected.push_back (cases[(i + shift) % count].out);
        }

        std::vector<std::int32_t> out (in.size());
        vectorFloatToInt (out.data(), in.data(), static_cast<int> (in.size()));
        EXPECT_EQ (out, expected);
    }
}

TEST (VectorConversions, WideningNarrowingAndIntegersAreExactOrNearest)
{
    // These values each stress the narrowing: 0.1 has no exact form, -1e300 exceeds the float
    // range, 1e-300 underflows to zero, 16777217 is 2^24 + 1 and needs one bit too many, and -0.0
    // has a sign to keep.
    const std::vector<double> wide { 0.1, -1e300, 1e-300, 16777217.0, -0.0, 2.5 };
    std::vector<float> narrow (wide.size());
    vectorDoubleToFloat (narrow.data(), wide.data(), static_cast<int> (wide.size()));

    for (std::size_t i = 0; i < wide.size(); ++i)
        EXPECT_TRUE (sameValue (narrow[i], static_cast<float> (wide[i])));

    std::vector<double> back (narrow.size());
    vectorFloatToDouble (back.data(), narrow.data(), static_cast<int> (narrow.size()));

    for (std::size_t i = 0; i < narrow.size(); ++i)
        EXPECT_TRUE (sameValue (back[i], static_cast<double> (narrow[i])));

    const std::vector<std::int32_t> integers { 0, -1, 16777217, 2147483647, -2147483647 - 1 };
    std::vector<float> converted (integers.size());
    // Floats carry 24 significant bits, so 16777217 goes to 16777216 and 2147483647 to 2^31, the
    // nearest values.
    vectorIntToFloat (converted.data(), integers.data(), 5);
    EXPECT_EQ (converted, (std::vector<float> { 0.0f, -1.0f, 16777216.0f, 2147483648.0f, -2147483648.0f }));
}

TEST (VectorConversions, ScatterStridedInvertsGatherAndLastWriteWins)
{
    const std::vector<float> src { 1, 2, 3 };
    std::vector<float> dst (8, 0.0f);
    // The last two arguments are the step and the starting index: 1, 2, 3 land at 6, 4 and 2. A
    // negative step therefore needs a start high enough for the final write to stay inside the
    // array.
    vectorScatterStrided (dst.data(), src.data(), 3, -2, 6);
    EXPECT_EQ (dst, (std::vector<float> { 0, 0, 3, 0, 2, 0, 1, 0 }));

    std::vector<float> same (4, 0.0f);
    // With step 0 all three writes hit index 1. The 3 remains only if they happen in source order,
    // so a scatter must not reorder them.
    vectorScatterStrided (same.data(), src.data(), 3, 0, 1);
    EXPECT_EQ (same, (std::vector<float> { 0, 3, 0, 0 }));
}

TEST (VectorConversions, CountsOfZeroOrLessTouchNothing)
{
    // Both zero and a negative count must return before any access, for inputs and outputs alike.
    for (int n : { 0, -2 })
    {
        Guarded<float> f (0, 0);
        Guarded<double> d (0, 0);
        Guarded<std::int32_t> i (0, 0);
        vectorGatherOdd (f.data(), f.data(), n);
        complexFromParts (f.data(), f.data(), nullptr, n);
        complexFromPolar (f.data(), f.data(), f.data(), n);
        complexSetMagnitude (f.data(), f.data(), n);
        vectorFloatToDouble (d.data(), f.data(), n);
        vectorDoubleToFloat (f.data(), d.data(), n);
        vectorFloatToInt (i.data(), f.data(), n);
        vectorIntToFloat (f.data(), i.data(), n);
        vectorScatterStrided (f.data(), f.data(), n, 1, 0);
        EXPECT_TRUE (f.untouchedOutside() && d.untouchedOutside() && i.untouchedOutside());
    }
}
