#pragma once

/**
    Line spectral frequencies of a linear-prediction polynomial A(z) = 1 + a[1]·z^-1 + ... and the
    all-pole filter 1/A(z) run directly from them.

    With P(z) = A(z) + z^-(p+1)·A(1/z) and Q(z) = A(z) - z^-(p+1)·A(1/z), the zeros of P and Q of a
    stable A lie on the unit circle and alternate; the frequencies are their angles in cycles per
    sample (0 to 0.5), the even-numbered ones zeros of P, the odd-numbered ones zeros of Q.

    The synthesis state holds 2p + 1 doubles, zeroed for a fresh filter: the feedback value and two
    delays per second-order section. Both synthesis forms keep the same arrangement, so blocks of
    one stream may alternate between them.

    Any thread may call these at once on different arrays. lpcToLsf and the gliding filter allocate
    scratch arrays per call (and report false or filter nothing when that fails).
*/

/** Finds the p frequencies of a[0 .. p] (p even; an odd p ignores a[p]) by locating the sign
    changes of P and Q on a grid of nextPowerOfTwo (max (gridMin, p/2 + 1)) points between 0 and
    half the sample rate, each refined by a parabola through the squared values. Returns true when
    p frequencies were found and they increase strictly; lsf then holds them. Two frequencies less
    than a grid step apart (poles very close to the unit circle) may be missed: choose gridMin
    accordingly. p <= 0 gives true and
    writes nothing; a grid of fewer than 3 points finds nothing. */
bool lpcToLsf (float* lsf, const double* a, int p, int gridMin);

/** The all-pole filter 1/A(z) from the frequencies lsf[0 .. p - 1] (p even), in place over n
    samples, in double; outputs below 1e-15 are flushed to 0. p = 0 passes the input through; n <= 0
    or p < 0 does nothing. */
void lsfSynthesisFilter (float* x, const float* lsf, double* state, int n, int p);

/** As lsfSynthesisFilter, with every frequency moving linearly from lsfStart (first sample) to
    lsfEnd (last sample); a single sample uses the midpoint. */
void lsfSynthesisFilterInterpolated (float* x, const float* lsfStart, const float* lsfEnd, double* state, int n, int p);
