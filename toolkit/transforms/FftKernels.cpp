/*
 * Implements the non-template float and double entry points of the small FFT kernels and
 * bit-reversal permutations by forwarding each pair of overloads to one shared template. The 2-
 * and 4-point transforms are computed here, while the 8- and 16-point ones wrap the array in a
 * block and hand it to FftBlockKernels. Fixed-size reorderings go through index tables, and the
 * variable-length ones run on a path object supplied by fftOnFastestPath.
 */
#include "toolkit/transforms/FftKernels.h"
#include "toolkit/transforms/FftAvx2.h"
#include "toolkit/transforms/FftEngine.h"

#include <utility>

using namespace toolkit_detail;

namespace
{
    template <typename T>
    using Cx = FftComplexLane<T>;

    // Local copy of count interleaved points. The caller's array must hold 2 * count values; point
    // 3, for example, is a[6] and a[7].
    template <typename T, int count>
    struct Points
    {
        Cx<T> z[count];

        explicit Points (const T* a) noexcept
        {
            for (int k = 0; k < count; ++k)
                z[k] = Cx<T>::load (a + 2 * k);
        }

        void store (T* a) const noexcept
        {
            for (int k = 0; k < count; ++k)
                z[k].store (a + 2 * k);
        }
    };

    //==============================================================================
    template <typename T>
    void kernel2 (T* a) noexcept
    {
        // Both points are loaded before the first store, because the results overwrite the inputs.
        const auto z0 = Cx<T>::load (a), z1 = Cx<T>::load (a + 2);
        (z0 + z1).store (a);
        (z0 - z1).store (a + 2);
    }

    /** The 4-point DFT in natural order; sign +1 for the positive, -1 for the negative one. */
    template <typename T, int sign>
    void kernel4 (T* a) noexcept
    {
        Points<T, 4> p (a);
        auto& z = p.z;
        const auto x0 = z[0] + z[2], x1 = z[0] - z[2], x2 = z[1] + z[3];
        // The negative transform needs -i·(z1 - z3), which equals i·(z3 - z1), so swapping the
        // operands gives the sign without an extra negation.
        const auto ix3 = sign > 0 ? timesI (z[1] - z[3]) : timesI (z[3] - z[1]);
        z[0] = x0 + x2;
        z[1] = x1 + ix3;
        z[2] = x0 - x2;
        z[3] = x1 - ix3;
        p.store (a);
    }

    template <typename T>
    using DefaultBlock = OneBlock<T, FftDefaultLane<T>>;

    template <typename T>
    void kernel8 (T* a) noexcept
    {
        FftBlockKernels<T>::template kernel8<false> (DefaultBlock<T> { a });
    }
    template <typename T>
    void kernel8Rotated (T* a) noexcept
    {
        // The true argument selects the rotated (type-2) form of the block.
        FftBlockKernels<T>::template kernel8<true> (DefaultBlock<T> { a });
    }
    template <typename T>
    void kernel16 (T* a) noexcept
    {
        FftBlockKernels<T>::template kernel16<false> (DefaultBlock<T> { a });
    }
    template <typename T>
    void kernel16Rotated (T* a) noexcept
    {
        FftBlockKernels<T>::template kernel16<true> (DefaultBlock<T> { a });
    }

    //==============================================================================
    /** Position k receives the point from position source[k]. */
    template <typename T, int count>
    void gatherPoints (T* a, const int (&source)[count]) noexcept
    {
        // The whole block is copied first, since a store may overwrite a point that a later
        // position still has to read.
        const Points<T, count> p (a);
        for (int k = 0; k < count; ++k)
            p.z[source[k]].store (a + 2 * k);
    }

    // Index 1 (001) maps to 4 (100) and 4 back to 1, so this table is its own inverse.
    constexpr int bitReversed8[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };
    // Entry k is rev_8((8 - k) mod 8): for k = 2, 6 (110) reverses to 3 (011). Unlike the plain
    // table this is not its own inverse (1 takes from 7, but 7 from 4), so it must be read as
    // sources, not destinations.
    constexpr int bitReversed8Negative[8] = { 0, 7, 3, 5, 1, 6, 2, 4 };
    constexpr int bitReversed16[16] = { 0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15 };
    constexpr int bitReversed16Negative[16] = { 0, 15, 7, 11, 3, 13, 5, 9, 1, 14, 6, 10, 2, 12, 4, 8 };
}

//==============================================================================
void fftKernel2 (float* a) noexcept { kernel2 (a); }
void fftKernel2 (double* a) noexcept { kernel2 (a); }
// T is spelled out here because sign follows it in the template list and cannot be deduced.
void fftKernel4Positive (float* a) noexcept { kernel4<float, 1> (a); }
void fftKernel4Positive (double* a) noexcept { kernel4<double, 1> (a); }
void fftKernel4Negative (float* a) noexcept { kernel4<float, -1> (a); }
void fftKernel4Negative (double* a) noexcept { kernel4<double, -1> (a); }
void fftKernel8 (float* a) noexcept { kernel8 (a); }
void fftKernel8 (double* a) noexcept { kernel8 (a); }
void fftKernel8Rotated (float* a) noexcept { kernel8Rotated (a); }
void fftKernel8Rotated (double* a) noexcept { kernel8Rotated (a); }
void fftKernel16 (float* a) noexcept { kernel16 (a); }
void fftKernel16 (double* a) noexcept { kernel16 (a); }
void fftKernel16Rotated (float* a) noexcept { kernel16Rotated (a); }
void fftKernel16Rotated (double* a) noexcept { kernel16Rotated (a); }

// The point count is deduced from the table's length, so table and block size cannot disagree.
void fftBitReverse8 (float* a) noexcept { gatherPoints (a, bitReversed8); }
void fftBitReverse8 (double* a) noexcept { gatherPoints (a, bitReversed8); }
void fftBitReverse16 (float* a) noexcept { gatherPoints (a, bitReversed16); }
void fftBitReverse16 (double* a) noexcept { gatherPoints (a, bitReversed16); }
void fftBitReverse8Negative (float* a) noexcept { gatherPoints (a, bitReversed8Negative); }
void fftBitReverse8Negative (double* a) noexcept { gatherPoints (a, bitReversed8Negative); }
void fftBitReverse16Negative (float* a) noexcept { gatherPoints (a, bitReversed16Negative); }
void fftBitReverse16Negative (double* a) noexcept { gatherPoints (a, bitReversed16Negative); }

namespace
{
    template <bool conjugate, typename T>
    void bitReverseOnFastestPath (int n, T* a) noexcept
    {
        // The generic lambda is compiled for the path type it receives; n and the pointer are
        // captured by value, so the points themselves are still permuted in place.
        fftOnFastestPath<T, DefaultEngine<T>> ([=] (auto path) { path.template bitReverse<conjugate> (n, a); });
    }
}

void fftBitReverseComplex (int n, float* a) noexcept { bitReverseOnFastestPath<false> (n, a); }
void fftBitReverseComplex (int n, double* a) noexcept { bitReverseOnFastestPath<false> (n, a); }
void fftBitReverseComplexConj (int n, float* a) noexcept { bitReverseOnFastestPath<true> (n, a); }
void fftBitReverseComplexConj (int n, double* a) noexcept { bitReverseOnFastestPath<true> (n, a); }
