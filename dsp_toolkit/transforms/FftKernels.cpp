/*
 * Provides the small fixed-size transforms and the reorderings that go with them, all in place on
 * interleaved complex values. The 2-point and 4-point kernels are written out here, while the
 * 8-point and 16-point ones come from FftBlockKernels on the default lane for the sample type.
 * Reordering 8 or 16 points gathers from a local copy through a table. Longer blocks are
 * bit-reversed by exchanging pairs, which needs no second buffer and can conjugate the points on
 * the way.
 */
#include "dsp_toolkit/transforms/FftKernels.h"
#include "dsp_toolkit/transforms/FftBlockKernels.h"

#include <type_traits>
#include <utility>

using namespace toolkit_detail;

namespace
{
    template <typename T>
    using Cx = FftComplexLane<T>;

    // Holds a local copy of count points, so a kernel can store results in any order without
    // overwriting input it still needs.
    template <typename T, int count>
    struct Points
    {
        Cx<T> z[count];

        explicit Points (const T* a) noexcept
        {
            // Point k lies at scalars 2k and 2k + 1.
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
        // Both points are loaded before the first store, which overwrites z0 in the block.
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
        // Sums and differences of the points two apart. The outputs then combine them: 0 and 2
        // from x0 and x2, 1 and 3 from x1 and ix3.
        const auto x0 = z[0] + z[2], x1 = z[0] - z[2], x2 = z[1] + z[3];
        // Swapping the operands gives the factor -i without a separate negation. For the input 0,
        // 1, 0, 0 the positive kernel has ix3 = i and yields 1, i, -1, -i; the negative one yields
        // 1, -i, -1, i.
        const auto ix3 = sign > 0 ? timesI (z[1] - z[3]) : timesI (z[3] - z[1]);
        z[0] = x0 + x2;
        z[1] = x1 + ix3;
        z[2] = x0 - x2;
        z[3] = x1 - ix3;
        p.store (a);
    }

    template <typename T>
    using DefaultLane = std::conditional_t<std::is_same_v<T, float>, FftFloatLane, FftDoubleLane>;

    // The flag selects the rotated form of the same block kernel; size and lane are unchanged.
    template <typename T> void kernel8 (T* a) noexcept          { FftBlockKernels<T, DefaultLane<T>>::template kernel8<false> (a); }
    template <typename T> void kernel8Rotated (T* a) noexcept   { FftBlockKernels<T, DefaultLane<T>>::template kernel8<true> (a); }
    template <typename T> void kernel16 (T* a) noexcept         { FftBlockKernels<T, DefaultLane<T>>::template kernel16<false> (a); }
    template <typename T> void kernel16Rotated (T* a) noexcept  { FftBlockKernels<T, DefaultLane<T>>::template kernel16<true> (a); }

    //==============================================================================
    /** Position k receives the point from position source[k]. */
    template <typename T, int count>
    void gatherPoints (T* a, const int (&source)[count]) noexcept
    {
        // The copy is essential: points are stored from position 0 upwards, and later positions
        // may still need a point already overwritten.
        const Points<T, count> p (a);
        for (int k = 0; k < count; ++k)
            p.z[source[k]].store (a + 2 * k);
    }

    // Entry k is k with its bits reversed, so 1 (001) takes from 4 (100) and 4 takes from 1.
    constexpr int bitReversed8[8]          = { 0, 4, 2, 6, 1, 5, 3, 7 };
    // Entry k is the bit reversal of (8 - k) mod 8: for k = 2 that is 6 (110), reversed to 3
    // (011). The map is not its own inverse (1 takes from 7, but 7 takes from 4), so pairwise
    // exchanges could not replace the gather.
    constexpr int bitReversed8Negative[8]  = { 0, 7, 3, 5, 1, 6, 2, 4 };
    constexpr int bitReversed16[16]         = { 0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15 };
    // The same rule for 16 points: k = 1 gives 15, which reverses to itself, and k = 2 gives 14
    // (1110), reversed to 7 (0111).
    constexpr int bitReversed16Negative[16] = { 0, 15, 7, 11, 3, 13, 5, 9, 1, 14, 6, 10, 2, 12, 4, 8 };

    template <typename T, bool conjugate>
    TARVEX_FFT_INLINE void exchangePoints (T* a, int p, int j) noexcept
    {
        // The point at p is saved first because the next two lines overwrite it. When conjugating,
        // both imaginary parts change sign as they move.
        const T re = a[2 * p], im = a[2 * p + 1];
        a[2 * p] = a[2 * j];
        a[2 * p + 1] = conjugate ? -a[2 * j + 1] : a[2 * j + 1];
        a[2 * j] = re;
        a[2 * j + 1] = conjugate ? -im : im;
    }

    /*  Exchanges every pair {p, rev_N(p)} once, without scratch storage. Indices are split into
        their two top bits t, middle bits m and two low bits s: rev(t, m, s) = (rev(s), rev(m),
        rev(t)), so each middle m and its reverse (advanced by the reverse-carry increment) carry
        sixteen exchanges at fixed offsets. Middles with m < rev(m) exchange all sixteen; a middle
        equal to its reverse exchanges the six pairs inside its group, and its four points with
        (t, s) = (rev(s), rev(t)) stay.
    */
    template <typename T, bool conjugate>
    void bitReverseComplex (int n, T* a) noexcept
    {
        // n counts scalars, so the smallest accepted block is n = 4, with two points.
        if (n < 4 || ! fftIsPowerOfTwo (n))
            return;

        const int points = n / 2;

        // The split into t, m and s needs at least four index bits, so 2, 4 and 8 points are
        // walked one by one.
        if (points < 16)
        {
            // j stays the bit reversal of p. For 8 points it runs 0, 4, 2, 6, 1, 5, 3, 7, and the
            // exchanges are (1, 4) and (3, 6).
            for (int p = 0, j = 0;; j = fftReverseCarryIncrement (j, points))
            {
                // Testing p < j takes each pair once; a second exchange would undo the first.
                // Points that are their own reversal do not move but must still be conjugated.
                if (p < j)
                    exchangePoints<T, conjugate> (a, p, j);
                else if (conjugate && p == j)
                    a[2 * p + 1] = -a[2 * p + 1];

                // Leaving here avoids advancing j past the last index.
                if (++p == points)
                    break;
            }

            return;
        }

        constexpr int reversed2[4] = { 0, 2, 1, 3 };

        // Inside a self-reversed group, as (t, s) of the lower index of each pair: its partner
        // is (rev(s), rev(t)). The points that stay are (0, 0), (1, 2), (2, 1) and (3, 3).
        constexpr int pairsInGroup[6][2] = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 1 }, { 1, 3 }, { 2, 3 } };
        // Needed only when conjugating, since these points take part in no exchange.
        constexpr int fixedInGroup[4][2] = { { 0, 0 }, { 1, 2 }, { 2, 1 }, { 3, 3 } };

        // An index is t * quarter + 4 * m + s. With 64 points, quarter is 16 and there are 4
        // middles: 0 and 3 reverse to themselves, and 1 pairs with 2. That makes 16 + 2 * 6 = 28
        // exchanges and 8 fixed points, which covers all 64.
        const int quarter = points / 4, middles = points / 16;

        for (int m = 0, mr = 0;; mr = fftReverseCarryIncrement (mr, middles))
        {
            if (m < mr)
            {
                // With 64 points, m = 1, mr = 2, t = 1 and s = 0 exchange point 20 (010100) with
                // point 10 (001010). When m > mr nothing is done, because the smaller middle has
                // already made these exchanges.
                for (int t = 0; t < 4; ++t)
                    for (int s = 0; s < 4; ++s)
                        exchangePoints<T, conjugate> (a, t * quarter + 4 * m + s, reversed2[s] * quarter + 4 * mr + reversed2[t]);
            }
            else if (m == mr)
            {
                // With 16 points the only middle is 0, and the pairs are (1, 8), (2, 4), (3, 12),
                // (5, 10), (7, 14) and (11, 13).
                for (const auto& ts : pairsInGroup)
                    exchangePoints<T, conjugate> (a, ts[0] * quarter + 4 * m + ts[1], reversed2[ts[1]] * quarter + 4 * m + reversed2[ts[0]]);

                // With 16 points these are points 0, 6, 9 and 15.
                if (conjugate)
                    for (const auto& ts : fixedInGroup)
                        a[2 * (ts[0] * quarter + 4 * m + ts[1]) + 1] = -a[2 * (ts[0] * quarter + 4 * m + ts[1]) + 1];
            }

            if (++m == middles)
                break;
        }
    }
}

//==============================================================================
void fftKernel2 (float* a) noexcept           { kernel2 (a); }
void fftKernel2 (double* a) noexcept          { kernel2 (a); }
void fftKernel4Positive (float* a) noexcept   { kernel4<float, 1> (a); }
void fftKernel4Positive (double* a) noexcept  { kernel4<double, 1> (a); }
void fftKernel4Negative (float* a) noexcept   { kernel4<float, -1> (a); }
void fftKernel4Negative (double* a) noexcept  { kernel4<double, -1> (a); }
void fftKernel8 (float* a) noexcept           { kernel8 (a); }
void fftKernel8 (double* a) noexcept          { kernel8 (a); }
void fftKernel8Rotated (float* a) noexcept    { kernel8Rotated (a); }
void fftKernel8Rotated (double* a) noexcept   { kernel8Rotated (a); }
void fftKernel16 (float* a) noexcept          { kernel16 (a); }
void fftKernel16 (double* a) noexcept         { kernel16 (a); }
void fftKernel16Rotated (float* a) noexcept   { kernel16Rotated (a); }
void fftKernel16Rotated (double* a) noexcept  { kernel16Rotated (a); }

// The table's size fixes the number of points, so the block must hold 16 scalars here and 32 for
// the 16-point versions.
void fftBitReverse8 (float* a) noexcept             { gatherPoints (a, bitReversed8); }
void fftBitReverse8 (double* a) noexcept            { gatherPoints (a, bitReversed8); }
void fftBitReverse16 (float* a) noexcept            { gatherPoints (a, bitReversed16); }
void fftBitReverse16 (double* a) noexcept           { gatherPoints (a, bitReversed16); }
void fftBitReverse8Negative (float* a) noexcept     { gatherPoints (a, bitReversed8Negative); }
void fftBitReverse8Negative (double* a) noexcept    { gatherPoints (a, bitReversed8Negative); }
void fftBitReverse16Negative (float* a) noexcept    { gatherPoints (a, bitReversed16Negative); }
void fftBitReverse16Negative (double* a) noexcept   { gatherPoints (a, bitReversed16Negative); }

void fftBitReverseComplex (int n, float* a) noexcept       { bitReverseComplex<float, false> (n, a); }
void fftBitReverseComplex (int n, double* a) noexcept      { bitReverseComplex<double, false> (n, a); }
void fftBitReverseComplexConj (int n, float* a) noexcept   { bitReverseComplex<float, true> (n, a); }
void fftBitReverseComplexConj (int n, double* a) noexcept  { bitReverseComplex<double, true> (n, a); }
