// The AVX2 path of the transform engine. This one source is compiled with AVX2 enabled (and
// without fused multiply-adds, like the whole toolkit); nothing of it runs unless
// fftAvx2Available() says the processor has AVX2.
#include "toolkit/transforms/FftAvx2.h"

#if TARVEX_TOOLKIT_AVX2_SOURCE && defined(__AVX2__)

#include "toolkit/transforms/FftEngine.h"
#include "toolkit/transforms/FftLanesAvx2.h"
#include "toolkit/transforms/FftRealPasses.h"

#include <utility>

// For a lambda that must be inlined where it is called.
#if defined(__GNUC__)
#define TARVEX_FFT_LAMBDA_INLINE __attribute__ ((always_inline))
#else
#define TARVEX_FFT_LAMBDA_INLINE
#endif

using namespace toolkit_detail;

namespace
{
    using Cx = FftComplexLane<float>;

    /** Two blocks of floats read and written as the two halves of one AVX lane: the low half
        from a, the high half from b, at the same offset. */
    struct TwoFloatBlocks
    {
        using Lane = FftAvxFloatLane;
        float* a;
        float* b;

        TARVEX_FFT_INLINE TwoFloatBlocks at (int offset) const noexcept { return { a + offset, b + offset }; }
        TARVEX_FFT_INLINE Lane load (int offset) const noexcept { return Lane::loadHalves (a + offset, b + offset); }
        TARVEX_FFT_INLINE void store (Lane x, int offset) const noexcept { x.storeHalves (a + offset, b + offset); }
        TARVEX_FFT_INLINE Lane loadTwo (int first, int second) const noexcept
        {
            return Lane::loadTwoHalves (a, b, first, second);
        }
        TARVEX_FFT_INLINE void storeTwo (Lane x, int first, int second) const noexcept
        {
            x.storeTwoHalves (a, b, first, second);
        }
    };

    /** Two lanes of any types run side by side: every operation on both. With the twiddles of
        both lanes alike, blocks of one type and size share one loop. */
    template <typename A, typename B>
    struct LanePair
    {
        using Complex = decltype (std::declval<A>().first());
        A a;
        B b;

        static TARVEX_FFT_INLINE LanePair of (Complex x, Complex y) noexcept { return { A::of (x, y), B::of (x, y) }; }

        /** The pair of the first lane (both lanes hold the same twiddles). */
        TARVEX_FFT_INLINE Complex first() const noexcept { return a.first(); }
        TARVEX_FFT_INLINE Complex second() const noexcept { return a.second(); }
    };

    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> operator+ (LanePair<A, B> x, LanePair<A, B> y) noexcept
    {
        return { x.a + y.a, x.b + y.b };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> operator- (LanePair<A, B> x, LanePair<A, B> y) noexcept
    {
        return { x.a - y.a, x.b - y.b };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> operator* (LanePair<A, B> x, LanePair<A, B> y) noexcept
    {
        return { x.a * y.a, x.b * y.b };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> cmul (LanePair<A, B> x, LanePair<A, B> w) noexcept
    {
        return { cmul (x.a, w.a), cmul (x.b, w.b) };
    }
    template <typename A, typename B, typename T>
    TARVEX_FFT_INLINE LanePair<A, B> scaled (LanePair<A, B> x, T c) noexcept
    {
        return { scaled (x.a, c), scaled (x.b, c) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> timesI (LanePair<A, B> x) noexcept
    {
        return { timesI (x.a), timesI (x.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> partsExchanged (LanePair<A, B> x) noexcept
    {
        return { partsExchanged (x.a), partsExchanged (x.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> conj (LanePair<A, B> x) noexcept
    {
        return { conj (x.a), conj (x.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> swapped (LanePair<A, B> x) noexcept
    {
        return { swapped (x.a), swapped (x.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> reversedParts (LanePair<A, B> x) noexcept
    {
        return { reversedParts (x.a), reversedParts (x.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> negated (LanePair<A, B> x) noexcept
    {
        return { negated (x.a), negated (x.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> withinLane (LanePair<A, B> x) noexcept
    {
        return { withinLane (x.a), withinLane (x.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> blendHigh (LanePair<A, B> x, LanePair<A, B> y) noexcept
    {
        return { blendHigh (x.a, y.a), blendHigh (x.b, y.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> firstOfEach (LanePair<A, B> x, LanePair<A, B> y) noexcept
    {
        return { firstOfEach (x.a, y.a), firstOfEach (x.b, y.b) };
    }
    template <typename A, typename B>
    TARVEX_FFT_INLINE LanePair<A, B> secondOfEach (LanePair<A, B> x, LanePair<A, B> y) noexcept
    {
        return { secondOfEach (x.a, y.a), secondOfEach (x.b, y.b) };
    }

    /** Two places side by side, read and written as one LanePair. */
    template <typename P, typename Q>
    struct PlacePair
    {
        using Lane = LanePair<typename P::Lane, typename Q::Lane>;
        P one;
        Q other;

        TARVEX_FFT_INLINE PlacePair at (int offset) const noexcept { return { one.at (offset), other.at (offset) }; }
        TARVEX_FFT_INLINE Lane load (int offset) const noexcept { return { one.load (offset), other.load (offset) }; }
        TARVEX_FFT_INLINE void store (Lane x, int offset) const noexcept
        {
            one.store (x.a, offset);
            other.store (x.b, offset);
        }
        TARVEX_FFT_INLINE Lane loadTwo (int first, int second) const noexcept
        {
            return { one.loadTwo (first, second), other.loadTwo (first, second) };
        }
        TARVEX_FFT_INLINE void storeTwo (Lane x, int first, int second) const noexcept
        {
            one.storeTwo (x.a, first, second);
            other.storeTwo (x.b, first, second);
        }
    };

    /** Three blocks of floats: the first two as the halves of an AVX lane, the third as a pair lane. */
    using ThreeFloatBlocks = PlacePair<TwoFloatBlocks, OneBlock<float, FftSseLane>>;

    /** Two blocks of doubles, each read as FftAvxDoubleLane. */
    using DoubleBlock = OneBlock<double, FftAvxDoubleLane>;
    using TwoDoubleBlocks = PlacePair<DoubleBlock, DoubleBlock>;

    /** Two neighbouring pair lanes of one block as one AVX lane: the low half at the offset,
        the high half four values further on. */
    struct AdjacentLanes
    {
        using Lane = FftAvxFloatLane;
        float* a;

        TARVEX_FFT_INLINE Lane load (int offset) const noexcept { return Lane::load (a + offset); }
        TARVEX_FFT_INLINE void store (Lane x, int offset) const noexcept { x.store (a + offset); }
    };

    //==============================================================================
    /*  The bit-reversal exchanges of one middle m and its reverse mr, as 4 x 4 transposes. The
        group of m holds the rows t = 0 .. 3 of four neighbouring points s = 0 .. 3 (point
        t·quarter + 4m + s); point (t, s) of one group trades places with point (rev(s), rev(t))
        of the other. So each group's new rows are the other's rows transposed, with rows and
        columns taken in the order 0, 2, 1, 3. For m = mr the group transposes itself, which
        exchanges exactly its six pairs and leaves its four fixed points in place.
    */
    template <bool conjugate>
    struct FloatRows
    {
        __m256d r[4]; // four complex floats per row, one 64-bit element each

        TARVEX_FFT_INLINE FloatRows (const float* a, int quarter) noexcept
        {
            for (int t = 0; t < 4; ++t)
                r[t] = _mm256_castps_pd (_mm256_loadu_ps (a + 2 * t * quarter));
        }

        /** Row t of the result takes column rev(t) of the rows in the order 0, 2, 1, 3. */
        TARVEX_FFT_INLINE void storeExchanged (float* a, int quarter) const noexcept
        {
            const auto t0 = _mm256_unpacklo_pd (r[0], r[2]), t1 = _mm256_unpackhi_pd (r[0], r[2]);
            const auto t2 = _mm256_unpacklo_pd (r[1], r[3]), t3 = _mm256_unpackhi_pd (r[1], r[3]);
            const __m256d rows[4] = { _mm256_permute2f128_pd (t0, t2, 0x20),
                                      _mm256_permute2f128_pd (t0, t2, 0x31),
                                      _mm256_permute2f128_pd (t1, t3, 0x20),
                                      _mm256_permute2f128_pd (t1, t3, 0x31) };

            for (int t = 0; t < 4; ++t)
            {
                auto row = _mm256_castpd_ps (rows[t]);

                if (conjugate)
                    row = _mm256_xor_ps (row, fftAvxSignOfImaginaryFloats());

                _mm256_storeu_ps (a + 2 * t * quarter, row);
            }
        }
    };

    template <bool conjugate>
    struct DoubleRows
    {
        __m256d low[4], high[4]; // points 0, 1 and 2, 3 of each row

        TARVEX_FFT_INLINE DoubleRows (const double* a, int quarter) noexcept
        {
            for (int t = 0; t < 4; ++t)
            {
                low[t] = _mm256_loadu_pd (a + 2 * t * quarter);
                high[t] = _mm256_loadu_pd (a + 2 * t * quarter + 4);
            }
        }

        TARVEX_FFT_INLINE void storeExchanged (double* a, int quarter) const noexcept
        {
            // Column c of the rows in the order 0, 2, 1, 3: (r0[c], r2[c] | r1[c], r3[c]).
            const __m256d rows[4][2] = {
                { _mm256_permute2f128_pd (low[0], low[2], 0x20),
                  _mm256_permute2f128_pd (low[1], low[3], 0x20) }, // column 0
                { _mm256_permute2f128_pd (high[0], high[2], 0x20),
                  _mm256_permute2f128_pd (high[1], high[3], 0x20) }, // column 2
                { _mm256_permute2f128_pd (low[0], low[2], 0x31),
                  _mm256_permute2f128_pd (low[1], low[3], 0x31) }, // column 1
                { _mm256_permute2f128_pd (high[0], high[2], 0x31),
                  _mm256_permute2f128_pd (high[1], high[3], 0x31) }, // column 3
            };

            for (int t = 0; t < 4; ++t)
            {
                for (int h = 0; h < 2; ++h)
                {
                    auto half = rows[t][h];

                    if (conjugate)
                        half = _mm256_xor_pd (half, fftAvxSignOfImaginaries());

                    _mm256_storeu_pd (a + 2 * t * quarter + 4 * h, half);
                }
            }
        }
    };

    template <typename T>
    struct RowsOf;
    template <>
    struct RowsOf<float>
    {
        template <bool conjugate>
        using Rows = FloatRows<conjugate>;
    };
    template <>
    struct RowsOf<double>
    {
        template <bool conjugate>
        using Rows = DoubleRows<conjugate>;
    };

    template <typename T, bool conjugate>
    void bitReverseByRows (int n, T* a) noexcept
    {
        using Rows = typename RowsOf<T>::template Rows<conjugate>;
        const int quarter = n / 8;

        // Inlined into the loop: as a function of its own, its call cost a few per cent of the
        // smallest transforms.
        bitReverseComplex<T, conjugate> (n, a, [=] (int m, int mr) TARVEX_FFT_LAMBDA_INLINE {
            T* const group = a + 8 * m;
            T* const partner = a + 8 * mr;

            if (m == mr)
                return Rows (group, quarter).storeExchanged (group, quarter);

            const Rows rows (group, quarter), partnerRows (partner, quarter);
            partnerRows.storeExchanged (group, quarter);
            rows.storeExchanged (partner, quarter);
        });
    }

    /*  Float arrays of 64 points and more exchange groups of eight rows of eight points: a row
        is then a whole cache line, where a row of four would use half of one and leave the other
        half to be fetched again for another group. Index bits (t, m, s) with three bits each
        for t and s; point (t, s) of one group trades places with (rev(s), rev(t)) of the other,
        so row t of the result is column rev(t) of the other group's rows taken in the order
        0, 4, 2, 6, 1, 5, 3, 7: four 4 x 4 transposes.
    */
    template <bool conjugate>
    struct FloatRowsOfEight
    {
        __m256d r[8][2]; // points 0 .. 3 and 4 .. 7 of each row

        TARVEX_FFT_INLINE FloatRowsOfEight (const float* a, int eighth) noexcept
        {
            for (int t = 0; t < 8; ++t)
                for (int h = 0; h < 2; ++h)
                    r[t][h] = _mm256_castps_pd (_mm256_loadu_ps (a + 2 * t * eighth + 8 * h));
        }

        /** The columns of the four rows x0 .. x3. */
        static TARVEX_FFT_INLINE void transpose (__m256d x0,
                                                 __m256d x1,
                                                 __m256d x2,
                                                 __m256d x3,
                                                 __m256d (&columns)[4]) noexcept
        {
            const auto t0 = _mm256_unpacklo_pd (x0, x1), t1 = _mm256_unpackhi_pd (x0, x1);
            const auto t2 = _mm256_unpacklo_pd (x2, x3), t3 = _mm256_unpackhi_pd (x2, x3);
            columns[0] = _mm256_permute2f128_pd (t0, t2, 0x20);
            columns[1] = _mm256_permute2f128_pd (t1, t3, 0x20);
            columns[2] = _mm256_permute2f128_pd (t0, t2, 0x31);
            columns[3] = _mm256_permute2f128_pd (t1, t3, 0x31);
        }

        TARVEX_FFT_INLINE void storeExchanged (float* a, int eighth) const noexcept
        {
            // Columns c of the rows 0, 4, 2, 6 (first half of a result row) and 1, 5, 3, 7
            // (second half), for c in 0 .. 3 and 4 .. 7.
            __m256d even[2][4], odd[2][4];

            for (int h = 0; h < 2; ++h)
            {
                transpose (r[0][h], r[4][h], r[2][h], r[6][h], even[h]);
                transpose (r[1][h], r[5][h], r[3][h], r[7][h], odd[h]);
            }

            constexpr int reversed3[8] = { 0, 4, 2, 6, 1, 5, 3, 7 };

            for (int t = 0; t < 8; ++t)
            {
                const int c = reversed3[t], h = c / 4;
                const __m256d halves[2] = { even[h][c % 4], odd[h][c % 4] };

                for (int half = 0; half < 2; ++half)
                {
                    auto row = _mm256_castpd_ps (halves[half]);

                    if (conjugate)
                        row = _mm256_xor_ps (row, fftAvxSignOfImaginaryFloats());

                    _mm256_storeu_ps (a + 2 * t * eighth + 8 * half, row);
                }
            }
        }
    };

    template <bool conjugate>
    void bitReverseFloat (int n, float* a) noexcept
    {
        const int points = n / 2;

        if (points < 64 || ! fftIsPowerOfTwo (n))
            return bitReverseByRows<float, conjugate> (n, a);

        using Rows = FloatRowsOfEight<conjugate>;
        const int eighth = points / 8, middles = points / 64;

        for (int m = 0, mr = 0;; mr = fftReverseCarryIncrement (mr, middles))
        {
            float* const group = a + 16 * m;

            if (m == mr)
            {
                Rows (group, eighth).storeExchanged (group, eighth);
            }
            else if (m < mr)
            {
                float* const partner = a + 16 * mr;
                const Rows rows (group, eighth), partnerRows (partner, eighth);
                partnerRows.storeExchanged (group, eighth);
                rows.storeExchanged (partner, eighth);
            }

            if (++m == middles)
                break;
        }
    }

    //==============================================================================
    /*  The recursion and the leaves of the wide paths. Depth first, as the engine's own
        recursion, but front to back; blocks of the same type and size are staged two at a time
        on a Pair place, sharing one set of twiddles, and finished two at a time by the kernels.
        Only the order of independent butterflies differs from the engine's, so the bits are the
        same. (A pair of double 16-point kernels needs more registers than there are; it still
        measured a few per cent faster than one block at a time.)
    */
    template <typename T, typename Pair, typename SingleBlock>
    struct SplitBlocksInPairs
    {
        using Single = SingleBlock;

        static TARVEX_FFT_INLINE Pair pair (T* first, T* second) noexcept { return { { first }, { second } }; }

        /** The steps of the stages of one transform by kind and size, each computed the first
            time a stage of that kind and size runs: the many stages of one size share one call
            of the platform cosine and sine. */
        struct StageSteps
        {
            StageStep<T> steps[2][32];
            bool known[2][32] = {};

            template <typename Engine>
            StageStep<T> of (StageKind kind, int n) noexcept
            {
                const int k = kind == StageKind::type2 ? 1 : 0;
                int size = 0;

                while ((2 << size) <= n)
                    ++size;

                if (! known[k][size])
                {
                    steps[k][size] = Engine::stepOf (kind, n);
                    known[k][size] = true;
                }

                return steps[k][size];
            }
        };

        /** Blocks of one size, listed by type (index 1 for type 1, 0 for type 2), so that the
            blocks of one type can run two at a time. */
        struct BlocksByType
        {
            static constexpr int capacity = 32; // the kernels of two leaves: at most 22 of type 1
            T* blocks[2][capacity];
            int count[2] = { 0, 0 };

            void add (bool typeOne, T* block) noexcept { blocks[typeOne][count[typeOne]++] = block; }

            /** The four quarters of a split block: 0 and 2 of type 1, 1 of type 2 and 3 of the
                block's own type. */
            void addQuarters (T* block, int quarter, bool typeOne) noexcept
            {
                add (true, block);
                add (false, block + quarter);
                add (true, block + 2 * quarter);
                add (typeOne, block + 3 * quarter);
            }
        };

        /** The stage of the given kind on two blocks, which share its twiddles. */
        template <StageKind kind, typename Engine>
        static void stagePair (int n, T* first, T* second, StageSteps& steps) noexcept
        {
            Engine::template stage<kind> (n, pair (first, second), steps.template of<Engine> (kind, n));
        }

        /** The stage of the given kind on one block. */
        template <StageKind kind, typename Engine>
        static void stageOne (int n, T* a, StageSteps& steps) noexcept
        {
            Engine::template stageOfKind<kind> (n, a, steps.template of<Engine> (kind, n));
        }

        /** The stage of the given kind on each of the blocks: two at a time, and one left over
            on its own. */
        template <StageKind kind, typename Engine>
        static void stageBlocks (int n, T* const* blocks, int count, StageSteps& steps) noexcept
        {
            int i = 0;

            for (; i + 1 < count; i += 2)
                stagePair<kind, Engine> (n, blocks[i], blocks[i + 1], steps);

            if (i < count)
                stageOne<kind, Engine> (n, blocks[i], steps);
        }

        /** The kernel of the given type on each of the blocks, two at a time. */
        template <typename Engine>
        static void kernelBlocks (int points, bool rotated, T* const* blocks, int count) noexcept
        {
            int i = 0;

            for (; i + 1 < count; i += 2)
                Engine::kernel (points, rotated, pair (blocks[i], blocks[i + 1]));

            if (i < count)
                Engine::kernel (points, rotated, Single { blocks[i] });
        }

        /** Finishes one or two split leaves of n values (types[l] the type of leaves[l]): every
            quarter is staged and every block of the quarters finished by a kernel, each of them
            two at a time with another block of its type, whichever leaf it belongs to. */
        template <typename Engine>
        static void finishLeaves (int n, const int* types, T* const* leaves, int count, StageSteps& steps) noexcept
        {
            const int quarter = n == 512 ? 128 : 64, sub = quarter / 4, points = quarter / 8;
            BlocksByType quarters, kernels;

            for (int l = 0; l < count; ++l)
                quarters.addQuarters (leaves[l], quarter, types[l] != 0);

            stageBlocks<StageKind::type1, Engine> (quarter, quarters.blocks[1], quarters.count[1], steps);
            stageBlocks<StageKind::type2, Engine> (quarter, quarters.blocks[0], quarters.count[0], steps);

            for (int typeOne = 0; typeOne < 2; ++typeOne)
                for (int i = 0; i < quarters.count[typeOne]; ++i)
                    kernels.addQuarters (quarters.blocks[typeOne][i], sub, typeOne != 0);

            kernelBlocks<Engine> (points, false, kernels.blocks[1], kernels.count[1]);
            kernelBlocks<Engine> (points, true, kernels.blocks[0], kernels.count[0]);
        }

        template <typename Engine>
        static void leaf (int n, int type, T* a) noexcept
        {
            StageSteps steps;
            finishLeaves<Engine> (n, &type, &a, 1, steps);
        }

        /** Depth first, as the engine's own recursion, but front to back, and each split block
            stages two of its quarters together where they share a type (0 and 2 always, 1 and 3
            in a block of type 2), each just before it finishes the first of them. A block whose
            quarters are leaves stages all four first and finishes its leaves two at a time. */
        template <typename Engine>
        static void recursiveBlocks (int n, T* a) noexcept
        {
            StageSteps steps;
            finishSplitBlock<Engine> (n, 1, a, steps);
        }

        template <typename Engine>
        static void finishSplitBlock (int n, int type, T* a, StageSteps& steps) noexcept
        {
            if (n <= 512)
                return finishLeaves<Engine> (n, &type, &a, 1, steps);

            const int quarter = n / 4;
            stageTypeOneQuarters<Engine> (quarter, type, a, steps);

            if (quarter <= 512)
            {
                // Quarters that are leaves: all four are staged first, then the leaves are
                // finished in pairs, 0 with 2 and 1 with 3.
                stageTypeTwoQuarters<Engine> (quarter, type, a, steps);

                const int evenTypes[2] = { 1, 1 }, oddTypes[2] = { 0, type };
                T* const evenLeaves[2] = { a, a + 2 * quarter };
                T* const oddLeaves[2] = { a + quarter, a + 3 * quarter };
                finishLeaves<Engine> (quarter, evenTypes, evenLeaves, 2, steps);
                finishLeaves<Engine> (quarter, oddTypes, oddLeaves, 2, steps);
                return;
            }

            finishSplitBlock<Engine> (quarter, 1, a, steps);
            stageTypeTwoQuarters<Engine> (quarter, type, a, steps);
            finishSplitBlock<Engine> (quarter, 0, a + quarter, steps);
            finishSplitBlock<Engine> (quarter, 1, a + 2 * quarter, steps);
            finishSplitBlock<Engine> (quarter, type, a + 3 * quarter, steps);
        }

        /** The stages of the quarters of type 1 of a split block of the given type: 0 and 2
            together, and 3 where the block is of type 1. */
        template <typename Engine>
        static void stageTypeOneQuarters (int quarter, int type, T* a, StageSteps& steps) noexcept
        {
            stagePair<StageKind::type1, Engine> (quarter, a, a + 2 * quarter, steps);

            if (type != 0)
                stageOne<StageKind::type1, Engine> (quarter, a + 3 * quarter, steps);
        }

        /** The stages of the quarters of type 2 of a split block of the given type: 1, together
            with 3 where the block is of type 2. */
        template <typename Engine>
        static void stageTypeTwoQuarters (int quarter, int type, T* a, StageSteps& steps) noexcept
        {
            if (type != 0)
                stageOne<StageKind::type2, Engine> (quarter, a + quarter, steps);
            else
                stagePair<StageKind::type2, Engine> (quarter, a + quarter, a + 3 * quarter, steps);
        }
    };

    //==============================================================================
    /** Double: the stages and kernels run on FftAvxDoubleLane, blocks of one type and size in
        pairs (two registers per step, one per block). */
    struct DoubleWide : SplitBlocksInPairs<double, TwoDoubleBlocks, DoubleBlock>
    {
        static constexpr bool enabled = true;

        template <StageKind, typename Engine>
        static bool stageInBlockPairs (int, double*, StageStep<double>) noexcept
        {
            return false;
        }

        template <typename Engine>
        static void finish64Or128 (int n, double* a) noexcept
        {
            Engine::finish64Or128InOrder (n, a);
        }

        template <bool conjugate>
        static void bitReverse (int n, double* a) noexcept
        {
            bitReverseByRows<double, conjugate> (n, a);
        }
    };

    /*  Float: single blocks run on FftSseLane (4 floats), and wherever two blocks of the same
        type and size meet, or a stage has more than one restart block, they run two at a time on
        FftAvxFloatLane (8 floats). Blocks that share a type and size also share their twiddles;
        two restart blocks of one stage advance their own twiddles side by side in the two halves.
    */
    struct FloatWide : SplitBlocksInPairs<float, TwoFloatBlocks, OneBlock<float, FftSseLane>>
    {
        static constexpr bool enabled = true;

        /** The stage on one block: two restart blocks at a time where it has more than one,
            otherwise two loop iterations at a time. */
        template <StageKind kind, typename Engine>
        static bool stageInBlockPairs (int n, float* a, StageStep<float> step) noexcept
        {
            const int points = n / 2, q = points / 4, quarter = 2 * q;
            const int iterations = q / 4 - 1; // 32 per restart block, one fewer in the last

            if (iterations < 63)
            {
                stageInIterationPairs<kind, Engine> (n, a, step);
                return true;
            }

            const int blocks = (iterations + 1) / 32;

            StageTwiddles<float, FftAvxFloatLane> tw (step);

            const auto exactLanes = [&tw] (int p0, FftSseLane& even, FftSseLane& odd) {
                Cx atStart, atNext;
                tw.exactAt (p0, atStart, atNext);
                even = FftSseLane::of (atStart, tw.tripled (atStart));
                odd = FftSseLane::of (atNext, tw.tripled (atNext));
            };

            // Restart block b holds the loop iterations 32b .. 32b + 31, direct indices
            // p = 2i + 1; its partner b + 1 lies 64 points further on (its mirrors 64 points
            // further back).
            for (int b = 0; b < blocks; b += 2)
            {
                FftSseLane evenLow = tw.even.low(), oddLow = tw.odd.low(), evenHigh, oddHigh;

                if (b > 0)
                    exactLanes (64 * b, evenLow, oddLow);

                exactLanes (64 * (b + 1), evenHigh, oddHigh);
                tw.even = FftAvxFloatLane::ofHalves (evenLow, evenHigh);
                tw.odd = FftAvxFloatLane::ofHalves (oddLow, oddHigh);

                const bool last = b + 2 == blocks;

                for (int j = 0; j < (last ? 31 : 32); ++j)
                {
                    const int p = 2 * (32 * b + j) + 1;
                    const int direct = 2 * p, mirror = 2 * (q - p - 1);
                    Engine::template iteration<kind> (tw,
                                                      TwoFloatBlocks { a + direct, a + direct + 128 },
                                                      TwoFloatBlocks { a + mirror, a + mirror - 128 },
                                                      quarter);
                }

                if (! last)
                    continue;

                // The last iteration of the second-to-last restart block alone; the last
                // block's latest odd values lead into the middle of the stage.
                StageTwiddles<float, FftSseLane> single;
                single.steps = tw.steps.low();
                single.even = tw.even.low();
                single.odd = tw.odd.low();

                const int p = 2 * (32 * b + 31) + 1;
                Engine::template iteration<kind> (single,
                                                  Single { a + 2 * p },
                                                  Single { a + 2 * (q - p - 1) },
                                                  quarter);

                const auto latestOdd = tw.odd.high();
                Engine::template stageMiddle<kind> (Single { a }, q, latestOdd.first(), latestOdd.second());
            }

            return true;
        }

        /** The stage on a block with one restart block: iterations i and i + 1 side by side, the
            twiddles of both advanced one after the other as the loop would. */
        template <StageKind kind, typename Engine>
        static void stageInIterationPairs (int n, float* a, StageStep<float> step) noexcept
        {
            const int points = n / 2, q = points / 4, quarter = 2 * q;
            const int iterations = q / 4 - 1;

            StageTwiddles<float, FftSseLane> tw (step);
            int i = 0;

            for (; i + 1 < iterations; i += 2)
            {
                tw.advanceEven();
                const auto single = tw.directSingle(), triple = tw.directTriple();
                tw.advanceOdd();
                tw.advanceEven();
                const auto w1 = FftAvxFloatLane::ofHalves (single, tw.directSingle());
                const auto w3 = FftAvxFloatLane::ofHalves (triple, tw.directTriple());
                tw.advanceOdd();

                // Iteration i + 1's direct lane follows i's; its mirror lane lies just before, so
                // one load holds the mirrors of i + 1 in its low half, those of i in its high one.
                const int p = 2 * i + 1, direct = 2 * p, mirror = 2 * (q - p - 1);
                Engine::template directLane<kind> (AdjacentLanes { a + direct }, quarter, 0, w1, w3);
                Engine::template mirrorLane<kind> (AdjacentLanes { a + mirror - 4 },
                                                   quarter,
                                                   0,
                                                   halvesExchanged (w1),
                                                   halvesExchanged (w3));
            }

            if (i < iterations)
            {
                const int p = 2 * i + 1;
                Engine::template iteration<kind> (tw, Single { a + 2 * p }, Single { a + 2 * (q - p - 1) }, quarter);
            }

            Engine::template stageMiddle<kind> (Single { a }, q, tw.odd.first(), tw.odd.second());
        }

        /** Quarters 0, 2 and 3 of a block of type 1, all three of type 1, as one place. */
        static ThreeFloatBlocks typeOneQuarters (float* a, int quarter) noexcept
        {
            return { { a, a + 2 * quarter }, { a + 3 * quarter } };
        }

        template <typename Engine>
        static void finish64Or128 (int n, float* a) noexcept
        {
            const int sub = n / 4, points = n / 8;
            Engine::kernel (points, false, typeOneQuarters (a, sub));
            Engine::kernel (points, true, Single { a + sub });
        }

        template <bool conjugate>
        static void bitReverse (int n, float* a) noexcept
        {
            bitReverseFloat<conjugate> (n, a);
        }
    };

    using FloatEngine = Engine<float, FftSseLane, FloatWide>;
    using DoubleEngine = Engine<double, FftAvxDoubleLane, DoubleWide>;

    template <typename T>
    struct EngineOf;
    template <>
    struct EngineOf<float>
    {
        using Type = FloatEngine;
        using Passes = RealPasses<float, FftSseLane, FftAvxFloatLane>;
    };
    template <>
    struct EngineOf<double>
    {
        using Type = DoubleEngine;
        using Passes = RealPasses<double, FftAvxDoubleLane>;
    };

    template <typename T>
    using EngineFor = typename EngineOf<T>::Type;
    template <typename T>
    using PassesFor = typename EngineOf<T>::Passes;
}

//==============================================================================
namespace toolkit_detail
{
    template <typename T>
    void FftAvx2Path<T>::pass (int n, int direction, T* a) noexcept
    {
        EngineFor<T>::pass (n, direction, a);
    }
    template <typename T>
    void FftAvx2Path<T>::splitStage (int n, T* a) noexcept
    {
        EngineFor<T>::splitStage (n, a);
    }
    template <typename T>
    void FftAvx2Path<T>::splitStageRotated (int n, T* a) noexcept
    {
        EngineFor<T>::splitStageRotated (n, a);
    }
    template <typename T>
    void FftAvx2Path<T>::firstStageNegative (int n, T* a) noexcept
    {
        EngineFor<T>::firstStageNegative (n, a);
    }
    template <typename T>
    void FftAvx2Path<T>::finish64Or128 (int n, T* a) noexcept
    {
        EngineFor<T>::finish64Or128 (n, a);
    }
    template <typename T>
    void FftAvx2Path<T>::leaf (int n, int type, T* a) noexcept
    {
        EngineFor<T>::leaf (n, type, a);
    }
    template <typename T>
    int FftAvx2Path<T>::treeStep (int m, int j, int k, T* a) noexcept
    {
        return EngineFor<T>::treeStep (m, j, k, a);
    }
    template <typename T>
    void FftAvx2Path<T>::recursiveBlocks (int n, T* a) noexcept
    {
        EngineFor<T>::recursiveBlocks (n, a);
    }
    template <typename T>
    void FftAvx2Path<T>::real (int n, int direction, T* a) noexcept
    {
        PassesFor<T>::real (n, direction, a, pass);
    }

    template <typename T>
    template <bool conjugate>
    void FftAvx2Path<T>::bitReverse (int n, T* a) noexcept
    {
        EngineFor<T>::template bitReverse<conjugate> (n, a);
    }

    template <typename T>
    template <bool post>
    void FftAvx2Path<T>::realPass (int n, T* a) noexcept
    {
        PassesFor<T>::template pass<post> (n, a);
    }

    template struct FftAvx2Path<float>;
    template struct FftAvx2Path<double>;

    // The member templates, which instantiating the class leaves out.
    template void FftAvx2Path<float>::bitReverse<false> (int, float*) noexcept;
    template void FftAvx2Path<float>::bitReverse<true> (int, float*) noexcept;
    template void FftAvx2Path<double>::bitReverse<false> (int, double*) noexcept;
    template void FftAvx2Path<double>::bitReverse<true> (int, double*) noexcept;
    template void FftAvx2Path<float>::realPass<false> (int, float*) noexcept;
    template void FftAvx2Path<float>::realPass<true> (int, float*) noexcept;
    template void FftAvx2Path<double>::realPass<false> (int, double*) noexcept;
    template void FftAvx2Path<double>::realPass<true> (int, double*) noexcept;
}

#endif
