#pragma once

/**
    Small float routines for local numerical work: a bisection root finder and a fourth-order
    Runge-Kutta step over a caller's scalar function, the vertex of a parabola through three
    equally spaced samples, and three cubic fits to local data.

    Stateless and allocation-free: any thread may call them at once. The solvers call the
    function on the caller's thread, passing context and parameter through untouched.
*/

/** A caller-supplied scalar function: f (x, context, parameter). */
using ScalarFunction = float (*) (float x, void* context, int parameter);

/** The vertex of a parabola through three equally spaced samples. */
struct ParabolicVertex
{
    float offset; ///< position relative to the middle sample, in sample steps, within (−1, 1)
    float value;  ///< the parabola's height there
};

/** Bisection for a function that rises through its root between a and b (either order): f(b) is
    evaluated once and f(a) never; the search halves the bracket until the midpoint lies within
    tolerance (at least the smallest normal float, also for a NaN tolerance) of both ends, and
    returns the last midpoint. A NaN value counts as non-negative. For a falling function the
    first midpoint is returned after the one evaluation of f(b).
*/
float bisectRoot (ScalarFunction f, void* context, int parameter, float a, float b, float tolerance);

/** The increment of y over one classical fourth-order Runge-Kutta step of size h for
    dy/dt = f(y); the function sees only the state, and the caller adds the result to y.
*/
float rungeKutta4Step (ScalarFunction f, void* context, int parameter, float y, float h);

/** The vertex of the parabola through (−1, left), (0, middle), (1, right); {0, middle} for a
    flat or straight triple or a vertex at or beyond a neighbour. Peaks and dips alike.
*/
ParabolicVertex parabolicPeak (float left, float middle, float right);

/** out[0..3] := c0..c3 of the cubic c0 + c1·x + c2·x² + c3·x³ through (xA, yA) and (xB, yB) with
    the given slopes, in absolute x, computed in float. Ends closer than the smallest normal float
    give the constant mean of yA and yB.
*/
void cubicHermiteFit (double* out, float xA, float yA, float slopeA, float xB, float yB, float slopeB);

/** out[0..3] := the cubic in absolute x for the interval [x[1], x[2]] of the four points (x, y):
    the Hermite cubic whose end slopes average the neighbouring secants with the middle one (the
    middle secant alone where a neighbour coincides).
*/
void cubicFourPointFit (double* out, const float* x, const float* y);

/** out[0..3] := the uniform Catmull-Rom segment from y[1] (t = 0) to y[2] (t = 1) as
    c0 + c1·t + c2·t² + c3·t³.
*/
void cubicCatmullRom (float* out, const float* y);
