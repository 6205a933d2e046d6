/*
 * Checks small scalar numerics against values worked out by hand: bisection, a fourth-order
 * Runge–Kutta step, parabolic peak refinement and cubic fits. The solvers that take a callback
 * hand it a counter through an untyped context pointer, so the tests can check the number of
 * evaluations as well as the result. The cubic tests evaluate the returned coefficients, lowest
 * power first.
 */
#include "toolkit/numerics/ScalarSolvers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
    struct Counter
    {
        int calls = 0;
    };

    float rising (float x, void* context, int parameter)
    {
        ++static_cast<Counter*> (context)->calls;
        return x - static_cast<float> (parameter);
    }

    // Going through rising keeps the count at one per evaluation.
    float falling (float x, void* context, int parameter) { return -rising (x, context, parameter); }

    float identity (float y, void* context, int)
    {
        ++static_cast<Counter*> (context)->calls;
        return y;
    }
}

TEST (ScalarSolvers, BisectionEvaluatesAsDescribed)
{
    struct Case
    {
        ScalarFunction f;
        float a, b, tolerance, expected;
        int calls;
    };
    // The root is 1. From 0 to 4 the midpoints run 2, 1, 0.5, 0.75 and on to 1 − 1/1024, the
    // twelfth; swapping the ends changes nothing. The falling function ends at its first midpoint,
    // 2.
    const Case cases[] {
        { rising, 0.0f, 4.0f, 0.001f, 0.9990234375f, 12 },
        { rising, 4.0f, 0.0f, 0.001f, 0.9990234375f, 12 },
        { falling, 0.0f, 4.0f, 0.001f, 2.0f, 1 },
    };

    for (const auto& c : cases)
    {
        Counter counter;
        EXPECT_EQ (c.expected, bisectRoot (c.f, &counter, 1, c.a, c.b, c.tolerance)) << c.a << " " << c.b;
        EXPECT_EQ (c.calls, counter.calls) << c.a << " " << c.b;
    }

    // A zero or NaN tolerance still ends, once the midpoint meets an end of the bracket.
    for (float tolerance : { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN() })
    {
        Counter counter;
        EXPECT_EQ (1.0f, bisectRoot (rising, &counter, 1, 0.0f, 4.0f, tolerance)) << tolerance;
        EXPECT_LT (counter.calls, 160);
    }
}

TEST (ScalarSolvers, RungeKuttaStep)
{
    Counter counter;
    // The step returns the increment, not the new value: for y' = y from 1, that is 0.1 + 0.005 +
    // 0.0001667 + 0.0000042 ≈ 0.1051708.
    EXPECT_NEAR (0.1051708f, rungeKutta4Step (identity, &counter, 0, 1.0f, 0.1f), 1e-7f);
    EXPECT_EQ (4, counter.calls);
}

TEST (ScalarSolvers, ParabolicVertex)
{
    struct Case
    {
        float left, middle, right, offset, value;
    };
    // clang-format off
    const Case cases[] {
        { 1.0f, 2.0f, 1.0f, 0.0f, 2.0f },
        { 0.0f, 1.0f, 0.5f, 0.16666667f, 1.0208334f },
        { 1.0f, 2.0f, 3.0f, 0.0f, 2.0f },
        { 3.0f, 1.0f, 2.0f, 0.16666667f, 0.9583333f }, // a dip is refined alike
        { 5.0f, 5.0f, 5.0f, 0.0f, 5.0f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // For 0, 1, 0.5 the curvature is 0 − 2 + 0.5 = −1.5, so the offset is 0.5 · (0 − 0.5) /
        // −1.5 ≈ 0.1667. Zero curvature, as in 1, 2, 3, keeps the middle sample.
        const ParabolicVertex vertex = parabolicPeak (c.left, c.middle, c.right);
        EXPECT_FLOAT_EQ (c.offset, vertex.offset) << c.left << " " << c.middle << " " << c.right;
        EXPECT_FLOAT_EQ (c.value, vertex.value) << c.left << " " << c.middle << " " << c.right;
        EXPECT_LT (std::abs (vertex.offset), 1.0f);
    }
}

TEST (ScalarSolvers, CubicFits)
{
    auto evaluate = [] (const double* c, double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; };

    double out[4];
    cubicHermiteFit (out, 1.5f, 2.0f, 0.5f, -0.5f, -1.0f, 3.0f);
    EXPECT_NEAR (2.0, evaluate (out, 1.5), 1e-5);
    EXPECT_NEAR (-1.0, evaluate (out, -0.5), 1e-5);
    EXPECT_NEAR (0.5, (3 * out[3] * 1.5 + 2 * out[2]) * 1.5 + out[1], 1e-5);
    EXPECT_NEAR (3.0, (3 * out[3] * -0.5 + 2 * out[2]) * -0.5 + out[1], 1e-5);

    // Coinciding abscissae leave no interval to fit, so the slopes are ignored and the result is
    // the constant (1 + 3) / 2 = 2.
    cubicHermiteFit (out, 2.0f, 1.0f, 9.0f, 2.0f, 3.0f, -9.0f);
    EXPECT_EQ ((std::vector<double> { 2, 0, 0, 0 }), std::vector<double> (out, out + 4));

    const float x[] { 0, 1, 2, 3 }, y[] { 0, 1, 2, 3 };
    cubicFourPointFit (out, x, y);
    EXPECT_EQ ((std::vector<double> { 0, 1, 0, 0 }), std::vector<double> (out, out + 4));

    // A coinciding left neighbour: the left slope is the middle secant.
    const float xs[] { 1, 1, 2, 4 }, ys[] { 5, 1, 3, 4 };
    cubicFourPointFit (out, xs, ys);
    EXPECT_NEAR (2.0, (3 * out[3] * 1 + 2 * out[2]) * 1 + out[1], 1e-5);
    // The right slope averages the secants on both sides of x = 2: (2 + 0.5) / 2 = 1.25.
    EXPECT_NEAR (1.25, (3 * out[3] * 2 + 2 * out[2]) * 2 + out[1], 1e-5);
    EXPECT_NEAR (3.0, evaluate (out, 2.0), 1e-5);

    float catmull[4];
    const float ramp[] { 0, 1, 2, 3 };
    cubicCatmullRom (catmull, ramp);
    EXPECT_EQ ((std::vector<float> { 1, 1, 0, 0 }), std::vector<float> (catmull, catmull + 4));

    const float wave[] { 0.5f, -1.0f, 2.0f, 0.25f };
    cubicCatmullRom (catmull, wave);
    EXPECT_FLOAT_EQ (-1.0f, catmull[0]);
    // The parameter runs from 0 to 1 between the two middle points, so the coefficient sum is the
    // value at 1, wave[2].
    EXPECT_FLOAT_EQ (2.0f, catmull[0] + catmull[1] + catmull[2] + catmull[3]);
}
