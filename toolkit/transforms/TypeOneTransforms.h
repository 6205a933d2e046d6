#pragma once

/*  Type-I discrete cosine and sine transforms (the real symmetric and antisymmetric DFTs) in
    place, n a power of two (n >= 2), by repeated halving: each level folds the data into a
    symmetric and an antisymmetric half, transforms one with the type-III transform of
    CosineSineTransforms.h and keeps the other for the next level. No tables, no state, no
    allocation, no scaling.

    Both are their own inverses up to a factor: halving a[0] and a[n], dctType1, halving the two
    end values again and dctType1 once more gives the input times n/2; dstType1 twice gives
    a[1] .. a[n-1] times n/2.

    n below 2 and any n that is not a power of two leave the array untouched.
    Thread safety: none needed; every call works on its caller's array only.
*/

/** The n + 1 values a[0] .. a[n] become C(k) = sum_{j=0..n} a(j)·cos(pi·j·k/n), k = 0 .. n. */
void dctType1 (int n, float* a) noexcept;
void dctType1 (int n, double* a) noexcept;

/** The n values a[1] .. a[n-1] become S(k) = sum_{j=1..n-1} a(j)·sin(pi·j·k/n), k = 1 .. n-1;
    a[0] is not read and becomes 0. */
void dstType1 (int n, float* a) noexcept;
void dstType1 (int n, double* a) noexcept;

/** n real values: a[k] receives the value from position rev_n(k), by exchanging each pair once
    (the first exchange is a[1] with a[n/2]). */
void fftBitReverseReal (int n, float* a) noexcept;
void fftBitReverseReal (int n, double* a) noexcept;
