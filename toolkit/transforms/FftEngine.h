#pragma once

#include "toolkit/transforms/FftBlockKernels.h"
#include "toolkit/transforms/FftKernels.h"

/*  Internal to the transform sources: the complex transform's stages, leaves, recursion and
    permutation, written once over a pair lane V and compiled by FftComplex.cpp for the SSE2 and
    portable paths and by FftAvx2.cpp for the AVX2 path.

    Everything here has internal linkage on purpose: the AVX2 source compiles the same templates
    with other instructions, and each source keeps its own copy, so the linker can never hand the
    AVX2 build of a function to a path that runs on a processor without AVX2.

    A stage or kernel reads and writes its block through a place: OneBlock for one block and a
    pair lane; FftAvx2.cpp adds a place of two blocks in one AVX register, so the same code runs
    two blocks of the same type and size (or two restart blocks of one stage) at once.
*/
namespace toolkit_detail
{
    namespace
    {
        enum class StageKind
        {
            type1,           // fftSplitStage
            type1Conjugated, // fftFirstStageNegative: the type-1 stage on the conjugated points
            type2            // fftSplitStageRotated
        };

        /** One block at a, read and written a pair lane V at a time. */
        template <typename T, typename V>
        struct OneBlock
        {
            using Lane = V;
            T* a;

            TARVEX_FFT_INLINE OneBlock at (int offset) const noexcept { return { a + offset }; }
            TARVEX_FFT_INLINE V load (int offset) const noexcept { return V::load (a + offset); }
            TARVEX_FFT_INLINE void store (V x, int offset) const noexcept { x.store (a + offset); }
            TARVEX_FFT_INLINE V loadTwo (int first, int second) const noexcept
            {
                return V::loadTwo (a + first, a + second);
            }
            TARVEX_FFT_INLINE void storeTwo (V x, int first, int second) const noexcept
            {
                x.storeTwo (a + first, a + second);
            }
        };

        /** A stage's step angle with its cosine and sine from the platform functions: computed
            once per stage call, or once for all the stages of one kind and size in a transform,
            which then start from the same values. */
        template <typename T>
        struct StageStep
        {
            T delta, cosDelta, sinDelta;

            static StageStep of (T angle) noexcept { return { angle, std::cos (angle), std::sin (angle) }; }
        };

        /*  The two twiddle sequences of a stage, e^{i·theta} and e^{3i·theta} at theta = p·delta,
        for the direct butterfly indices p = 1, 2, 3, ...

        At the start and every 64 points the values at p0 and p0 + 1 are set from the platform
        cosine and sine (the second by the angle-addition formula, the triple angles by
        cos 3t = cos t·(1 - 4 sin²t) and sin 3t = sin t·(4 cos²t - 1)); in between each sequence
        advances by w(t + d) = w(t - d) + 2i·sin(d)·w(t), alternating between its two latest
        values, one step per butterfly.
    */
        template <typename T, typename V>
        struct StageTwiddles
        {
            using Cx = FftComplexLane<T>;

            T delta, cosDelta, sinDelta;

            /** Nothing set: for a caller that fills in the fields itself. */
            StageTwiddles() = default;

            V steps;     // (-2 sin d, 2 sin d, -2 sin 3d, 2 sin 3d)
            V even, odd; // (w(p0), w³(p0)) and (w(p0 + 1), w³(p0 + 1)), each twiddle and its triple in one lane

            explicit StageTwiddles (StageStep<T> step) noexcept
                : delta (step.delta), cosDelta (step.cosDelta), sinDelta (step.sinDelta)
            {
                const T step1 = T (2) * sinDelta, step3 = T (2) * tripled ({ cosDelta, sinDelta }).im;
                steps = V::of ({ -step1, step1 }, { -step3, step3 });
                setExactly ({ T (1), T (0) }, { cosDelta, sinDelta });
            }

            static Cx tripled (Cx w) noexcept
            {
                return { w.re * (T (1) - T (4) * w.im * w.im), w.im * (T (4) * w.re * w.re - T (1)) };
            }

            void setExactly (Cx atStart, Cx atNext) noexcept
            {
                even = V::of (atStart, tripled (atStart));
                odd = V::of (atNext, tripled (atNext));
            }

            /** The exact values at p0 and p0 + 1, as a restart sets them. */
            void exactAt (int p0, Cx& atStart, Cx& atNext) const noexcept
            {
                const T angle = T (p0) * delta;
                atStart = { std::cos (angle), std::sin (angle) };
                atNext = { atStart.re * cosDelta - atStart.im * sinDelta,
                           atStart.im * cosDelta + atStart.re * sinDelta };
            }

            /** Restarts the sequences at the block of direct indices beginning at p0. */
            void restartAt (int p0) noexcept
            {
                Cx atStart, atNext;
                exactAt (p0, atStart, atNext);
                setExactly (atStart, atNext);
            }

            /** w(t + d) = w(t - d) + 2i·sin(d)·w(t), for both sequences at once: slot by slot
            older.re + latest.im·(-s) and older.im + latest.re·s. The sign sits in the step
            factors, off the chain from one value to the next; latest.im·(-s) is exactly
            -(s·latest.im). */
            static TARVEX_FFT_INLINE V advance (V older, V latest, V stepFactors) noexcept
            {
                return older + partsExchanged (latest) * stepFactors;
            }

            /** From (p0, p0 + 1) to (p0 + 2, p0 + 1): the even values move on. */
            TARVEX_FFT_INLINE void advanceEven() noexcept { even = advance (even, odd, steps); }

            /** From (p0 + 2, p0 + 1) to (p0 + 2, p0 + 3). */
            TARVEX_FFT_INLINE void advanceOdd() noexcept { odd = advance (odd, even, steps); }

            /** The twiddles of the direct lane (p0 + 1, p0 + 2), once the even values have moved on. */
            TARVEX_FFT_INLINE V directSingle() const noexcept { return firstOfEach (odd, even); }
            TARVEX_FFT_INLINE V directTriple() const noexcept { return secondOfEach (odd, even); }
        };

        /** Mirror twiddles of a type-1 stage: w^{q-p} = i·conj(w^p), w^{3(q-p)} = -i·conj(w^{3p}). */
        template <typename T>
        FftComplexLane<T> mirrored1 (FftComplexLane<T> w) noexcept
        {
            return { w.im, w.re };
        }

        template <typename T>
        FftComplexLane<T> mirrored3 (FftComplexLane<T> w) noexcept
        {
            return { -w.im, -w.re };
        }

        //==============================================================================
        /*  Exchanges every pair {p, rev_N(p)} once, without scratch storage. Indices are split into
        their two top bits t, middle bits m and two low bits s: rev(t, m, s) = (rev(s), rev(m),
        rev(t)), so each middle m and its reverse (advanced by the reverse-carry increment) carry
        sixteen exchanges at fixed offsets. Middles with m < rev(m) exchange all sixteen; a middle
        equal to its reverse exchanges the six pairs inside its group, and its four points with
        (t, s) = (rev(s), rev(t)) stay. The groups are handed to exchangeGroups (m, rev(m)), which
        does the exchanges of one middle and its reverse; the smallest arrays go point by point.
    */
        template <typename T, bool conjugate>
        TARVEX_FFT_INLINE void exchangePoints (T* a, int p, int j) noexcept
        {
            const T re = a[2 * p], im = a[2 * p + 1];
            a[2 * p] = a[2 * j];
            a[2 * p + 1] = conjugate ? -a[2 * j + 1] : a[2 * j + 1];
            a[2 * j] = re;
            a[2 * j + 1] = conjugate ? -im : im;
        }

        template <typename T, bool conjugate, typename ExchangeGroups>
        void bitReverseComplex (int n, T* a, ExchangeGroups&& exchangeGroups) noexcept
        {
            if (n < 4 || ! fftIsPowerOfTwo (n))
                return;

            const int points = n / 2;

            if (points < 16)
            {
                for (int p = 0, j = 0;; j = fftReverseCarryIncrement (j, points))
                {
                    if (p < j)
                        exchangePoints<T, conjugate> (a, p, j);
                    else if (conjugate && p == j)
                        a[2 * p + 1] = -a[2 * p + 1];

                    if (++p == points)
                        break;
                }

                return;
            }

            const int middles = points / 16;

            for (int m = 0, mr = 0;; mr = fftReverseCarryIncrement (mr, middles))
            {
                if (m <= mr)
                    exchangeGroups (m, mr);

                if (++m == middles)
                    break;
            }
        }

        /** The exchanges of one middle m and its reverse mr (m <= mr), point by point. */
        template <typename T, bool conjugate>
        void exchangeGroupsPointwise (T* a, int quarter, int m, int mr) noexcept
        {
            constexpr int reversed2[4] = { 0, 2, 1, 3 };

            // Inside a self-reversed group, as (t, s) of the lower index of each pair: its partner
            // is (rev(s), rev(t)). The points that stay are (0, 0), (1, 2), (2, 1) and (3, 3).
            constexpr int pairsInGroup[6][2] = { { 0, 1 }, { 0, 2 }, { 0, 3 }, { 1, 1 }, { 1, 3 }, { 2, 3 } };
            constexpr int fixedInGroup[4][2] = { { 0, 0 }, { 1, 2 }, { 2, 1 }, { 3, 3 } };

            if (m < mr)
            {
                for (int t = 0; t < 4; ++t)
                    for (int s = 0; s < 4; ++s)
                        exchangePoints<T, conjugate> (a,
                                                      t * quarter + 4 * m + s,
                                                      reversed2[s] * quarter + 4 * mr + reversed2[t]);

                return;
            }

            for (const auto& ts : pairsInGroup)
                exchangePoints<T, conjugate> (a,
                                              ts[0] * quarter + 4 * m + ts[1],
                                              reversed2[ts[1]] * quarter + 4 * m + reversed2[ts[0]]);

            if (conjugate)
                for (const auto& ts : fixedInGroup)
                    a[2 * (ts[0] * quarter + 4 * m + ts[1]) + 1] = -a[2 * (ts[0] * quarter + 4 * m + ts[1]) + 1];
        }

        template <typename T, bool conjugate>
        void bitReverseComplexPointwise (int n, T* a) noexcept
        {
            const int quarter = n / 8;
            bitReverseComplex<T, conjugate> (n, a, [=] (int m, int mr) {
                exchangeGroupsPointwise<T, conjugate> (a, quarter, m, mr);
            });
        }

        //==============================================================================
        /** No wider lane: every stage and kernel runs on one block at a time. */
        struct NoWideLanes
        {
            static constexpr bool enabled = false;
        };

        /*  The engine over one lane type V for the stage loops (two neighbouring points per lane):
        FftPairLane<T> for the portable path, FftSseLane for the 4-wide float path. Wide, when
        enabled, takes over the leaves, the finishing kernels, the stages it can run two blocks
        at a time and the permutation (FftAvx2.cpp).
    */
        template <typename T, typename V, typename Wide = NoWideLanes>
        struct Engine
        {
            using Cx = FftComplexLane<T>;

            /** The butterflies of one lane in each quarter; the conjugated stage conjugates as it reads. */
            template <StageKind kind, bool firstUntwiddled = false, typename L>
            static TARVEX_FFT_INLINE void butterflies (L& z0, L& z1, L& z2, L& z3, L w1, L w3) noexcept
            {
                if (kind == StageKind::type1Conjugated)
                {
                    z0 = conj (z0);
                    z1 = conj (z1);
                    z2 = conj (z2);
                    z3 = conj (z3);
                }

                if (kind == StageKind::type2)
                    butterflyType2<L, T, firstUntwiddled> (z0, z1, z2, z3, w1, w3);
                else
                    butterflyType1<L, firstUntwiddled> (z0, z1, z2, z3, w1, w3);
            }

            template <StageKind kind, typename Place, typename L = typename Place::Lane>
            static TARVEX_FFT_INLINE void directLane (Place place, int quarter, int offset, L w1, L w3) noexcept
            {
                auto z0 = place.load (offset), z1 = place.load (offset + quarter),
                     z2 = place.load (offset + 2 * quarter), z3 = place.load (offset + 3 * quarter);
                butterflies<kind> (z0, z1, z2, z3, w1, w3);
                place.store (z0, offset);
                place.store (z1, offset + quarter);
                place.store (z2, offset + 2 * quarter);
                place.store (z3, offset + 3 * quarter);
            }

            /** A lane of mirror indices q - p - 1, q - p, given the twiddles of the direct lane p, p + 1:
            type 1 takes w^{q-p} = i·conj(w^p) and w^{3(q-p)} = -i·conj(w^{3p}) (the reversed
            parts, negated for the triple angle); type 2 folds e^{i·pi/4} into the butterfly and
            takes the conjugates. */
            template <StageKind kind, typename Place, typename L = typename Place::Lane>
            static TARVEX_FFT_INLINE void mirrorLane (Place place, int quarter, int offset, L w1, L w3) noexcept
            {
                auto z0 = place.load (offset), z1 = place.load (offset + quarter),
                     z2 = place.load (offset + 2 * quarter), z3 = place.load (offset + 3 * quarter);

                if (kind == StageKind::type2)
                    butterflyType2Mirror<L, T> (z0, z1, z2, z3, conj (swapped (w1)), conj (swapped (w3)));
                else
                    butterflies<kind> (z0, z1, z2, z3, reversedParts (w1), negated (reversedParts (w3)));

                place.store (z0, offset);
                place.store (z1, offset + quarter);
                place.store (z2, offset + 2 * quarter);
                place.store (z3, offset + 3 * quarter);
            }

            /** Iteration i of a stage's loop: butterflies p, p + 1 (p = 2i + 1) and their mirrors
            q - p - 1, q - p, with the twiddles advanced to them. */
            template <StageKind kind, typename Place, typename L = typename Place::Lane>
            static TARVEX_FFT_INLINE void iteration (StageTwiddles<T, L>& tw,
                                                     Place direct,
                                                     Place mirror,
                                                     int quarter) noexcept
            {
                tw.advanceEven();
                const auto w1 = tw.directSingle(), w3 = tw.directTriple();
                directLane<kind> (direct, quarter, 0, w1, w3);
                mirrorLane<kind> (mirror, quarter, 0, w1, w3);
                tw.advanceOdd();
            }

            /** After the loop, the rest in two lanes: index 0 (no twiddle) with q/2 - 1 (whose
            twiddles odd1, odd3 are the latest odd values), then the middle q/2 with q/2 + 1, the
            mirror of q/2 - 1. */
            template <StageKind kind, typename Place, typename L = typename Place::Lane>
            static TARVEX_FFT_INLINE void stageMiddle (Place place, int q, Cx odd1, Cx odd3) noexcept
            {
                using C = FftConstants<T>;
                const int quarter = 2 * q, middle = q / 2;
                const Cx one { T (1), T (0) };

                {
                    const int first = 0, second = 2 * (middle - 1);
                    auto z0 = place.loadTwo (first, second), z1 = place.loadTwo (quarter + first, quarter + second);
                    auto z2 = place.loadTwo (2 * quarter + first, 2 * quarter + second),
                         z3 = place.loadTwo (3 * quarter + first, 3 * quarter + second);
                    butterflies<kind, true> (z0, z1, z2, z3, L::of (one, odd1), L::of (one, odd3));
                    place.storeTwo (z0, first, second);
                    place.storeTwo (z1, quarter + first, quarter + second);
                    place.storeTwo (z2, 2 * quarter + first, 2 * quarter + second);
                    place.storeTwo (z3, 3 * quarter + first, 3 * quarter + second);
                }

                if (kind == StageKind::type2)
                {
                    // u^{q/2} = e^{i·pi/8}; u^{q/2+1} = e^{i·pi/4}·conj(u^{q/2-1}), and the triples.
                    const auto w1 = L::of ({ C::cos1_8, C::sin1_8 }, timesEighthTurn<Cx, T> (conj (odd1)));
                    const auto w3 = L::of ({ C::sin1_8, C::cos1_8 }, timesThreeEighthsTurn<Cx, T> (conj (odd3)));
                    directLane<kind> (place, quarter, 2 * middle, w1, w3);
                }
                else
                {
                    // w^{q/2} = e^{i·pi/4}, w^{3q/2} = e^{3i·pi/4}; q/2 + 1 takes the mirror twiddles.
                    const auto w1 = L::of ({ C::cos1_4, C::cos1_4 }, mirrored1 (odd1));
                    const auto w3 = L::of ({ -C::cos1_4, C::cos1_4 }, mirrored3 (odd3));
                    directLane<kind> (place, quarter, 2 * middle, w1, w3);
                }
            }

            static T stepAngle (StageKind kind, int points) noexcept
            {
                const double turn = kind == StageKind::type2 ? fftPi : 2.0 * fftPi;
                return static_cast<T> (turn / points);
            }

            /** The step of the stage of the given kind on a block of n values. */
            static StageStep<T> stepOf (StageKind kind, int n) noexcept
            {
                return StageStep<T>::of (stepAngle (kind, n / 2));
            }

            /** The stage of the given kind on the block of n values at the place (or on each of its
            blocks, which then share the twiddles), from the step computed by the caller. */
            template <StageKind kind, typename Place>
            static void stage (int n, Place place, StageStep<T> step) noexcept
            {
                using L = typename Place::Lane;

                const int points = n / 2, q = points / 4, quarter = 2 * q;
                StageTwiddles<T, L> tw (step);

                // Butterflies p, p + 1 (one lane) and their mirrors q - p - 1, q - p (one lane), for
                // p = 1, 3, 5, ... below the middle; 32 iterations make a block of 64 points.
                const int iterations = q / 4 - 1;

                for (int i = 0; i < iterations; ++i)
                {
                    if (i > 0 && (i & 31) == 0)
                        tw.restartAt (2 * i);

                    const int p = 2 * i + 1;
                    iteration<kind> (tw, place.at (2 * p), place.at (2 * (q - p - 1)), quarter);
                }

                stageMiddle<kind> (place, q, tw.odd.first(), tw.odd.second());
            }

            template <StageKind kind>
            static void stageOfKind (int n, T* a) noexcept
            {
                stageOfKind<kind> (n, a, stepOf (kind, n));
            }

            /** The same, with the step computed by the caller. */
            template <StageKind kind>
            static void stageOfKind (int n, T* a, StageStep<T> step) noexcept
            {
                if constexpr (Wide::enabled)
                    if (Wide::template stageInBlockPairs<kind, Engine> (n, a, step))
                        return;

                stage<kind> (n, OneBlock<T, V> { a }, step);
            }

            static void splitStage (int n, T* a) noexcept { stageOfKind<StageKind::type1> (n, a); }
            static void splitStageRotated (int n, T* a) noexcept { stageOfKind<StageKind::type2> (n, a); }
            static void firstStageNegative (int n, T* a) noexcept { stageOfKind<StageKind::type1Conjugated> (n, a); }

            static void splitStageOfType (int type, int n, T* a) noexcept
            {
                if (type != 0)
                    splitStage (n, a);
                else
                    splitStageRotated (n, a);
            }

            using Kernels = FftBlockKernels<T>;

            /** The kernel of 8 or 16 points of the given type on the place. */
            template <typename Place>
            static TARVEX_FFT_INLINE void kernel (int points, bool rotated, Place place) noexcept
            {
                if (points == 16)
                    rotated ? Kernels::template kernel16<true> (place) : Kernels::template kernel16<false> (place);
                else
                    rotated ? Kernels::template kernel8<true> (place) : Kernels::template kernel8<false> (place);
            }

            static void finish64Or128 (int n, T* a) noexcept
            {
                if constexpr (Wide::enabled)
                    Wide::template finish64Or128<Engine> (n, a);
                else
                    finish64Or128InOrder (n, a);
            }

            /** The four kernels one after the other. */
            static void finish64Or128InOrder (int n, T* a) noexcept
            {
                const int points = n / 8;
                const int sub = n / 4;
                kernel (points, false, OneBlock<T, V> { a });
                kernel (points, true, OneBlock<T, V> { a + sub });
                kernel (points, false, OneBlock<T, V> { a + 2 * sub });
                kernel (points, false, OneBlock<T, V> { a + 3 * sub });
            }

            /** Splits one quarter of a leaf and finishes its own quarters with kernels. */
            static void finishLeafQuarter (int type, int quarter, T* a) noexcept
            {
                splitStageOfType (type, quarter, a);

                const int sub = quarter / 4, points = quarter / 8;
                kernel (points, false, OneBlock<T, V> { a });
                kernel (points, true, OneBlock<T, V> { a + sub });
                kernel (points, false, OneBlock<T, V> { a + 2 * sub });
                kernel (points, type == 0, OneBlock<T, V> { a + 3 * sub });
            }

            static void leaf (int n, int type, T* a) noexcept
            {
                if constexpr (Wide::enabled)
                    Wide::template leaf<Engine> (n, type, a);
                else
                    leafInOrder (n, type, a);
            }

            /** The four quarters one after the other. */
            static void leafInOrder (int n, int type, T* a) noexcept
            {
                const int quarter = n == 512 ? 128 : 64;
                finishLeafQuarter (1, quarter, a);
                finishLeafQuarter (0, quarter, a + quarter);
                finishLeafQuarter (1, quarter, a + 2 * quarter);
                finishLeafQuarter (type, quarter, a + 3 * quarter);
            }

            static int treeStep (int m, int j, int k, T* a) noexcept
            {
                if ((k & 3) != 0)
                {
                    const int type = k & 1;
                    splitStageOfType (type, m, a + j - m);
                    return type;
                }

                int size = m, quotient = k;

                do
                {
                    quotient >>= 2;
                    size <<= 2;
                } while ((quotient & 3) == 0);

                const int type = quotient & 1;

                // Largest first; a block that would start before a (a step that does not belong to an
                // array ending at j) is left alone.
                for (int block = size; block >= m; block >>= 2)
                    if (block <= j)
                        splitStageOfType (type, block, a + j - block);

                return type;
            }

            static void recursiveBlocks (int n, T* a) noexcept
            {
                if constexpr (Wide::enabled)
                    Wide::template recursiveBlocks<Engine> (n, a);
                else
                    recursiveBlocksFromTheEnd (n, a);
            }

            /** The leaves from the end of the array towards its start, each after the stages that
            it and its unsplit ancestors still need (treeStep). */
            static void recursiveBlocksFromTheEnd (int n, T* a) noexcept
            {
                int m = n;

                while (m > 512)
                {
                    m >>= 2;
                    splitStage (m, a + n - m);
                }

                leaf (m, 1, a + n - m);

                for (int k = 1, j = n - m; j > 0; ++k, j -= m)
                    leaf (m, treeStep (m, j, k, a), a + j - m);
            }

            template <bool conjugate>
            static void bitReverse (int n, T* a) noexcept
            {
                if constexpr (Wide::enabled)
                    Wide::template bitReverse<conjugate> (n, a);
                else
                    bitReverseComplexPointwise<T, conjugate> (n, a);
            }

            static void pass (int n, int direction, T* a) noexcept
            {
                if (n < 4 || ! fftIsPowerOfTwo (n))
                    return;

                const bool negative = direction < 0;

                if (n == 4)
                    return fftKernel2 (a);

                if (n == 8)
                    return negative ? fftKernel4Negative (a) : fftKernel4Positive (a);

                if (n <= 32)
                {
                    if (n == 32)
                    {
                        Kernels::template kernel16<false> (OneBlock<T, V> { a });
                        return negative ? fftBitReverse16Negative (a) : fftBitReverse16 (a);
                    }

                    Kernels::template kernel8<false> (OneBlock<T, V> { a });
                    return negative ? fftBitReverse8Negative (a) : fftBitReverse8 (a);
                }

                if (negative)
                    firstStageNegative (n, a);
                else
                    splitStage (n, a);

                if (n <= 128)
                    finish64Or128 (n, a);
                else if (n <= 512)
                    leaf (n, 1, a);
                else
                    recursiveBlocks (n, a);

                if (negative)
                    bitReverse<true> (n, a);
                else
                    bitReverse<false> (n, a);
            }
        };

        /** The engine of the SSE2 path (the portable one where SSE2 is not built in), and the
        portable one. */
        template <typename T>
        using DefaultEngine = Engine<T, FftDefaultLane<T>>;
        template <typename T>
        using PortableEngine = Engine<T, FftPairLane<T>>;
    }
}
