#pragma once

/*  The complex FFT of the toolkit's transform engine: an in-place split-radix,
    decimation-in-frequency transform of power-of-two length whose twiddle factors are computed
    while it runs (no tables, no set-up call, no state, no allocation).

    The conventions are those of FftKernels.h: n counts values (two per point), arrays are
    interleaved complex, the positive DFT uses e^{+2·pi·i·pk/N}, results are not scaled.

    Accuracy against a directly evaluated DFT: a few units in the last place of the element type
    (near 3e-7 of the largest output in float up to 16384 points, near 6e-16 in double up to 2048
    points). Twiddles restart from the platform cosine and sine every 64 points of a stage, which
    bounds what the three-term recurrence between the restarts accumulates.

    On x86-64 the stages, kernels and permutation run on AVX2 (8 floats or 4 doubles at a time)
    where the processor has it, chosen when the program runs, and on SSE2 (4 floats or 2 doubles)
    otherwise; every path gives the same bits as the portable one.

    Thread safety: none needed; every call works on its caller's array only.
*/

/** direction >= 0: the positive DFT of the n/2 points; direction < 0: the negative DFT. Both in
    natural order and unscaled. n must be a power of two; n below 4 (one point or none) and any n
    that is not a power of two leave the array untouched. */
void fftComplex (int n, int direction, float* a) noexcept;
void fftComplex (int n, int direction, double* a) noexcept;

/** The positive DFT of the n/2 points, natural order (the lengths of fftComplex). */
void fftComplexPositive (int n, float* a) noexcept;
void fftComplexPositive (int n, double* a) noexcept;

/** The negative DFT of the n/2 points, natural order (the lengths of fftComplex). */
void fftComplexNegative (int n, float* a) noexcept;
void fftComplexNegative (int n, double* a) noexcept;

//==============================================================================
/*  The stages the two passes are built from, for callers that assemble transforms of their own.
    A block is n values (n/2 points) starting at a. Each function does nothing for lengths it is
    not defined for, rather than address values outside the block.
*/

/** The type-1 split stage (n >= 64, a power of two): afterwards the four quarters are blocks of
    types 1, 2, 1, 1. */
void fftSplitStage (int n, float* a) noexcept;
void fftSplitStage (int n, double* a) noexcept;

/** The type-2 split stage (n >= 64, a power of two): afterwards the four quarters are blocks of
    types 1, 2, 1, 2. */
void fftSplitStageRotated (int n, float* a) noexcept;
void fftSplitStageRotated (int n, double* a) noexcept;

/** The type-1 split stage applied to the conjugates of the block's points (the first stage of
    the negative transform). */
void fftFirstStageNegative (int n, float* a) noexcept;
void fftFirstStageNegative (int n, double* a) noexcept;

/** Finishes the four quarters of a split block of 128 values (16-point kernels) or of 64 values
    (8-point kernels). */
void fftFinish64Or128 (int n, float* a) noexcept;
void fftFinish64Or128 (int n, double* a) noexcept;

/** Finishes the four quarters of a split block of 512 or 256 values; type nonzero for a block
    of type 1, zero for type 2. */
void fftLeaf (int n, int type, float* a) noexcept;
void fftLeaf (int n, int type, double* a) noexcept;

/** Before leaf number k (k >= 1) of the depth-first traversal, counted from the end of the array:
    applies the split stages that the leaf block a[j - m .. j - 1] (m = 256 or 512) and its unsplit
    ancestors still need, and returns the leaf's type flag (nonzero for type 1). Ancestors that
    would start before a are not touched; invalid arguments do nothing and return 1. */
int fftTreeStep (int m, int j, int k, float* a) noexcept;
int fftTreeStep (int m, int j, int k, double* a) noexcept;

/** The depth-first traversal of a split array of more than 512 values (a power of two): splits
    down to leaves of 256 or 512 values and finishes each while it is in cache. */
void fftRecursiveBlocks (int n, float* a) noexcept;
void fftRecursiveBlocks (int n, double* a) noexcept;

namespace toolkit_detail
{
    /** fftComplex computed by the portable path even where SSE2 is available: the same bits as
        fftComplex (for tests and benchmarks of the 4-wide path). */
    void fftComplexPortable (int n, int direction, float* a) noexcept;
    void fftComplexPortable (int n, int direction, double* a) noexcept;

    /** The instruction paths of the transform engine; all give the same bits. */
    enum class FftInstructions
    {
        portable, // plain C++, one value at a time
        sse2,     // 4 floats or 2 doubles per instruction (x86-64)
        avx2      // 8 floats or 4 doubles per instruction (x86-64 processors that have it)
    };

    /** True when this build on this processor runs the given path. */
    bool fftCanRun (FftInstructions instructions) noexcept;

    /** fftComplex on the given path, for tests and benchmarks that compare the paths; a path
        fftCanRun denies falls back to the portable one. */
    void fftComplexWith (FftInstructions instructions, int n, int direction, float* a) noexcept;
    void fftComplexWith (FftInstructions instructions, int n, int direction, double* a) noexcept;
}
