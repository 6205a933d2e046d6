#pragma once

/*  Internal to the transform sources: the AVX2 path of the transform engine (8 floats or 4
    doubles per instruction), compiled by FftAvx2.cpp alone with AVX2 enabled. It gives exactly
    the bits of the SSE2 and portable paths. Call these only when fftAvx2Available() says so.
*/
namespace toolkit_detail
{
    /** True when the AVX2 path is built in and the processor (and its operating system) run
        AVX2 instructions; decided once. */
    bool fftAvx2Available() noexcept;

    namespace fft_avx2
    {
        void complexPass (int n, int direction, float* a) noexcept;
        void complexPass (int n, int direction, double* a) noexcept;
        void splitStage (int n, float* a) noexcept;
        void splitStage (int n, double* a) noexcept;
        void splitStageRotated (int n, float* a) noexcept;
        void splitStageRotated (int n, double* a) noexcept;
        void firstStageNegative (int n, float* a) noexcept;
        void firstStageNegative (int n, double* a) noexcept;
        void finish64Or128 (int n, float* a) noexcept;
        void finish64Or128 (int n, double* a) noexcept;
        void leaf (int n, int type, float* a) noexcept;
        void leaf (int n, int type, double* a) noexcept;
        int treeStep (int m, int j, int k, float* a) noexcept;
        int treeStep (int m, int j, int k, double* a) noexcept;
        void recursiveBlocks (int n, float* a) noexcept;
        void recursiveBlocks (int n, double* a) noexcept;
        void bitReverse (int n, float* a) noexcept;
        void bitReverse (int n, double* a) noexcept;
        void bitReverseConj (int n, float* a) noexcept;
        void bitReverseConj (int n, double* a) noexcept;

        void real (int n, int direction, float* a) noexcept;
        void real (int n, int direction, double* a) noexcept;
        void realPostPass (int n, float* a) noexcept;
        void realPostPass (int n, double* a) noexcept;
        void realPrePass (int n, float* a) noexcept;
        void realPrePass (int n, double* a) noexcept;
    }
}
