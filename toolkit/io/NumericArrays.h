#pragma once

/*  Plain numeric arrays from the C heap, and the exponent of a power of two.

    The allocators widen the signed count to 64 bits before forming the byte count, leave the
    memory uninitialised and report failure only by returning null (a negative count always
    fails). Any of them is given back with freeArray. Any thread.
*/

/** n uninitialised floats, or null. */
float* allocFloatArray (int n) noexcept;

/** n uninitialised doubles, or null. */
double* allocDoubleArray (int n) noexcept;

/** n uninitialised 32-bit integers, or null. */
int* allocIntArray (int n) noexcept;

/** Frees an array of any of the three allocators; null is accepted. */
void freeArray (void* p) noexcept;

/** k for v = 2^k, by a multiply and a 32-entry table lookup. Any v that is not a power of two
    gives some value from 0 to 31. */
int log2OfPowerOfTwo (unsigned v) noexcept;
