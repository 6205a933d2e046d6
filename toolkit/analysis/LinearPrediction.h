#pragma once

/**
    Linear prediction of sample blocks: the Levinson-Durbin recursion from an autocorrelation to
    the prediction polynomial A(z) = 1 + a[1]·z^-1 + ... + a[p]·z^-p and its reflection
    coefficients, the whitening filter A(z), and the all-pole filter 1/A(z) in direct and in
    lattice form (the lattice also with reflection coefficients gliding across a block).

    Filter memories belong to the caller, are zeroed for a fresh filter and carried from block to
    block. Any thread may call these at once on different arrays; lpcAnalysisFilter and
    latticeSynthesisFilterInterpolated allocate a small scratch array per call (and filter nothing
    when that fails).
*/

/** What levinsonDurbin met on the way. */
struct LevinsonResult
{
    float maxAbsReflection; ///< the largest |k| of the stages
    float errorRatio;       ///< the final prediction error divided by r[0]
};

/** From r[0 .. p] (r[0] the energy) writes a[0 .. p] (a[0] = 1) and k[0 .. p - 1]. Silence (r[0]
    below the smallest normal float) or an unstable stage (|k| >= 1) leaves a = (1, 0, ..., 0),
    k = 0 and returns {0, 1} or {1, 1}. p <= 0 writes a[0] only and returns {0, 1}. */
LevinsonResult levinsonDurbin (double* a, double* k, const float* r, int p);

/** x[t] becomes the residual x[t] + Σ a[j]·x[t - j]; history holds the last p inputs, newest
    first. n <= 0 leaves everything unchanged. */
void lpcAnalysisFilter (float* x, float* history, const double* a, int n, int p);

/** x[t] becomes y[t] = x[t] - Σ_{j=1..p} a[j]·y[t - j] in double (a[0] not read), outputs below
    1e-15 flushed to 0; state holds the last p outputs, newest first. */
void lpcSynthesisFilter (float* x, double* state, const double* a, int n, int p);

/** The all-pole filter 1/A(z) in lattice form from the reflection coefficients k[0 .. p - 1];
    g[0 .. p - 1] holds the backward errors of the previous sample. Outputs below 1e-15 are
    flushed to 0. n <= 0 or p <= 0 does nothing. */
void latticeSynthesisFilter (float* x, double* g, const double* k, int n, int p);

/** As latticeSynthesisFilter, with sample t using kStart + t·(kEnd - kStart)/(n - 1): kStart at
    the first sample, kEnd at the last; a single sample uses the midpoint. n <= 0 or p <= 0 does
    nothing. */
void latticeSynthesisFilterInterpolated (float* x, double* g, const double* kStart, const double* kEnd, int n, int p);
