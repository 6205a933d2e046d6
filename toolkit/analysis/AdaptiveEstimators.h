#pragma once

/**
    Three iterative estimators over sample blocks: an FIR filter adapted by the normalised
    least-mean-squares rule, a greedy matching-pursuit decomposition over a dictionary of atoms,
    and a phase-locked loop that follows a tone's frequency and phase while demodulating it to
    complex baseband.

    Filter weights, histories and loop state belong to the caller and carry from block to block.
    pllTrack advances a tiny dither generator of the calling thread once per call (each thread
    has its own, starting at 1); matchingPursuit allocates its correlations per call (and does
    nothing when that fails). Any thread may call these at once on different arrays.
*/

/** Adapts weights[0 .. order] (weights[0] on the oldest sample of the window, weights[order] on
    the newest) so that the filtered x follows desired; error[k] receives desired[k] minus the
    filter output before that sample's adaptation. history holds the order inputs before the
    block, oldest first (zeros for a fresh filter), and is updated. mu is the step size. n <= 0 or
    order < 0 does nothing. */
void nlmsFilter (float* error,
                 const float* x,
                 const float* desired,
                 float* weights,
                 float* history,
                 int n,
                 int order,
                 float mu);

/** Greedy decomposition of residual[0 .. atomLength - 1] over numAtoms unit-energy atoms stored
    one after another in dictionary: each iteration picks the first atom with the largest |dot
    product|, records it in indices[t] and the dot product in coefficients[t], and subtracts its
    share from residual. An atom may be picked again. iterations <= 0 or numAtoms < 1 does
    nothing. */
void matchingPursuit (float* coefficients,
                      int* indices,
                      int iterations,
                      const float* dictionary,
                      int numAtoms,
                      float* residual,
                      int atomLength);

/** Tracks the tone in x[0 .. n - 1]: *frequency (cycles per sample) and *phase (radians) are the
    loop's oscillator, lowpass[0 .. 1] the demodulator's low-pass outputs I and Q, all updated;
    iq[2i], iq[2i + 1] receive I and Q after sample i. bandwidth sets the loop gains (largest from
    1/19.5 up); the demodulator's cutoff is twice the bandwidth, at least minCutoff. On return the
    phase lies in [-π, π] and the frequency in [-0.5, 0.5]. */
void pllTrack (const float* x,
               float* iq,
               int n,
               float bandwidth,
               float minCutoff,
               float* frequency,
               float* phase,
               float* lowpass);
