/*
 * Runs the in-place complex FFT and its separate stages by checking the arguments and handing the
 * work to an engine picked for the processor. A full transform goes through the engine's pass,
 * which does its own length checks, splits the block, finishes the quarters and then undoes the
 * bit-reversed order. The stage functions check lengths here because the engine's stages do not,
 * and they leave out the final permutation. The only state kept between calls is the cached answer
 * of the AVX2 query.
 */
#include "toolkit/transforms/FftComplex.h"
#include "toolkit/transforms/FftAvx2.h"
#include "toolkit/transforms/FftEngine.h"

using namespace toolkit_detail;

//==============================================================================
namespace
{
    // Each public entry point runs on the fastest path the processor has: AVX2 where the
    // processor runs it, otherwise SSE2 (or the portable path where SSE2 is not built in).
    template <typename T, typename Run>
    decltype (auto) onFastestPath (Run&& run) noexcept
    {
        // The result is passed through unchanged, so the same helper serves the void stages and
        // treeStep, which returns a type flag.
        return fftOnFastestPath<T, DefaultEngine<T>> (run);
    }

    template <typename T>
    void complexPass (int n, int direction, T* a) noexcept
    {
        // The generic lambda is compiled once for each engine type it is called with; it copies
        // the pointer, not the array.
        onFastestPath<T> ([=] (auto path) { path.pass (n, direction, a); });
    }
}

void fftComplex (int n, int direction, float* a) noexcept { complexPass (n, direction, a); }
void fftComplex (int n, int direction, double* a) noexcept { complexPass (n, direction, a); }
// Only the sign of the direction counts: pass tests direction < 0, so 1 stands for any
// non-negative value.
void fftComplexPositive (int n, float* a) noexcept { complexPass (n, 1, a); }
void fftComplexPositive (int n, double* a) noexcept { complexPass (n, 1, a); }
void fftComplexNegative (int n, float* a) noexcept { complexPass (n, -1, a); }
void fftComplexNegative (int n, double* a) noexcept { complexPass (n, -1, a); }

namespace
{
    // The stage functions are building blocks: each checks the lengths it is defined for and
    // otherwise does nothing, rather than address values outside the block.
    bool isStageLength (int n) noexcept { return n >= 64 && fftIsPowerOfTwo (n); }
    // The engine picks 16-point kernels for 128 values and 8-point kernels for anything else, so
    // another length would be finished with the wrong layout.
    bool isFinishLength (int n) noexcept { return n == 64 || n == 128; }
    // The engine treats every length but 512 as 256, so a shorter block would be overrun without
    // this check.
    bool isLeafLength (int n) noexcept { return n == 256 || n == 512; }
    // Repeated division by 4 must land on a leaf: 1024 gives 256, 2048 gives 512.
    bool isRecursionLength (int n) noexcept { return n > 512 && fftIsPowerOfTwo (n); }
    // k = 0 would never leave the engine's loop that strips factors of 4, and j < m would put the
    // leaf before the start of the array.
    bool isTreeStep (int m, int j, int k) noexcept { return isLeafLength (m) && k >= 1 && j >= m; }

    template <typename T>
    void splitStageOfKind (StageKind kind, int n, T* a) noexcept
    {
        if (! isStageLength (n))
            return;

        onFastestPath<T> ([=] (auto path) {
            switch (kind)
            {
                case StageKind::type1: return path.splitStage (n, a);
                case StageKind::type2: return path.splitStageRotated (n, a);
                case StageKind::type1Conjugated: return path.firstStageNegative (n, a);
            }
        });
    }

    // The last quarter gets an unrotated kernel, so the block must come from a type-1 stage, plain
    // or conjugated.
    template <typename T>
    void finish64Or128 (int n, T* a) noexcept
    {
        if (isFinishLength (n))
            onFastestPath<T> ([=] (auto path) { path.finish64Or128 (n, a); });
    }

    // The block must already be split; type only decides how its last quarter is treated.
    template <typename T>
    void leaf (int n, int type, T* a) noexcept
    {
        if (isLeafLength (n))
            onFastestPath<T> ([=] (auto path) { path.leaf (n, type, a); });
    }

    // With m = 256, j = 3072 and k = 4, the engine splits 1024 values at a + 2048, then 256 at a +
    // 2816, and returns 1.
    template <typename T>
    int treeStep (int m, int j, int k, T* a) noexcept
    {
        if (! isTreeStep (m, j, k))
            return 1;

        return onFastestPath<T> ([=] (auto path) { return path.treeStep (m, j, k, a); });
    }

    // Expects the first split over all n values to have been done, since the traversal starts with
    // the last quarter.
    template <typename T>
    void recursiveBlocks (int n, T* a) noexcept
    {
        if (isRecursionLength (n))
            onFastestPath<T> ([=] (auto path) { path.recursiveBlocks (n, a); });
    }
}

void fftSplitStage (int n, float* a) noexcept { splitStageOfKind (StageKind::type1, n, a); }
void fftSplitStage (int n, double* a) noexcept { splitStageOfKind (StageKind::type1, n, a); }
void fftSplitStageRotated (int n, float* a) noexcept { splitStageOfKind (StageKind::type2, n, a); }
void fftSplitStageRotated (int n, double* a) noexcept { splitStageOfKind (StageKind::type2, n, a); }
void fftFirstStageNegative (int n, float* a) noexcept { splitStageOfKind (StageKind::type1Conjugated, n, a); }
void fftFirstStageNegative (int n, double* a) noexcept { splitStageOfKind (StageKind::type1Conjugated, n, a); }
void fftFinish64Or128 (int n, float* a) noexcept { finish64Or128 (n, a); }
void fftFinish64Or128 (int n, double* a) noexcept { finish64Or128 (n, a); }
void fftLeaf (int n, int type, float* a) noexcept { leaf (n, type, a); }
void fftLeaf (int n, int type, double* a) noexcept { leaf (n, type, a); }
int fftTreeStep (int m, int j, int k, float* a) noexcept { return treeStep (m, j, k, a); }
int fftTreeStep (int m, int j, int k, double* a) noexcept { return treeStep (m, j, k, a); }
void fftRecursiveBlocks (int n, float* a) noexcept { recursiveBlocks (n, a); }
void fftRecursiveBlocks (int n, double* a) noexcept { recursiveBlocks (n, a); }

//==============================================================================
void toolkit_detail::fftComplexPortable (int n, int direction, float* a) noexcept
{
    PortableEngine<float>::pass (n, direction, a);
}

void toolkit_detail::fftComplexPortable (int n, int direction, double* a) noexcept
{
    PortableEngine<double>::pass (n, direction, a);
}

bool toolkit_detail::fftCanRun (FftInstructions instructions) noexcept
{
    switch (instructions)
    {
        case FftInstructions::portable: return true;
        case FftInstructions::sse2: return TARVEX_TOOLKIT_SSE2 != 0;
        case FftInstructions::avx2: return fftAvx2Available();
    }

    // Reached only by a value that is none of the enumerators.
    return false;
}

namespace
{
    template <typename T>
    void complexPassWith (FftInstructions instructions, int n, int direction, T* a) noexcept
    {
        fftOnPath<T, DefaultEngine<T>, PortableEngine<T>> (instructions,
                                                           [=] (auto path) { path.pass (n, direction, a); });
    }
}

void toolkit_detail::fftComplexWith (FftInstructions instructions, int n, int direction, float* a) noexcept
{
    complexPassWith (instructions, n, direction, a);
}

void toolkit_detail::fftComplexWith (FftInstructions instructions, int n, int direction, double* a) noexcept
{
    complexPassWith (instructions, n, direction, a);
}

bool toolkit_detail::fftAvx2Available() noexcept
{
#if TARVEX_TOOLKIT_AVX2_SOURCE
    // Initialised on the first call, even with several threads calling at once; later calls just
    // read the stored answer.
    static const bool available = [] {
        // Has to precede the feature query in case this runs during static initialisation, before
        // the runtime has filled in the processor data.
        __builtin_cpu_init();
        return __builtin_cpu_supports ("avx2") != 0;
    }();
    return available;
#else
    return false;
#endif
}
