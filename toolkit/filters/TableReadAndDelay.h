#pragma once

/**
    Two sample-stream functions: a cyclic, linearly interpolated read of a power-of-two table at a
    constant rate, driven by a 32-bit fixed-point phase, and a block delay line through a
    caller-owned circular buffer.

    Stateless and allocation-free: the delay line's memory is the caller's buffer and position.
    Any thread may call them at once on different arrays.
*/

/** Writes n samples read from table (2^bits entries plus a guard entry at index 2^bits holding a
    copy of entry 0) starting at position start and advancing by increment per sample, both in
    table entries (a negative increment reads backwards). The phase is a 32-bit fixed-point value
    whose top bits bits are the index; the fraction uses its top 23 bits. Returns the position
    after the last step, ready to be passed as start of the next block. Bits outside 1..31 write
    nothing and return start.
*/
float tableReadFixedPoint (float* dst, int n, const float* table, int bits, float start, float increment);

/** Delays the n samples of in by len samples into out (distinct arrays, neither overlapping the
    buffer), storing the input in the caller's circular buffer of len samples whose oldest sample
    sits at *position. A fresh line is a zeroed buffer and position 0. With len <= 0 the output is
    the input and nothing is stored; n <= 0 does nothing.
*/
void delayLineProcess (float* out, const float* in, int n, float* buffer, int* position, int len);
