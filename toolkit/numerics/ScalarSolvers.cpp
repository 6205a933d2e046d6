/*
 * Finds roots by halving, advances an ODE by one step, and fits parabolas and cubics to a few
 * neighbouring points. The routines stand alone, except that the four-point fit only chooses two
 * end slopes and leaves the cubic itself to the Hermite fit. The two cubic fits in absolute x fall
 * back to a constant when the ends of their interval coincide, which avoids a division by zero.
 */
#include "toolkit/numerics/ScalarSolvers.h"

#include <cmath>

namespace
{
    constexpr float smallestNormalFloat = 1.1754944e-38f;

    bool coincide (float difference) { return std::abs (difference) < smallestNormalFloat; }

    void storeCubic (double* out, float c0, float c1, float c2, float c3)
    {
        out[0] = c0;
        out[1] = c1;
        out[2] = c2;
        out[3] = c3;
    }
}

float bisectRoot (ScalarFunction f, void* context, int parameter, float a, float b, float tolerance)
{
    // The comparison also turns a NaN tolerance into the floor, so a zero or NaN tolerance still
    // ends once the midpoint meets an end.
    const float tol = tolerance >= smallestNormalFloat ? tolerance : smallestNormalFloat;
    // One evaluation decides which end is taken as negative; the sign at a is assumed to be the
    // opposite.
    const bool bBelow = f (b, context, parameter) < 0.0f;
    float pos = bBelow ? a : b;
    float neg = bBelow ? b : a;
    float mid = (a + b) * 0.5f;

    // Both differences can be positive only while pos lies above neg, so a bracket oriented the
    // other way ends the loop at once.
    while (pos - mid > tol && mid - neg > tol)
    {
        if (f (mid, context, parameter) < 0.0f)
            neg = mid;
        else
            pos = mid;

        mid = (pos + neg) * 0.5f;
    }

    return mid;
}

float rungeKutta4Step (ScalarFunction f, void* context, int parameter, float y, float h)
{
    const float k1 = f (y, context, parameter);
    const float g = 0.5f * h;
    const float k2 = f (y + g * k1, context, parameter);
    const float k3 = f (y + g * k2, context, parameter);
    const float k4 = f (y + h * k3, context, parameter);
    return ((k4 + k1) * 0.16666667f + (k2 + k3) * 0.33333334f) * h;
}

ParabolicVertex parabolicPeak (float left, float middle, float right)
{
    const float d = (right - left) * 0.25f;
    const float c = (left + right) * 0.5f - middle;

    // The parabola is middle + 2d·x + c·x², with its vertex at -d / c. This test rejects offsets
    // of size 1 or more and also c = 0, before the division. For 1, 3, 2, d is 0.25 and c is -1.5,
    // giving offset 0.167 and height 3.042.
    if (std::abs (d) >= std::abs (c))
        return { 0.0f, middle };

    const float offset = -d / c;
    return { offset, middle + d * offset };
}

void cubicHermiteFit (double* out, float xA, float yA, float slopeA, float xB, float yB, float slopeB)
{
    const float dx = xA - xB;

    if (coincide (dx))
        return storeCubic (out, (yA + yB) * 0.5f, 0.0f, 0.0f, 0.0f);

    const float g = 1.0f / dx;
    const float m = (yA - yB) * g;
    // The coefficients are found from the top down, each using those above it. From (0, 0) to (1,
    // 1) with flat ends, m is 1 and the result is 3x² - 2x³.
    const float c3 = ((slopeB + slopeA) - (m + m)) * g * g;
    const float c2 = (slopeA - m) * g - (xA + xA + xB) * c3;
    const float c1 = m - (xA + xB) * c2 - (xB * xA + (xB * xB + xA * xA)) * c3;
    const float c0 = yA - ((c3 * xA + c2) * xA + c1) * xA;
    storeCubic (out, c0, c1, c2, c3);
}

void cubicFourPointFit (double* out, const float* x, const float* y)
{
    if (coincide (x[2] - x[1]))
        return storeCubic (out, (y[1] + y[2]) * 0.5f, 0.0f, 0.0f, 0.0f);

    const float m = (y[2] - y[1]) / (x[2] - x[1]);
    const float left = coincide (x[1] - x[0]) ? m : ((y[1] - y[0]) / (x[1] - x[0]) + m) * 0.5f;
    const float right = coincide (x[3] - x[2]) ? m : (m + (y[3] - y[2]) / (x[3] - x[2])) * 0.5f;
    cubicHermiteFit (out, x[1], y[1], left, x[2], y[2], right);
}

void cubicCatmullRom (float* out, const float* y)
{
    const float c1 = (y[2] - y[0]) * 0.5f;
    // c3 is the sum of both end slopes less twice the rise; c2 then takes what is left, so that t
    // = 1 lands on y[2]. For 0, 0, 1, 1 the coefficients are 0, 0.5, 1.5, -1.
    const float c3 = (y[3] - y[1]) * 0.5f + c1 - 2.0f * (y[2] - y[1]);
    out[0] = y[1];
    out[1] = c1;
    out[2] = (y[2] - y[1]) - c1 - c3;
    out[3] = c3;
}
