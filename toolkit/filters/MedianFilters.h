#pragma once

/**
    Causal running-median filters that remove isolated spikes from a float stream, block by block
    and in place: over three samples (delay one sample) and over five (delay two samples). The
    inputs before each block come from a caller-owned history, zeroed for a fresh filter; splitting
    a block anywhere gives the same output as processing it whole.

    Stateless and allocation-free: any thread may call them at once on different histories.
*/

/** The four previous inputs of medianFilter5, oldest first. */
struct MedianFilter5History
{
    float h0 = 0.0f, h1 = 0.0f, h2 = 0.0f, h3 = 0.0f;
};

/** y[m] = median (x[m − 2], x[m − 1], x[m]); history is (h0, h1), the inputs two samples and one
    sample before the next block. n <= 0 does nothing.
*/
void medianFilter3 (float* x, int n, float* history);

/** y[m] = median (x[m − 4] .. x[m]), exact for every input, ties included. n <= 0 does nothing. */
void medianFilter5 (float* x, int n, MedianFilter5History* history);
