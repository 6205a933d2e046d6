#pragma once

/*  The building blocks of the toolkit's complex FFT: fixed-size kernels and bit-reversal
    permutations.

    Conventions shared by the whole transform engine:
      - A complex sequence of N points is stored interleaved: point p at a[2p] (real part) and
        a[2p + 1] (imaginary part); lengths n count values, so n = 2N. Lengths are powers of two.
      - Everything works in place, allocates nothing, keeps no state and never scales: calls on
        different arrays may run at the same time on any threads.
      - The "positive" DFT is X(k) = sum_p x(p)·e^{+2·pi·i·pk/N}; the "negative" one uses
        e^{-2·pi·i·pk/N}.
      - rev_N(k) is k with its log2(N) low bits in reverse order; a sequence is in bit-reversed
        order when the element of index k stands at position rev_N(k).
      - A block of M points is of type 1 when it must end up holding the positive DFT of its M
        points, and of type 2 (rotated) when it must hold the positive DFT of its points each
        first turned by the angle pi·p/M (v(p)·e^{+i·pi·p/M}); both in bit-reversed order.

    Every function exists for float and, with the same name, for double arrays.
*/

/** 2 points: (z0, z1) becomes (z0 + z1, z0 - z1). */
void fftKernel2 (float* a) noexcept;
void fftKernel2 (double* a) noexcept;

/** 4 points: the positive DFT, in natural order. */
void fftKernel4Positive (float* a) noexcept;
void fftKernel4Positive (double* a) noexcept;

/** 4 points: the negative DFT, in natural order. */
void fftKernel4Negative (float* a) noexcept;
void fftKernel4Negative (double* a) noexcept;

/** A type-1 block of 8 points (16 values): its positive DFT in bit-reversed order. */
void fftKernel8 (float* a) noexcept;
void fftKernel8 (double* a) noexcept;

/** A type-2 block of 8 points: the positive DFT of v(p)·e^{i·pi·p/8} in bit-reversed order. */
void fftKernel8Rotated (float* a) noexcept;
void fftKernel8Rotated (double* a) noexcept;

/** A type-1 block of 16 points (32 values). */
void fftKernel16 (float* a) noexcept;
void fftKernel16 (double* a) noexcept;

/** A type-2 block of 16 points: the positive DFT of v(p)·e^{i·pi·p/16} in bit-reversed order. */
void fftKernel16Rotated (float* a) noexcept;
void fftKernel16Rotated (double* a) noexcept;

/** 8 points: position k receives the point from position rev_8(k). */
void fftBitReverse8 (float* a) noexcept;
void fftBitReverse8 (double* a) noexcept;

/** 16 points: position k receives the point from position rev_16(k). */
void fftBitReverse16 (float* a) noexcept;
void fftBitReverse16 (double* a) noexcept;

/** 8 points: position k receives the point from position rev_8((8 - k) mod 8), which turns the
    output of fftKernel8 into the negative DFT in natural order. */
void fftBitReverse8Negative (float* a) noexcept;
void fftBitReverse8Negative (double* a) noexcept;

/** 16 points: position k receives the point from position rev_16((16 - k) mod 16). */
void fftBitReverse16Negative (float* a) noexcept;
void fftBitReverse16Negative (double* a) noexcept;

/** N = n/2 points (the engine calls it for N >= 32): position k receives the point from
    position rev_N(k), by exchanging each pair once, without scratch storage. An n that is not a
    power of two of at least 4 does nothing. */
void fftBitReverseComplex (int n, float* a) noexcept;
void fftBitReverseComplex (int n, double* a) noexcept;

/** The permutation of fftBitReverseComplex, and every point conjugated (moved or not). */
void fftBitReverseComplexConj (int n, float* a) noexcept;
void fftBitReverseComplexConj (int n, double* a) noexcept;
