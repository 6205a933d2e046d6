/*
 * Checks the float operations on complex arrays stored as alternating real and imaginary parts.
 * Most results are compared through sameValue or sameArrays with scalar loops that repeat the same
 * float steps in the same order, so rounding is part of what is tested. A second, looser check
 * against long double arithmetic shows that the formulas themselves are right. The operations on
 * two arrays are driven from one table, used first with separate buffers and then with overlapping
 * ones. Sums are compared with reference loops that add in fixed blocks.
 */
#include "toolkit/vector/ComplexVector.h"

#include "tests/toolkit/vector/VectorTestSupport.h"

#include <cfloat>
#include <complex>
#include <functional>

using namespace vector_test;

namespace
{
    using Exact = std::complex<long double>;

    // Value k occupies floats 2k and 2k + 1; widening them to long double loses nothing.
    Exact exactAt (const float* z, int k) { return { z[2 * k], z[2 * k + 1] }; }

    /** Distance of a float result from the exact value, in units of float epsilon relative to the
        size of the exact value (componentwise closeness is not promised where parts cancel). */
    long double relativeError (const float* z, int k, Exact exact)
    {
        // The exact value must not be zero, since its size is the divisor.
        const auto error = std::abs (exactAt (z, k) - exact);
        return error / (std::abs (exact) * static_cast<long double> (FLT_EPSILON));
    }

    // One row of the table: apply runs the operation on whole arrays, while reference and exact
    // handle a single value, so the tests supply the loop. A tolerance of 0 turns the comparison
    // with exact off.
    struct TwoArrayCase
    {
        const char* name;
        std::function<void (float*, const float*, int)> apply;
        // The first two arguments are updated in place, while the other operand arrives by value.
        // It therefore keeps its old contents even when both refer to the same storage.
        std::function<void (float&, float&, float, float)> reference; // the formula, per value
        std::function<Exact (Exact, Exact)> exact;                    // the mathematics
        long double tolerance;                                        // in relative epsilons
    };

    // Its magnitude is 1 (0.64 + 0.36), so scaling by it hardly changes the size of the values.
    const ComplexFloat scaleFactor { 0.8f, -0.6f };

    // Only complexMultiply has a tolerance, 4 epsilons; the other three rows are held to their
    // float formulas alone.
    std::vector<TwoArrayCase> twoArrayCases()
    {
        // The lambdas capture this local by value because they outlive the function inside the
        // returned table.
        const auto c = scaleFactor;
        return {
            { "complexAdd",
              [] (float* v, const float* o, int n) { complexAdd (v, o, n); },
              [] (float& re, float& im, float wr, float wi) {
                  re = wr + re;
                  im = wi + im;
              },
              [] (Exact z, Exact w) { return z + w; },
              0 },
            { "complexSubtract",
              [] (float* v, const float* o, int n) { complexSubtract (v, o, n); },
              [] (float& re, float& im, float wr, float wi) {
                  re -= wr;
                  im -= wi;
              },
              [] (Exact z, Exact w) { return z - w; },
              0 },
            { "complexMultiply",
              [] (float* v, const float* o, int n) { complexMultiply (v, o, n); },
              [] (float& re, float& im, float wr, float wi) {
                  // The new real part waits in r because the imaginary part still needs the old
                  // re.
                  const float r = wr * re - wi * im;
                  im = im * wr + wi * re;
                  re = r;
              },
              [] (Exact z, Exact w) { return z * w; },
              4 },
            { "complexAddScaled",
              [c] (float* v, const float* o, int n) { complexAddScaled (v, o, c, n); },
              [c] (float& re, float& im, float wr, float wi) {
                  // The scaled operand is formed completely in pr and pi before it is added to the
                  // destination.
                  const float pr = wr * c.re - wi * c.im, pi = wr * c.im + wi * c.re;
                  re = pr + re;
                  im = pi + im;
              },
              [c] (Exact z, Exact w) { return w * Exact (c.re, c.im) + z; },
              0 },
        };
    }

    /** Blocked complex sum as defined: float pair partials, double pair total. */
    template <typename Term>
    ComplexFloat referencePairSum (int n, int block, Term term)
    {
        if (n <= 0)
            return {};

        // The odd values come first, not last. With n = 13 and block = 8 the head is values 0 to 4
        // and the single full block is 5 to 12.
        const int head = n % block;
        float pr = 0, pi = 0;

        for (int k = 0; k < head; ++k)
            term (k, pr, pi);

        // The head's float partial starts the double total, so it is added before any full block.
        double tr = pr, ti = pi;

        for (int start = head; start < n; start += block)
        {
            // Each block restarts from zero in float and is widened only when complete. Summing
            // directly in double would round differently and no longer match.
            float br = 0, bi = 0;

            for (int k = start; k < start + block; ++k)
                term (k, br, bi);

            tr += br;
            ti += bi;
        }

        return { static_cast<float> (tr), static_cast<float> (ti) };
    }

    // The same scheme for squares, but count is in floats, so a block of 8 covers four complex
    // values. A count of 10 gives a head of 2 and one block.
    float referenceSumOfSquares (const float* x, int count)
    {
        if (count <= 0)
            return 0.0f;

        const int head = count % 8;
        float partial = 0;

        for (int i = 0; i < head; ++i)
            partial += x[i] * x[i];

        double total = partial;

        for (int start = head; start < count; start += 8)
        {
            float p = 0;

            for (int i = start; i < start + 8; ++i)
                p += x[i] * x[i];

            total += p;
        }

        return static_cast<float> (total);
    }

    bool samePair (ComplexFloat a, ComplexFloat b) { return sameValue (a.re, b.re) && sameValue (a.im, b.im); }
}

TEST (ComplexVector, TwoArrayOperationsMatchTheFormulasAndTheExactProducts)
{
    for (const auto& op : twoArrayCases())
    {
        for (int n : testLengths())
        {
            for (int offset : offsets)
            {
                SCOPED_TRACE (std::string (op.name) + ", " + caseName (n, offset));
                const auto a = plainValues<float> (2 * n, 41u + static_cast<unsigned> (n));
                const auto b = plainValues<float> (2 * n, 43u + static_cast<unsigned> (n));
                // Flipping the lowest bit of the offset places the two arrays at different offsets
                // in every case, so they are never equally aligned relative to their buffers.
                Guarded<float> values (2 * n, offset), other (2 * n, offset ^ 1);
                auto expected = a;

                for (int i = 0; i < 2 * n; ++i)
                {
                    values[i] = a[static_cast<std::size_t> (i)];
                    other[i] = b[static_cast<std::size_t> (i)];
                }

                // Runs on expected, a separate copy of a, so the operation under test and its
                // reference start from the same input.
                for (int k = 0; k < n; ++k)
                    op.reference (expected[static_cast<std::size_t> (2 * k)],
                                  expected[static_cast<std::size_t> (2 * k + 1)],
                                  b[static_cast<std::size_t> (2 * k)],
                                  b[static_cast<std::size_t> (2 * k + 1)]);

                op.apply (values.data(), other.data(), n);
                EXPECT_TRUE (sameArrays (values.data(), expected.data(), 2 * n));
                // Catches writes before or after the 2n floats the operation owns.
                EXPECT_TRUE (values.untouchedOutside());

                // The tolerance is part of the loop condition, so rows with tolerance 0 skip the
                // exact check altogether.
                for (int k = 0; k < n && op.tolerance > 0; ++k)
                {
                    ASSERT_LE (
                        relativeError (values.data(), k, op.exact (exactAt (a.data(), k), exactAt (b.data(), k))),
                        op.tolerance);
                }
            }
        }
    }
}

// The second operand lies shift values away from the destination in the same buffer. For a
// negative shift later steps read results already written: with shift = -1, value k uses the new
// value k - 1. An implementation that loads several values ahead has to give the same chain.
TEST (ComplexVector, OverlappingRangesBehaveAsTheAscendingLoop)
{
    for (const auto& op : twoArrayCases())
    {
        for (int n : { 1, 3, 4, 5, 9, 100 })
        {
            for (int shift : { -3, -1, 0, 1, 2, 5 }) // in complex values
            {
                SCOPED_TRACE (std::string (op.name) + ", n = " + std::to_string (n)
                              + ", shift = " + std::to_string (shift));
                // Twelve spare values leave room on both sides. The destination starts at float
                // 12, so shift = -3 starts at float 6 and shift = 5 ends at float 2n + 22 of 2n +
                // 24.
                const auto data = plainValues<float> (2 * (n + 12), 9u);
                auto actual = data, expected = data;
                float* values = actual.data() + 12;
                op.apply (values, values + 2 * shift, n);

                float* ref = expected.data() + 12;
                const float* refOther = ref + 2 * shift;

                for (int k = 0; k < n; ++k)
                    op.reference (ref[2 * k], ref[2 * k + 1], refOther[2 * k], refOther[2 * k + 1]);

                // Compares the whole buffer, so the margins are checked as well.
                EXPECT_TRUE (sameArrays (actual.data(), expected.data(), static_cast<int> (actual.size())));
            }
        }
    }
}

TEST (ComplexVector, OneArrayOperationsMatchTheirFormulas)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (int n : testLengths())
    {
        SCOPED_TRACE (n);
        auto data = awkwardValues<float> (2 * n, 61u + static_cast<unsigned> (n));

        // Some tiny and some exactly-zero values for the reciprocal's double path.
        for (int k = 0; k < n; k += 5)
        {
            // The two patterns combine: k = 0 gives (0, -3e-24), k = 5 gives (1e-25, 0), k = 10
            // gives (0, 0) and k = 15 gives (1e-25, -3e-24).
            data[static_cast<std::size_t> (2 * k)] = k % 10 == 0 ? 0.0f : 1e-25f;
            data[static_cast<std::size_t> (2 * k + 1)] = k % 15 == 0 ? -3e-24f : 0.0f;
        }

        const ComplexFloat c { 0.25f, -1.5f };

        // Every in-place operation gets its own copy, which leaves data as the common input for
        // the formulas below.
        auto scaled = data, added = data, subtracted = data, filled = data, reciprocal = data, replaced = data;
        complexScale (scaled.data(), c, n);
        complexAddScalar (added.data(), c, n);
        complexSubtractScalar (subtracted.data(), c, n);
        complexFill (filled.data(), c, n);
        complexReciprocal (reciprocal.data(), n);
        complexReplaceSmall (replaced.data(), 0.01f, 7.0f, n);

        std::vector<float> magnitude (static_cast<std::size_t> (n)), power (magnitude), phase (magnitude);
        complexMagnitude (magnitude.data(), data.data(), n);
        complexPower (power.data(), data.data(), n);
        complexPhase (phase.data(), data.data(), n);

        for (int k = 0; k < n; ++k)
        {
            const float re = data[static_cast<std::size_t> (2 * k)], im = data[static_cast<std::size_t> (2 * k + 1)];
            const auto at = [k] (const std::vector<float>& v, int part) {
                return v[static_cast<std::size_t> (2 * k + part)];
            };

            ASSERT_TRUE (sameValue (at (scaled, 0), re * c.re - im * c.im));
            ASSERT_TRUE (sameValue (at (scaled, 1), im * c.re + re * c.im));
            ASSERT_TRUE (sameValue (at (added, 0), re + c.re) && sameValue (at (added, 1), im + c.im));
            ASSERT_TRUE (sameValue (at (subtracted, 0), re - c.re) && sameValue (at (subtracted, 1), im - c.im));
            ASSERT_TRUE (at (filled, 0) == c.re && at (filled, 1) == c.im);

            // Computed in float on purpose: the square of 1e-25 underflows to 0 here. Magnitude
            // and power are expected to show that same zero.
            const float s = re * re + im * im;
            float rr, ri;

            // Below the smallest normal float the reciprocal of s would be inaccurate or infinite,
            // so those values take the double branch. A NaN fails the comparison and goes there
            // too.
            if (s >= FLT_MIN)
            {
                const float r = 1.0f / s;
                rr = re * r;
                ri = im * -r;
            }
            else
            {
                // Widening before multiplying keeps the tiny squares. For (1e-25, 0) sd is about
                // 1e-50 and g about 1e50, so the real part becomes about 1e25, which fits in a
                // float.
                const double sd = double (re) * re + double (im) * im;
                // At or below the limit g is infinite. For a zero value 0 times infinity then
                // makes both parts NaN.
                const double g = sd > 8.636169584606055e-78 ? 1.0 / sd : HUGE_VAL;
                rr = static_cast<float> (re * g);
                ri = static_cast<float> (-im * g);
            }

            ASSERT_TRUE (sameValue (at (reciprocal, 0), rr) && sameValue (at (reciprocal, 1), ri));

            // The squared threshold is compared with the squared magnitude, without a root.
            // Equality counts as small, and a NaN is kept.
            const bool small = 0.01f * 0.01f >= s;
            ASSERT_TRUE (sameValue (at (replaced, 0), small ? 7.0f : re));
            ASSERT_TRUE (sameValue (at (replaced, 1), small ? 0.0f : im));

            ASSERT_TRUE (sameValue (magnitude[static_cast<std::size_t> (k)], std::sqrt (s)));
            ASSERT_TRUE (sameValue (power[static_cast<std::size_t> (k)], s));
            ASSERT_TRUE (sameValue (phase[static_cast<std::size_t> (k)], std::atan2 (im, re)));
        }
    }

    (void) nan;
}

// The formula tests would accept a wrong formula repeated in the reference; this one compares with
// independent complex arithmetic.
TEST (ComplexVector, ElementResultsAgreeWithLongDoubleComplexArithmetic)
{
    const int n = 513;
    const auto data = plainValues<float> (2 * n, 5u);
    const ComplexFloat c { -0.3f, 0.9f };

    auto scaled = data, reciprocal = data;
    std::vector<float> magnitude (static_cast<std::size_t> (n)), phase (magnitude);
    complexScale (scaled.data(), c, n);
    complexReciprocal (reciprocal.data(), n);
    complexMagnitude (magnitude.data(), data.data(), n);
    complexPhase (phase.data(), data.data(), n);

    for (int k = 0; k < n; ++k)
    {
        const auto z = exactAt (data.data(), k);
        ASSERT_LE (relativeError (scaled.data(), k, z * Exact (c.re, c.im)), 4.0L);
        ASSERT_LE (relativeError (reciprocal.data(), k, 1.0L / z), 4.0L);
        ASSERT_NEAR (magnitude[static_cast<std::size_t> (k)],
                     static_cast<double> (std::abs (z)),
                     2.0 * FLT_EPSILON * static_cast<double> (std::abs (z)));
        // The bound is absolute, unlike the others, because a phase near zero has no useful
        // relative scale.
        ASSERT_NEAR (phase[static_cast<std::size_t> (k)], static_cast<double> (std::arg (z)), 4.0 * FLT_EPSILON);
    }
}

TEST (ComplexVector, EdgeValues)
{
    const float pi = 3.14159265358979f;

    // Three values: 2i has the reciprocal -0.5i. For 1e-20 the float square is below FLT_MIN, so
    // the double path is needed to reach 1e20, and negating the zero imaginary part gives -0. Zero
    // itself gives NaN in both parts.
    std::vector<float> z { 0, 2, 1e-20f, 0, 0, 0 };
    complexReciprocal (z.data(), 3);
    EXPECT_EQ (z[0], 0.0f);
    EXPECT_EQ (z[1], -0.5f);
    EXPECT_EQ (z[2], 1e20f);
    EXPECT_TRUE (z[3] == 0.0f && std::signbit (z[3]));
    EXPECT_TRUE (std::isnan (z[4]) && std::isnan (z[5]));

    // 0.36 + 0.64 reaches the threshold of 1 and is replaced, while 0.36 + 0.6561 = 1.0161 stays.
    std::vector<float> small { 0.6f, 0.8f, 0.6f, 0.81f };
    complexReplaceSmall (small.data(), 1.0f, 5.0f, 2);
    EXPECT_EQ (small, (std::vector<float> { 5.0f, 0.0f, 0.6f, 0.81f }));

    std::vector<float> phase (2);
    // On the negative real axis the sign of the zero imaginary part decides between pi and -pi.
    const std::vector<float> axis { -1.0f, 0.0f, -1.0f, -0.0f };
    complexPhase (phase.data(), axis.data(), 2);
    EXPECT_FLOAT_EQ (phase[0], pi);
    EXPECT_FLOAT_EQ (phase[1], -pi);

    std::vector<float> zeros (8, 0.0f);
    // An all-zero array has no norm to divide by: it stays unchanged and the returned factor is 1.
    EXPECT_EQ (complexNormalize (zeros.data(), 4), 1.0f);
    EXPECT_EQ (zeros, std::vector<float> (8, 0.0f));

    // Without values the sums are 0, even for a negative count, but the means are NaN.
    EXPECT_EQ (complexSumOfSquares (zeros.data(), 0), 0.0f);
    EXPECT_EQ (complexNorm (zeros.data(), -1), 0.0f);
    EXPECT_TRUE (std::isnan (complexMeanSquare (zeros.data(), 0)));
    EXPECT_TRUE (std::isnan (complexRms (zeros.data(), 0)));
    EXPECT_EQ (complexSum (zeros.data(), 0).re, 0.0f);
}

TEST (ComplexVector, ReductionsMatchTheirBlockedOrdersBitForBit)
{
    for (int n : testLengths())
    {
        for (int offset : offsets)
        {
            SCOPED_TRACE (caseName (n, offset));
            // The extra offset floats let x and y start inside their arrays, so unaligned starts
            // are covered.
            const auto a = plainValues<float> (2 * n + offset, 71u + static_cast<unsigned> (n));
            const auto b = plainValues<float> (2 * n + offset, 73u + static_cast<unsigned> (n));
            const float* x = a.data() + offset;
            const float* y = b.data() + offset;

            // The sum works in blocks of 8 complex values, the dot product below in blocks of 4.
            // Other block sizes could round differently.
            const auto sum = referencePairSum (n, 8, [x] (int k, float& re, float& im) {
                re += x[2 * k];
                im += x[2 * k + 1];
            });
            // The second operand is conjugated: for x = i and y = 1 the result is i, for x = 1 and
            // y = i it is -i.
            const auto dot = referencePairSum (n, 4, [x, y] (int k, float& re, float& im) {
                re += x[2 * k] * y[2 * k] + x[2 * k + 1] * y[2 * k + 1];
                im += x[2 * k + 1] * y[2 * k] + -x[2 * k] * y[2 * k + 1];
            });
            const float squares = referenceSumOfSquares (x, 2 * n);

            EXPECT_TRUE (samePair (complexSum (x, n), sum));
            EXPECT_TRUE (samePair (complexDot (x, y, n), dot));
            EXPECT_TRUE (sameValue (complexSumOfSquares (x, n), squares));
            EXPECT_TRUE (sameValue (complexNorm (x, n), std::sqrt (squares)));

            // With no values the mean and the normalizing factor below would divide by zero.
            if (n == 0)
                continue;

            EXPECT_TRUE (sameValue (complexMeanSquare (x, n), squares / float (n)));
            EXPECT_TRUE (sameValue (complexRms (x, n), std::sqrt (squares / float (n))));

            std::vector<float> normalized (x, x + 2 * n);
            // The factor is rounded once and then multiplied in; dividing each float by the norm
            // could differ in the last bit.
            const float factor = 1.0f / std::sqrt (squares);
            EXPECT_TRUE (sameValue (complexNormalize (normalized.data(), n), factor));

            for (int i = 0; i < 2 * n; ++i)
                ASSERT_TRUE (sameValue (normalized[static_cast<std::size_t> (i)], x[i] * factor));
        }
    }
}

TEST (ComplexVector, DotOfAnArrayWithItselfIsItsRealEnergy)
{
    const auto a = plainValues<float> (2 * 37, 3u);
    const auto dot = complexDot (a.data(), a.data(), 37);
    // The two products of each imaginary term are equal with opposite signs, so they cancel
    // exactly, not just approximately.
    EXPECT_EQ (dot.im, 0.0f);
    EXPECT_NEAR (dot.re, complexSumOfSquares (a.data(), 37), 1e-5 * dot.re);
}

TEST (ComplexVector, CopyAndSwapMoveWholeValuesAndNegativeCountsDoNothing)
{
    const auto a = plainValues<float> (2 * 13, 1u), b = plainValues<float> (2 * 13, 2u);
    auto x = a, y = b;
    complexSwap (x.data(), y.data(), 13);
    EXPECT_EQ (x, b);
    EXPECT_EQ (y, a);

    // Brings x back to a, so the calls with negative counts below would show up as a change if
    // they touched anything.
    complexCopy (x.data(), a.data(), 13);
    EXPECT_EQ (x, a);

    complexCopy (x.data(), b.data(), -1);
    complexSwap (x.data(), y.data(), -1);
    complexMultiply (x.data(), y.data(), -3);
    EXPECT_EQ (x, a);
}
