#pragma once

#include "toolkit/transforms/FftComplex.h"
#include "toolkit/transforms/FftLanes.h"

/*  Internal to the transform sources: the AVX2 path of the transform engine (8 floats or 4
    doubles per instruction), compiled by FftAvx2.cpp alone with AVX2 enabled. It gives exactly
    the bits of the SSE2 and portable paths. The other sources reach it only through
    fftOnFastestPath and fftOnPath, which name it only where the build has it
    (TARVEX_TOOLKIT_AVX2_SOURCE), so a build without it has nothing of it to link.
*/
namespace toolkit_detail
{
    /** True when the AVX2 path is built in and the processor (and its operating system) run
        AVX2 instructions; decided once. */
    bool fftAvx2Available() noexcept;

    /** The AVX2 path's entry points for T = float and double (FftAvx2.cpp), named as those of
        the engine (FftEngine.h) so that the same call runs on either. Call them only when
        fftAvx2Available() says so. */
    template <typename T>
    struct FftAvx2Path
    {
        static void pass (int n, int direction, T* a) noexcept;
        static void splitStage (int n, T* a) noexcept;
        static void splitStageRotated (int n, T* a) noexcept;
        static void firstStageNegative (int n, T* a) noexcept;
        static void finish64Or128 (int n, T* a) noexcept;
        static void leaf (int n, int type, T* a) noexcept;
        static int treeStep (int m, int j, int k, T* a) noexcept;
        static void recursiveBlocks (int n, T* a) noexcept;

        template <bool conjugate>
        static void bitReverse (int n, T* a) noexcept;

        /** fftReal, and its post (true) or pre (false) pass. */
        static void real (int n, int direction, T* a) noexcept;

        template <bool post>
        static void realPass (int n, T* a) noexcept;
    };

    /** run (FftAvx2Path<T> {}) where the processor runs the AVX2 path, run (Fallback {})
        otherwise. */
    template <typename T, typename Fallback, typename Run>
    TARVEX_FFT_INLINE decltype (auto) fftOnFastestPath (Run&& run) noexcept
    {
#if TARVEX_TOOLKIT_AVX2_SOURCE
        if (fftAvx2Available())
            return run (FftAvx2Path<T> {});
#endif

        return run (Fallback {});
    }

    /** run on the given path, with Sse2 and Portable the caller's types for those two, or on
        Portable where this build or processor cannot run the path (fftCanRun). */
    template <typename T, typename Sse2, typename Portable, typename Run>
    void fftOnPath (FftInstructions instructions, Run&& run) noexcept
    {
#if TARVEX_TOOLKIT_AVX2_SOURCE
        if (instructions == FftInstructions::avx2 && fftAvx2Available())
            return run (FftAvx2Path<T> {});
#endif

        if (instructions == FftInstructions::sse2 && TARVEX_TOOLKIT_SSE2)
            return run (Sse2 {});

        run (Portable {});
    }
}
