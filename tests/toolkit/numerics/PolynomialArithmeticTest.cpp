/*
 * Checks in-place polynomial arithmetic in float and double, with the coefficient of x^k at index
 * k. Calls take degrees rather than lengths, so degree n means n + 1 coefficients and -1 stands
 * for the empty polynomial. Results replace the first operand, whose buffer must already have room
 * for the larger result. Literal cases pin exact coefficients and edge degrees, while random
 * products and compositions are compared with direct evaluation at several points.
 */
#include "toolkit/numerics/PolynomialArithmetic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <random>
#include <vector>

namespace
{
    // Horner's scheme from the top coefficient down: 1, 2, 1 at x = 3 runs through 1, 5 and 16.
    // Degree -1 skips the loop and gives 0.
    template <typename T>
    long double evaluate (const std::vector<T>& p, int degree, long double x)
    {
        long double sum = 0;

        for (int k = degree; k >= 0; --k)
            sum = sum * x + p[static_cast<size_t> (k)];

        return sum;
    }

    // The fixture is empty and exists to carry the type parameter, so each typed test runs once
    // per precision.
    template <typename T>
    class PolynomialArithmetic : public ::testing::Test
    {
    };

    using Precisions = ::testing::Types<float, double>;
}

TYPED_TEST_SUITE (PolynomialArithmetic, Precisions);

TYPED_TEST (PolynomialArithmetic, SumsAndDifferencesGrowToTheLargerDegree)
{
    using T = TypeParam;
    const std::vector<T> b { 1, 2, 3, 4 };

    // The 99s lie above the stated degree 1 and are not coefficients. The sum must overwrite them
    // with 3 and 4 rather than add to them.
    std::vector<T> a { 10, 20, 99, 99 };
    polyAdd (a.data(), 1, b.data(), 3);
    EXPECT_EQ ((std::vector<T> { 11, 22, 3, 4 }), a);

    a = { 10, 20, 99, 99 };
    polySub (a.data(), 1, b.data(), 3);
    EXPECT_EQ ((std::vector<T> { 9, 18, -3, -4 }), a);

    a = { 10, 20, 30 };
    polyAdd (a.data(), 2, b.data(), -1);
    EXPECT_EQ ((std::vector<T> { 10, 20, 30 }), a);

    // An empty first operand counts as zero, so the sevens are ignored and the result is b
    // negated.
    a = { 7, 7, 7 };
    polySub (a.data(), -1, b.data(), 2);
    EXPECT_EQ ((std::vector<T> { -1, -2, -3 }), a);

    a = { 1, 2, 4 };
    polyScale (a.data(), T (0.5), 2);
    EXPECT_EQ ((std::vector<T> { 0.5, 1, 2 }), a);
}

TYPED_TEST (PolynomialArithmetic, ProductsAndCompositionsEvaluateToTheirDefinitions)
{
    using T = TypeParam;

    // The third slot is room for the product: (1 + x)(1 - x) = 1 - x² has one coefficient more
    // than either factor.
    std::vector<T> a { 1, 1, 0 };
    const std::vector<T> oneMinusX { 1, -1 };
    polyMul (a.data(), 1, oneMinusX.data(), 1);
    EXPECT_EQ ((std::vector<T> { 1, 0, -1 }), a);

    std::vector<T> scaled { 1, -2, 3 };
    const std::vector<T> three { 3 };
    polyMul (scaled.data(), 2, three.data(), 0);
    EXPECT_EQ ((std::vector<T> { 3, -6, 9 }), scaled);

    // Substituting 1 + x into x² gives 1 + 2x + x².
    std::vector<T> square { 0, 0, 1 };
    const std::vector<T> onePlusX { 1, 1 };
    polyCompose (square.data(), 2, onePlusX.data(), 1);
    EXPECT_EQ ((std::vector<T> { 1, 2, 1 }), square);

    std::vector<T> constant { 5 };
    polyCompose (constant.data(), 0, onePlusX.data(), 1);
    EXPECT_EQ (T (5), constant[0]);

    // Random operands against evaluation of the definitions.
    std::mt19937 rng (21);
    std::uniform_real_distribution<double> value (-1.0, 1.0);

    for (int degP = 1; degP <= 5; ++degP)
    {
        for (int degQ = 0; degQ <= 4; ++degQ)
        {
            // The size covers both results: for degrees 2 and 3 it is 10, where the product needs
            // 6 coefficients and the composition 7. With degQ = 0 the max still leaves room for
            // all degP + 1 coefficients of p.
            std::vector<T> p (static_cast<size_t> (degP * std::max (degQ, 1) + degQ + 1)),
                q (static_cast<size_t> (degQ) + 1);

            for (int k = 0; k <= degP; ++k)
                p[static_cast<size_t> (k)] = static_cast<T> (value (rng));

            for (auto& c : q)
                c = static_cast<T> (value (rng));

            auto product = p, composed = p;
            polyMul (product.data(), degP, q.data(), degQ);
            polyCompose (composed.data(), degP, q.data(), degQ);

            for (long double x : { -1.3L, -0.4L, 0.0L, 0.7L, 1.1L })
            {
                const long double px = evaluate (p, degP, x), qx = evaluate (q, degQ, x);
                const long double tolerance = std::is_same_v<T, float> ? 1e-4L : 1e-12L;
                EXPECT_NEAR (static_cast<double> (px * qx),
                             static_cast<double> (evaluate (product, degP + degQ, x)),
                             static_cast<double> (tolerance));
                // The composition is checked by evaluating p at q(x). Its bound is ten times wider
                // than the product's.
                EXPECT_NEAR (static_cast<double> (evaluate (p, degP, qx)),
                             static_cast<double> (evaluate (composed, degP * degQ, x)),
                             static_cast<double> (tolerance * 10));
            }
        }
    }
}

TYPED_TEST (PolynomialArithmetic, ArgumentScalingReversalDerivativeAndIntegral)
{
    using T = TypeParam;

    std::vector<T> p { 1, 1, 1 };
    // Replacing x by 2x multiplies coefficient k by 2^k, giving 1, 2 and 4.
    polyScaleArgument (p.data(), T (2), 2);
    EXPECT_EQ ((std::vector<T> { 1, 2, 4 }), p);
    polyScaleArgument (p.data(), T (9), 0);
    EXPECT_EQ ((std::vector<T> { 1, 2, 4 }), p);

    std::vector<T> r { 1, 2, 3, 4 };
    polyReverse (r.data(), 3);
    EXPECT_EQ ((std::vector<T> { 4, 3, 2, 1 }), r);
    polyReverse (r.data(), 0);
    EXPECT_EQ ((std::vector<T> { 4, 3, 2, 1 }), r);

    // Each coefficient moves down one place times its old power: 3, 2 * 2 = 4, 3 * 7 = 21. The
    // vacated top slot is cleared, so the array can still be read at the old degree.
    std::vector<T> d { 5, 3, 2, 7 };
    polyDerivative (d.data(), 3);
    EXPECT_EQ ((std::vector<T> { 3, 4, 21, 0 }), d);

    std::vector<T> c { 8 };
    polyDerivative (c.data(), 0);
    EXPECT_EQ (T (0), c[0]);
    // Degree -1 has no coefficients, so even the first slot must stay as it was.
    c = { 8 };
    polyDerivative (c.data(), -1);
    EXPECT_EQ (T (8), c[0]);

    std::vector<T> i0 { 6 };
    polyIntegral (i0.data(), 0);
    EXPECT_EQ (T (0), i0[0]);

    // The degree passed is that of the result, not of the input. The constant 6 becomes 6x, and
    // the 99 in the top slot is overwritten without being read as a coefficient.
    std::vector<T> i1 { 6, 99 };
    polyIntegral (i1.data(), 1);
    EXPECT_EQ ((std::vector<T> { 0, 6 }), i1);

    // The integral divides by n, n − 1, ... rather than multiplying by reciprocals, and the
    // derivative undoes it.
    std::vector<T> q { 3, 4, 21, 99 };
    polyIntegral (q.data(), 3);
    EXPECT_EQ ((std::vector<T> { 0, 3, 2, 7 }), q);
    EXPECT_EQ (T (21) / T (3), q[3]);
    polyDerivative (q.data(), 3);
    EXPECT_EQ ((std::vector<T> { 3, 4, 21, 0 }), q);
}

TEST (PolynomialArithmeticReverse, MovesNaNPayloadsUnchanged)
{
    // Arithmetic or a floating-point conversion could quieten this NaN and change its bits. The
    // bits go in and out through memcpy and are compared as integers, since a NaN never equals
    // itself.
    const std::uint32_t payload = 0x7fa00001u; // a signalling NaN
    float p[3] { 1.0f, 2.0f, 0.0f };
    std::memcpy (&p[2], &payload, sizeof payload);
    polyReverse (p, 2);
    std::uint32_t moved;
    std::memcpy (&moved, &p[0], sizeof moved);
    EXPECT_EQ (payload, moved);
}
