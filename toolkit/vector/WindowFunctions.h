#pragma once

/*  Symmetric analysis windows for spectral analysis and filter design, and the modified Bessel
    function of the first kind of order zero that the Kaiser window rests on.

    Every window writes n floats with values[i] = values[n - 1 - i]; sample i sits at the angle
    theta_i = 2·pi·i/(n - 1), so the first and last samples are the window's edges. Values are
    computed in double (one sine and cosine, or one exponential, per window; each value once,
    stored at both mirrored places) and rounded to float when stored. n = 1 writes the single
    value each function names; n <= 0 writes nothing.

    The cosine-sum windows are polynomials in g_i = -cos (theta_i), evaluated in Horner form;
    the cosine series in each comment is the same function written out.

    Stateless and allocation-free: any thread may call them at once on different arrays.
*/

/** 0.5 - 0.5 cos (theta). */
void windowHann (float* values, int n) noexcept;

/** 0.53836 - 0.46164 cos (theta): the equiripple-optimised Hamming constants, whose edges are
    0.07672. */
void windowHamming (float* values, int n) noexcept;

/** 0.42 - 0.5 cos (theta) + 0.08 cos (2 theta). */
void windowBlackman (float* values, int n) noexcept;

/** Three-term Blackman-Harris: 0.42323 - 0.49755 cos (theta) + 0.07922 cos (2 theta). */
void windowBlackmanHarris3 (float* values, int n) noexcept;

/** Four-term Blackman-Harris: 0.35875 - 0.48829 cos (theta) + 0.14128 cos (2 theta)
    - 0.01168 cos (3 theta). */
void windowBlackmanHarris4 (float* values, int n) noexcept;

/** Flat top: 0.2155625 - 0.4159 cos (theta) + 0.278 cos (2 theta) - 0.0836 cos (3 theta)
    + 0.0069375 cos (4 theta); edges 0.001. */
void windowFlatTop (float* values, int n) noexcept;

/** a0 - a1 cos (theta); a single value is a0 + a1. */
void windowCosineTwoTerm (float* values, int n, double a0, double a1) noexcept;

/** a0 - a1 cos (theta) + a2 cos (2 theta) - a3 cos (3 theta); a single value is
    a0 + a1 + a2 + a3. */
void windowCosineFourTerm (float* values, int n, double a0, double a1, double a2, double a3) noexcept;

/** sin (phi_i)/phi_i with phi_i = pi·x·(2i/(n - 1) - 1): x = 1 spans the main lobe (zero at both
    edges), larger x takes in side lobes. An odd window's centre is exactly 1; x = 0 gives NaN
    everywhere else (0/0). */
void windowSinc (float* values, int n, double x) noexcept;

/** 1 - |2i/(n - 1) - 1|: edges 0, the centre of an odd window 1. */
void windowTriangular (float* values, int n) noexcept;

/** exp (-2·d_i² / (n·sigma)²) with d_i = i - (n - 1)/2: sigma is the standard deviation in units
    of half the window length. */
void windowGaussian (float* values, int n, double sigma) noexcept;

/** I0 (beta·sqrt (1 - (2i/(n - 1) - 1)²)) / I0 (beta); beta = 0 gives all ones. */
void windowKaiser (float* values, int n, double beta) noexcept;

/** I0 (x) to about 1e-15 relative error by piecewise polynomials (plus one exp and one sqrt for
    |x| >= 12.5). Even in x; overflows to infinity above about 709.78; NaN gives NaN. */
double besselI0 (double x) noexcept;
