/*
 * Checks in-place polynomial evaluation at real points, at complex points with real coefficients,
 * and in the Chebyshev basis. Scalar references repeat the same recurrences, and a templated sweep
 * over degrees, lengths and offsets compares whole buffers byte by byte, once with float and once
 * with double coefficients. Further tests use values worked by hand, an independent complex Horner
 * scheme in long double, and arguments that must leave the data unchanged.
 */
#include "toolkit/vector/PolynomialEvaluation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace
{
    // Plain per-point transcriptions of the three recurrences, in the working precision T: the
    // vectorised paths must match them bit for bit at every length and alignment.
    template <typename T, typename C>
    void hornerReference (float* x, int n, const C* c, int degree)
    {
        for (int i = 0; i < n; ++i)
        {
            // Coefficients are stored by ascending power, so the recurrence starts at c[degree].
            // For 1 + 2x + 3x² at x = 2 it gives 3, then 3·2 + 2 = 8, then 8·2 + 1 = 17. With
            // degree 0 the point never enters the result, so even a NaN becomes c[0].
            T p = static_cast<T> (c[degree]);

            for (int k = degree - 1; k >= 0; --k)
                p = p * static_cast<T> (x[i]) + static_cast<T> (c[k]);

            x[i] = degree == 0 ? static_cast<float> (c[0]) : static_cast<float> (p);
        }
    }

    // Points are interleaved real and imaginary parts. With real coefficients, z² = r·z + q for r
    // = 2x and q = -(x² + y²), so the polynomial can be reduced to u·z + v using real arithmetic
    // alone, and z enters only in the last step.
    template <typename T, typename C>
    void complexReference (float* z, int n, const C* c, int degree)
    {
        for (int i = 0; i < n; ++i)
        {
            const T x = z[2 * i], y = z[2 * i + 1];
            T re = static_cast<T> (c[0]), im = 0;

            if (degree == 1)
            {
                re = x * static_cast<T> (c[1]) + static_cast<T> (c[0]);
                im = y * static_cast<T> (c[1]);
            }
            else if (degree >= 2)
            {
                const T r = 2 * x, q = -(x * x + y * y);
                T u = static_cast<T> (c[degree]), v = static_cast<T> (c[degree - 1]);

                for (int k = degree - 2; k >= 0; --k)
                {
                    // The new u waits in nu because v still needs the old one. For 1 + z² at z =
                    // i, r = 0 and q = -1: u = 1 and v = 0 become u = 0 and v = -1 + 1 = 0, so the
                    // result is 0.
                    const T nu = r * u + v;
                    v = q * u + static_cast<T> (c[k]);
                    u = nu;
                }

                re = x * u + v;
                im = y * u;
            }

            z[2 * i] = static_cast<float> (re);
            z[2 * i + 1] = static_cast<float> (im);
        }
    }

    // Sums c[k]·T_k(x) by Clenshaw's backward recurrence, which needs no T_k values. For T_2 at x
    // = 0.5, t = 1: k = 2 gives b1 = 1, k = 1 gives b1 = 1 and b2 = 1, and the last line yields
    // 0.5 + 0 - 1 = -0.5.
    template <typename T, typename C>
    void clenshawReference (float* x, int n, const C* c, int degree)
    {
        for (int i = 0; i < n; ++i)
        {
            const T t = 2 * static_cast<T> (x[i]);
            T b1 = 0, b2 = 0;

            for (int k = degree; k >= 1; --k)
            {
                const T b = t * b1 + static_cast<T> (c[k]) - b2;
                b2 = b1;
                b1 = b;
            }

            // The product with b1 is formed even for degree 0, where b1 is 0. An infinite point
            // therefore gives infinity times zero, a NaN, unlike the Horner version, which ignores
            // the point.
            x[i] = static_cast<float> ((t * static_cast<T> (0.5)) * b1 + static_cast<T> (c[0]) - b2);
        }
    }

    // C is both the coefficient type and the working precision of the references. The generator is
    // seeded with a constant, so a failure comes back with the same data.
    template <typename C>
    void expectMatchesReferenceAtEveryLength()
    {
        std::mt19937 rng (7);
        std::uniform_real_distribution<float> point (-1.5f, 1.5f);
        std::uniform_real_distribution<double> coefficient (-2.0, 2.0);

        for (int degree : { 0, 1, 2, 3, 4, 7, 12 })
        {
            std::vector<C> c (static_cast<size_t> (degree) + 1);

            for (auto& value : c)
                value = static_cast<C> (coefficient (rng));

            for (int n = 0; n <= 19; ++n)
            {
                for (int offset : { 0, 1, 3 })
                {
                    // Sized for the complex case, where the offset and the count are both in
                    // pairs; two spare floats remain after the last pair to reveal a write past
                    // the end.
                    std::vector<float> input (static_cast<size_t> (2 * (n + offset)) + 2);

                    for (auto& value : input)
                        value = point (rng);

                    // The references must see the same input, hence two copies. Comparing the
                    // whole buffers also catches writes before the offset or after the last point,
                    // and memcmp tells -0 from +0, which == would not. A failed ASSERT leaves only
                    // this lambda, so the remaining combinations still run.
                    auto run = [&] (auto function, auto reference, int width) {
                        auto actual = input, expected = input;
                        function (actual.data() + offset * width, n, c.data(), degree);
                        reference (expected.data() + offset * width, n, c.data(), degree);
                        ASSERT_EQ (0, std::memcmp (actual.data(), expected.data(), actual.size() * sizeof (float)))
                            << "degree " << degree << ", n " << n << ", offset " << offset;
                    };

                    run ([] (float* x, int count, const C* cs, int d) { polyEval (x, count, cs, d); },
                         hornerReference<C, C>,
                         1);
                    run ([] (float* x, int count, const C* cs, int d) { polyEvalComplex (x, count, cs, d); },
                         complexReference<C, C>,
                         2);
                    run ([] (float* x, int count, const C* cs, int d) { chebyshevEval (x, count, cs, d); },
                         clenshawReference<C, C>,
                         1);
                }
            }
        }
    }
}

TEST (PolynomialEvaluation, VectorisedPathsMatchThePerPointRecurrencesBitForBit)
{
    expectMatchesReferenceAtEveryLength<float>();
    expectMatchesReferenceAtEveryLength<double>();
}

TEST (PolynomialEvaluation, KnownValues)
{
    const float quadratic[] { 1.0f, 2.0f, 3.0f };
    float x[] { 2.0f, 0.0f, -1.0f, 0.5f, 1.0f };
    polyEval (x, 5, quadratic, 2);
    EXPECT_EQ (17.0f, x[0]);
    EXPECT_EQ (1.0f, x[1]);
    EXPECT_EQ (2.0f, x[2]);
    EXPECT_EQ (2.75f, x[3]);
    EXPECT_EQ (6.0f, x[4]);

    // The double 0.1 must arrive as 0.1f at every point, with the NaN and the infinity leaving no
    // trace in the result.
    const double constant[] { 0.1 };
    float points[] { std::numeric_limits<float>::quiet_NaN(),
                     3.0f,
                     -std::numeric_limits<float>::infinity(),
                     0.0f,
                     1.0f };
    polyEval (points, 5, constant, 0);

    for (float value : points)
        EXPECT_EQ (0.1f, value);

    // The points are i and -i, the two roots of 1 + z².
    const float unitCircle[] { 1.0f, 0.0f, 1.0f };
    float z[] { 0.0f, 1.0f, 0.0f, -1.0f };
    polyEvalComplex (z, 2, unitCircle, 2);
    EXPECT_EQ (0.0f, z[0]);
    EXPECT_EQ (0.0f, z[1]);
    EXPECT_EQ (0.0f, z[2]);
    EXPECT_EQ (0.0f, z[3]);

    const double line[] { 1.0, 2.0 };
    float w[] { 3.0f, 4.0f };
    polyEvalComplex (w, 1, line, 1);
    EXPECT_EQ (7.0f, w[0]);
    EXPECT_EQ (8.0f, w[1]);

    // A real constant has no imaginary part, so the 6 must be overwritten with 0.
    float zc[] { 5.0f, 6.0f };
    const float c0[] { 2.5f };
    polyEvalComplex (zc, 1, c0, 0);
    EXPECT_EQ (2.5f, zc[0]);
    EXPECT_EQ (0.0f, zc[1]);

    const float t2[] { 0.0f, 0.0f, 1.0f };
    float half[] { 0.5f };
    chebyshevEval (half, 1, t2, 2);
    EXPECT_EQ (-0.5f, half[0]);

    // Finite points give the constant however large they are, while infinity turns into NaN
    // through the product described in clenshawReference.
    const double five[] { 5.0 };
    float anywhere[] { -3.0f, 0.0f, 1e30f, std::numeric_limits<float>::infinity() };
    chebyshevEval (anywhere, 4, five, 0);
    EXPECT_EQ (5.0f, anywhere[0]);
    EXPECT_EQ (5.0f, anywhere[1]);
    EXPECT_EQ (5.0f, anywhere[2]);
    EXPECT_TRUE (std::isnan (anywhere[3]));
}

TEST (PolynomialEvaluation, ComplexEvaluationAgreesWithComplexArithmetic)
{
    // The quadratic-remainder form against p(z) by Horner's scheme in long double complex.
    std::mt19937 rng (11);
    std::uniform_real_distribution<double> value (-1.0, 1.0);

    for (int degree = 2; degree <= 10; ++degree)
    {
        std::vector<double> c (static_cast<size_t> (degree) + 1);

        for (auto& coefficient : c)
            coefficient = value (rng);

        float z[2] { static_cast<float> (value (rng)), static_cast<float> (value (rng)) };
        long double re = c[static_cast<size_t> (degree)], im = 0;

        // This must finish before polyEvalComplex runs, since that call replaces z with its
        // result. The real part is held in nextRe because the imaginary part still needs the old
        // re.
        for (int k = degree - 1; k >= 0; --k)
        {
            const long double nextRe = re * z[0] - im * z[1] + c[static_cast<size_t> (k)];
            im = re * z[1] + im * z[0];
            re = nextRe;
        }

        polyEvalComplex (z, 1, c.data(), degree);
        EXPECT_NEAR (static_cast<double> (re), z[0], 1e-6) << degree;
        EXPECT_NEAR (static_cast<double> (im), z[1], 1e-6) << degree;
    }
}

TEST (PolynomialEvaluation, NothingIsTouchedForEmptyCountsOrNegativeDegrees)
{
    const float c[] { 1.0f, 2.0f };
    float x[] { 3.0f, 4.0f };

    polyEval (x, 0, c, 1);
    polyEval (x, -4, c, 1);
    polyEval (x, 2, c, -1);
    // One complex point covers both floats of x, so this call too would be seen if it wrote
    // anything.
    polyEvalComplex (x, 1, c, -1);
    chebyshevEval (x, 2, c, -3);
    EXPECT_EQ (3.0f, x[0]);
    EXPECT_EQ (4.0f, x[1]);
}
