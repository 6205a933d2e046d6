#pragma once

/**
    Block filters of any order that run in place over float blocks and carry their memory from
    block to block in a caller-owned history: a direct-form FIR filter and an all-pole recursive
    filter in double precision.

    Any thread may call them at once on different blocks and histories. firFilter needs a copy of
    the last inputs while it overwrites the block: up to 256 coefficients it keeps that copy on
    the stack; longer filters allocate it for the duration of the call (and leave block and
    history untouched when that fails).
*/

/** y[m] = Σ_{k=0..order} c[k]·x[m − k], in place, with the inputs before the block taken from
    history (order floats, newest first: history[l] is the input l + 1 samples before the next
    block) and history updated. Each output is summed in ascending coefficient order; the float
    form accumulates in float, the double form widens every sample, accumulates in double and
    rounds the result. With order 0 the filter is a gain and history is not touched. n <= 0 or a
    negative order does nothing.
*/
void firFilter (float* x, int n, const float* c, int order, float* history);
void firFilter (float* x, int n, const double* c, int order, float* history);

/** y[m] = x[m] − Σ_{k=1..order} a[k]·y[m − k], in place, in double: a[0] is taken as 1 without
    being read, state holds the last order outputs in double, newest first. Outputs below 1e-15 in
    magnitude are flushed to 0, so a decaying filter never reaches denormal numbers. n <= 0 or an
    order below 1 does nothing.
*/
void iirFilterAllPole (float* x, int n, const double* a, int order, double* state);
