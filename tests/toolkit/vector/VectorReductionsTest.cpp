/*
 * Checks sums, norms, normalising and index searches over arrays. Because float addition depends
 * on grouping, the expected sums are rebuilt by a scalar helper that follows the same block order,
 * and results are compared by bits. The norm, mean square and scale factor are then derived from
 * that one sum of squares. Searches are compared with a plain ascending scan, on a small table and
 * on data full of ties. Other tests fix the results for empty, zero, tiny and NaN input.
 */
#include "toolkit/vector/VectorReductions.h"

#include "tests/toolkit/vector/VectorTestSupport.h"

#include <cfloat>

using namespace vector_test;

namespace
{
    /** The defining order, written out: a partial of the element type per block (the head of
        n mod block first), each added to a double total, rounded once. */
    template <typename T, typename Term>
    T referenceBlockedSum (int n, int block, Term term)
    {
        // A negative n would give a negative remainder below, so it is answered here along with
        // zero.
        if (n <= 0)
            return T (0);

        // For n = 19 and block = 16 the head is elements 0 to 2 and one full block covers 3 to 18.
        // Since n - head is a multiple of block, the loop over blocks ends exactly at n and no
        // tail remains.
        const int head = n % block;
        T partial = 0;

        for (int i = 0; i < head; ++i)
            partial += term (i);

        double total = partial;

        for (int start = head; start < n; start += block)
        {
            // Each block starts again from zero, so rounding in T builds up over at most block
            // terms before the partial joins the double total.
            T blockPartial = 0;

            for (int i = start; i < start + block; ++i)
                blockPartial += term (i);

            total += blockPartial;
        }

        return static_cast<T> (total);
    }

    template <typename T>
    void checkBlockedSums()
    {
        for (int n : testLengths())
        {
            for (int offset : offsets)
            {
                SCOPED_TRACE (caseName (n, offset));
                // Extra elements at the front let x and y start at the offset and still have n
                // values behind them.
                const auto a = plainValues<T> (n + offset, 101u + static_cast<unsigned> (n));
                const auto b = plainValues<T> (n + offset, 202u + static_cast<unsigned> (n));
                const T* x = a.data() + offset;
                const T* y = b.data() + offset;

                const T sum = referenceBlockedSum<T> (n, 16, [x] (int i) { return x[i]; });
                // Squares use blocks of 8, the other two sums 16. For n = 17 that groups the terms
                // as 1 + 8 + 8 instead of 1 + 16, which can round differently, so the block size
                // is part of the expected result.
                const T squares = referenceBlockedSum<T> (n, 8, [x] (int i) { return x[i] * x[i]; });
                const T dot = referenceBlockedSum<T> (n, 16, [x, y] (int i) { return x[i] * y[i]; });

                // The distance has no blocks: it is a single running total in T, added in
                // ascending order.
                T distance = 0;

                for (int i = 0; i < n; ++i)
                {
                    const T d = x[i] - y[i];
                    distance += d * d;
                }

                EXPECT_TRUE (sameValue (vectorSum (x, n), sum));
                EXPECT_TRUE (sameValue (vectorSumOfSquares (x, n), squares));
                EXPECT_TRUE (sameValue (vectorDot (x, y, n), dot));
                EXPECT_TRUE (sameValue (vectorSquaredDistance (x, y, n), distance));
                // The root is taken of the sum already rounded to T, not of the double total.
                EXPECT_TRUE (sameValue (vectorNorm (x, n), std::sqrt (squares)));

                // An empty array would divide by zero here. Its results are set apart in the tests
                // below: NaN for the mean square and a factor of 1 for normalising.
                if (n > 0)
                {
                    EXPECT_TRUE (sameValue (vectorMeanSquare (x, n), squares / static_cast<T> (n)));
                    EXPECT_TRUE (sameValue (vectorRms (x, n), std::sqrt (squares / static_cast<T> (n))));

                    // Normalising works in place, so it gets a copy and x keeps the inputs for the
                    // comparison.
                    auto normalized = std::vector<T> (x, x + n);
                    const T factor = vectorNormalize (normalized.data(), n);
                    // Elements are multiplied by the rounded reciprocal of the norm. Dividing by
                    // the norm instead can differ in the last bit.
                    const T expectedFactor = T (1) / std::sqrt (squares);
                    EXPECT_TRUE (sameValue (factor, expectedFactor));

                    for (int i = 0; i < n; ++i)
                        ASSERT_TRUE (sameValue (normalized[static_cast<std::size_t> (i)], x[i] * expectedFactor));
                }
            }
        }
    }

    /** The searches as the single ascending scan they are defined to equal. */
    template <typename Better>
    int referenceScan (const std::vector<float>& v, Better better)
    {
        // Only a strictly better value replaces the best, so the first of several equals wins. A
        // comparison with NaN is false: a later NaN is passed over, while a NaN at index 0 is
        // never replaced and the result stays 0.
        int best = 0;

        for (int i = 1; i < static_cast<int> (v.size()); ++i)
            if (better (v[static_cast<std::size_t> (i)], v[static_cast<std::size_t> (best)]))
                best = i;

        return best;
    }
}

TEST (VectorReductions, BlockedSumsMatchTheirDefiningOrderBitForBit)
{
    checkBlockedSums<float>();
    checkBlockedSums<double>();
}

TEST (VectorReductions, BlockedSumsAreFarMoreAccurateThanOneFloatAccumulator)
{
    // A million values near 1: a single float accumulator loses several digits, the blocked
    // double total does not.
    const int n = 1 << 20;
    std::vector<float> values (static_cast<std::size_t> (n));
    long double exact = 0;

    for (int i = 0; i < n; ++i)
    {
        values[static_cast<std::size_t> (i)] = 1.0f + static_cast<float> (i % 1000) * 1e-4f;
        // The float already stored is added, so the check measures the error of summing and not
        // that of forming the values.
        exact += values[static_cast<std::size_t> (i)];
    }

    // The total is about 1.1 million, which makes the tolerance about 1.1, while neighbouring
    // floats of that size lie 0.125 apart.
    EXPECT_NEAR (vectorSum (values.data(), n), static_cast<double> (exact), static_cast<double> (exact) * 1e-6);
}

TEST (VectorReductions, KnownValues)
{
    // Seventeen is one head element plus one full block of 16, so both parts of the sum are used.
    const std::vector<float> seventeenOnes (17, 1.0f);
    EXPECT_EQ (vectorSum (seventeenOnes.data(), 17), 17.0f);

    const std::vector<float> alternating { 1, -1, 1, -1 };
    EXPECT_EQ (vectorRms (alternating.data(), 4), 1.0f);
    // The means of no elements are NaN, unlike the plain sums, which are 0.
    EXPECT_TRUE (std::isnan (vectorMeanSquare (alternating.data(), 0)));
    EXPECT_TRUE (std::isnan (vectorRms (alternating.data(), 0)));

    std::vector<float> threeFour { 3, 4 };
    // The norm of 3 and 4 is 5, and the returned value is the factor applied, 1 / 5.
    EXPECT_FLOAT_EQ (vectorNormalize (threeFour.data(), 2), 0.2f);
    EXPECT_FLOAT_EQ (threeFour[0], 0.6f);
    EXPECT_FLOAT_EQ (threeFour[1], 0.8f);

    // A zero norm has no finite reciprocal. For the tiny values the square, 1e-60, is below the
    // smallest positive float and becomes zero. In both cases the array stays as it was and the
    // factor is 1.
    std::vector<float> zeros (5, 0.0f), tiny (3, 1e-30f);
    EXPECT_EQ (vectorNormalize (zeros.data(), 5), 1.0f);
    EXPECT_EQ (zeros, std::vector<float> (5, 0.0f));
    EXPECT_EQ (vectorNormalize (tiny.data(), 3), 1.0f); // norm below FLT_MIN: unchanged
    EXPECT_EQ (tiny, std::vector<float> (3, 1e-30f));

    std::vector<float> withNan { 1.0f, std::numeric_limits<float>::quiet_NaN() };
    // A NaN norm also means no scaling, so the 1 beside the NaN survives.
    EXPECT_EQ (vectorNormalize (withNan.data(), 2), 1.0f);
    EXPECT_EQ (withNan[0], 1.0f);
}

TEST (VectorReductions, CountsOfZeroOrLessReadNothing)
{
    for (int n : { 0, -1, -7 })
    {
        // A null pointer makes a read likely to crash the test, not pass unnoticed. The cast names
        // the element type, which a bare nullptr does not carry.
        EXPECT_EQ (vectorSum (static_cast<const float*> (nullptr), n), 0.0f);
        EXPECT_EQ (vectorSumOfSquares (static_cast<const float*> (nullptr), n), 0.0f);
        EXPECT_EQ (vectorNorm (static_cast<const float*> (nullptr), n), 0.0f);
        EXPECT_EQ (vectorDot (static_cast<const float*> (nullptr), static_cast<const float*> (nullptr), n), 0.0f);
        EXPECT_EQ (vectorSquaredDistance (static_cast<const float*> (nullptr), static_cast<const float*> (nullptr), n),
                   0.0f);
        EXPECT_EQ (vectorNormalize (static_cast<float*> (nullptr), n), 1.0f);
        EXPECT_EQ (vectorArgMax (static_cast<const float*> (nullptr), n), 0);
        EXPECT_EQ (vectorArgNearest (static_cast<const float*> (nullptr), 0.0f, n), 0);
    }
}

TEST (VectorReductions, SearchesKeepTheFirstBestAndNeverPickNaN)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    // The four indices are the expected answers; x matters only to farthest and nearest. In the
    // row 1, NaN, 9, NaN, -9 with x = 2 the distances are 1, 7 and 11, so nearest is 0 and
    // farthest is 4. In the row that begins with NaN all four answers are 0.
    struct Case
    {
        std::vector<float> values;
        float x;
        int argMax, argMin, farthest, nearest;
    };
    // clang-format off
    const Case cases[] = {
        { { 1, 3, 3, 2 }, 0.0f, 1, 0, 1, 0 },
        { { 2, 0, 5, 0 }, 0.0f, 2, 1, 2, 1 },
        { { 0, -4, 4 }, 0.0f, 2, 1, 1, 0 },
        { { 5, 1, 1 }, 0.0f, 0, 1, 0, 1 },
        { { nan, 7, -7 }, 0.0f, 0, 0, 0, 0 },
        { { 1, nan, 9, nan, -9 }, 2.0f, 2, 4, 4, 0 },
        { { 4 }, 0.0f, 0, 0, 0, 0 },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        const int n = static_cast<int> (c.values.size());
        EXPECT_EQ (vectorArgMax (c.values.data(), n), c.argMax);
        EXPECT_EQ (vectorArgMin (c.values.data(), n), c.argMin);
        EXPECT_EQ (vectorArgFarthest (c.values.data(), c.x, n), c.farthest);
        EXPECT_EQ (vectorArgNearest (c.values.data(), c.x, n), c.nearest);
    }

    for (int n : testLengths())
    {
        if (n < 2)
            continue;

        // Few distinct values, so ties are everywhere.
        auto values = awkwardValues<float> (n, 77u + static_cast<unsigned> (n));

        // The remainder lies between -5 and 5 and is rounded to a whole number, so at most eleven
        // different numbers remain. Infinities become NaN, because fmod of an infinity is NaN.
        for (auto& v : values)
            if (! std::isnan (v))
                v = std::round (std::fmod (v * 1e6f, 5.0f));

        // With x = 1, values on either side tie in distance, such as 0 and 2, which tests the
        // first-wins rule beyond equal values.
        const float x = 1.0f;
        EXPECT_EQ (vectorArgMax (values.data(), n), referenceScan (values, [] (float v, float b) { return v > b; }));
        EXPECT_EQ (vectorArgMin (values.data(), n), referenceScan (values, [] (float v, float b) { return v < b; }));
        EXPECT_EQ (vectorArgFarthest (values.data(), x, n),
                   referenceScan (values, [x] (float v, float b) { return std::fabs (v - x) > std::fabs (b - x); }));
        EXPECT_EQ (vectorArgNearest (values.data(), x, n),
                   referenceScan (values, [x] (float v, float b) { return std::fabs (v - x) < std::fabs (b - x); }));
    }
}
