#include "dsp_toolkit/transforms/FftComplex.h"
#include "dsp_toolkit/transforms/FftKernels.h"
#include "dsp_toolkit/transforms/FftBlockKernels.h"

using namespace toolkit_detail;

namespace
{
    enum class StageKind
    {
        type1,            // fftSplitStage
        type1Conjugated,  // fftFirstStageNegative: the type-1 stage on the conjugated points
        type2             // fftSplitStageRotated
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
        V steps;       // (2 sin d, 2 sin d, 2 sin 3d, 2 sin 3d)
        V even, odd;   // (w(p0), w³(p0)) and (w(p0 + 1), w³(p0 + 1)), each twiddle and its triple in one lane

        explicit StageTwiddles (T stepAngle) noexcept
            : delta (stepAngle), cosDelta (std::cos (stepAngle)), sinDelta (std::sin (stepAngle))
        {
            const T step1 = T (2) * sinDelta, step3 = T (2) * tripled ({ cosDelta, sinDelta }).im;
            steps = V::of ({ step1, step1 }, { step3, step3 });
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

        /** Restarts the sequences at the block of direct indices beginning at p0. */
        void restartAt (int p0) noexcept
        {
            const T angle = T (p0) * delta;
            const Cx start { std::cos (angle), std::sin (angle) };
            setExactly (start, { start.re * cosDelta - start.im * sinDelta, start.im * cosDelta + start.re * sinDelta });
        }

        /** w(t + d) = w(t - d) + 2i·sin(d)·w(t), for both sequences at once: slot by slot
            older.re - s·latest.im and older.im + s·latest.re. */
        static TARVEX_FFT_INLINE V advance (V older, V latest, V stepFactors) noexcept { return older + timesI (latest) * stepFactors; }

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
    FftComplexLane<T> mirrored1 (FftComplexLane<T> w) noexcept { return { w.im, w.re }; }

    template <typename T>
    FftComplexLane<T> mirrored3 (FftComplexLane<T> w) noexcept { return { -w.im, -w.re }; }

    //==============================================================================
    /*  The engine over one lane type V for the stage loops (two neighbouring points per lane):
        FftPairLane<T> for the portable path, FftSseLane for the 4-wide float path.
    */
    template <typename T, typename V>
    struct Engine
    {
        using Cx = FftComplexLane<T>;

        /** The butterflies of one lane in each quarter; the conjugated stage conjugates as it reads. */
        template <StageKind kind, bool firstUntwiddled = false>
        static TARVEX_FFT_INLINE void butterflies (V& z0, V& z1, V& z2, V& z3, V w1, V w3) noexcept
        {
            if (kind == StageKind::type1Conjugated)
            {
                z0 = conj (z0); z1 = conj (z1); z2 = conj (z2); z3 = conj (z3);
            }

            if (kind == StageKind::type2)
                butterflyType2<V, T, firstUntwiddled> (z0, z1, z2, z3, w1, w3);
            else
                butterflyType1<V, firstUntwiddled> (z0, z1, z2, z3, w1, w3);
        }

        template <StageKind kind>
        static TARVEX_FFT_INLINE void directLane (T* a0, T* a1, T* a2, T* a3, int offset, V w1, V w3) noexcept
        {
            auto z0 = V::load (a0 + offset), z1 = V::load (a1 + offset), z2 = V::load (a2 + offset), z3 = V::load (a3 + offset);
            butterflies<kind> (z0, z1, z2, z3, w1, w3);
            z0.store (a0 + offset); z1.store (a1 + offset); z2.store (a2 + offset); z3.store (a3 + offset);
        }

        /** A lane of mirror indices q - p - 1, q - p, given the twiddles of the direct lane p, p + 1:
            type 1 takes w^{q-p} = i·conj(w^p) and w^{3(q-p)} = -i·conj(w^{3p}) (the reversed
            parts, negated for the triple angle); type 2 folds e^{i·pi/4} into the butterfly and
            takes the conjugates. */
        template <StageKind kind>
        static TARVEX_FFT_INLINE void mirrorLane (T* a0, T* a1, T* a2, T* a3, int offset, V w1, V w3) noexcept
        {
            auto z0 = V::load (a0 + offset), z1 = V::load (a1 + offset), z2 = V::load (a2 + offset), z3 = V::load (a3 + offset);

            if (kind == StageKind::type2)
                butterflyType2Mirror<V, T> (z0, z1, z2, z3, conj (swapped (w1)), conj (swapped (w3)));
            else
                butterflies<kind> (z0, z1, z2, z3, reversedParts (w1), negated (reversedParts (w3)));

            z0.store (a0 + offset); z1.store (a1 + offset); z2.store (a2 + offset); z3.store (a3 + offset);
        }

        template <StageKind kind>
        static void stage (int n, T* a) noexcept
        {
            using C = FftConstants<T>;

            const int points = n / 2, q = points / 4;
            T* const a0 = a;
            T* const a1 = a + 2 * q;
            T* const a2 = a + 4 * q;
            T* const a3 = a + 6 * q;

            const double turn = kind == StageKind::type2 ? fftPi : 2.0 * fftPi;
            StageTwiddles<T, V> tw (static_cast<T> (turn / points));

            // Butterflies p, p + 1 (one lane) and their mirrors q - p - 1, q - p (one lane), for
            // p = 1, 3, 5, ... below the middle; 32 iterations make a block of 64 points.
            const int iterations = q / 4 - 1;

            for (int i = 0; i < iterations; ++i)
            {
                if (i > 0 && (i & 31) == 0)
                    tw.restartAt (2 * i);

                tw.advanceEven();

                const int p = 2 * i + 1;
                const auto w1 = tw.directSingle(), w3 = tw.directTriple();
                directLane<kind> (a0, a1, a2, a3, 2 * p, w1, w3);
                mirrorLane<kind> (a0, a1, a2, a3, 2 * (q - p - 1), w1, w3);

                tw.advanceOdd();
            }

            // The rest in two lanes: index 0 (no twiddle) with q/2 - 1 (the latest odd values),
            // then the middle q/2 with q/2 + 1, the mirror of q/2 - 1.
            const int middle = q / 2;
            const Cx one { T (1), T (0) };
            const Cx odd1 = tw.odd.first(), odd3 = tw.odd.second();

            {
                const int first = 0, second = 2 * (middle - 1);
                auto z0 = V::loadTwo (a0 + first, a0 + second), z1 = V::loadTwo (a1 + first, a1 + second);
                auto z2 = V::loadTwo (a2 + first, a2 + second), z3 = V::loadTwo (a3 + first, a3 + second);
                butterflies<kind, true> (z0, z1, z2, z3, V::of (one, odd1), V::of (one, odd3));
                z0.storeTwo (a0 + first, a0 + second); z1.storeTwo (a1 + first, a1 + second);
                z2.storeTwo (a2 + first, a2 + second); z3.storeTwo (a3 + first, a3 + second);
            }

            if (kind == StageKind::type2)
            {
                // u^{q/2} = e^{i·pi/8}; u^{q/2+1} = e^{i·pi/4}·conj(u^{q/2-1}), and the triples.
                const auto w1 = V::of ({ C::cos1_8, C::sin1_8 }, timesEighthTurn<Cx, T> (conj (odd1)));
                const auto w3 = V::of ({ C::sin1_8, C::cos1_8 }, timesThreeEighthsTurn<Cx, T> (conj (odd3)));
                directLane<kind> (a0, a1, a2, a3, 2 * middle, w1, w3);
            }
            else
            {
                // w^{q/2} = e^{i·pi/4}, w^{3q/2} = e^{3i·pi/4}; q/2 + 1 takes the mirror twiddles.
                const auto w1 = V::of ({ C::cos1_4, C::cos1_4 }, mirrored1 (odd1));
                const auto w3 = V::of ({ -C::cos1_4, C::cos1_4 }, mirrored3 (odd3));
                directLane<kind> (a0, a1, a2, a3, 2 * middle, w1, w3);
            }
        }

        static void splitStage (int n, T* a) noexcept         { stage<StageKind::type1> (n, a); }
        static void splitStageRotated (int n, T* a) noexcept  { stage<StageKind::type2> (n, a); }
        static void firstStageNegative (int n, T* a) noexcept { stage<StageKind::type1Conjugated> (n, a); }

        static void splitStageOfType (int type, int n, T* a) noexcept
        {
            if (type != 0)
                splitStage (n, a);
            else
                splitStageRotated (n, a);
        }

        using Kernels = FftBlockKernels<T, V>;

        static void finish64Or128 (int n, T* a) noexcept
        {
            if (n == 128)
            {
                Kernels::template kernel16<false> (a);
                Kernels::template kernel16<true> (a + 32);
                Kernels::template kernel16<false> (a + 64);
                Kernels::template kernel16<false> (a + 96);
            }
            else
            {
                Kernels::template kernel8<false> (a);
                Kernels::template kernel8<true> (a + 16);
                Kernels::template kernel8<false> (a + 32);
                Kernels::template kernel8<false> (a + 48);
            }
        }

        /** Splits one quarter of a leaf and finishes its own quarters with kernels. */
        static void finishLeafQuarter (int type, int quarter, T* a) noexcept
        {
            splitStageOfType (type, quarter, a);

            const int sub = quarter / 4;

            if (quarter == 128)
            {
                Kernels::template kernel16<false> (a);
                Kernels::template kernel16<true> (a + sub);
                Kernels::template kernel16<false> (a + 2 * sub);
                type != 0 ? Kernels::template kernel16<false> (a + 3 * sub) : Kernels::template kernel16<true> (a + 3 * sub);
            }
            else
            {
                Kernels::template kernel8<false> (a);
                Kernels::template kernel8<true> (a + sub);
                Kernels::template kernel8<false> (a + 2 * sub);
                type != 0 ? Kernels::template kernel8<false> (a + 3 * sub) : Kernels::template kernel8<true> (a + 3 * sub);
            }
        }

        static void leaf (int n, int type, T* a) noexcept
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
            }
            while ((quotient & 3) == 0);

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
                    Kernels::template kernel16<false> (a);
                    return negative ? fftBitReverse16Negative (a) : fftBitReverse16 (a);
                }

                Kernels::template kernel8<false> (a);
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
                fftBitReverseComplexConj (n, a);
            else
                fftBitReverseComplex (n, a);
        }
    };

    using FloatEngine = Engine<float, FftFloatLane>;
    using DoubleEngine = Engine<double, FftDoubleLane>;
}

//==============================================================================
void fftComplex (int n, int direction, float* a) noexcept   { FloatEngine::pass (n, direction, a); }
void fftComplex (int n, int direction, double* a) noexcept  { DoubleEngine::pass (n, direction, a); }
void fftComplexPositive (int n, float* a) noexcept          { FloatEngine::pass (n, 1, a); }
void fftComplexPositive (int n, double* a) noexcept         { DoubleEngine::pass (n, 1, a); }
void fftComplexNegative (int n, float* a) noexcept          { FloatEngine::pass (n, -1, a); }
void fftComplexNegative (int n, double* a) noexcept         { DoubleEngine::pass (n, -1, a); }

namespace
{
    // The stage functions are building blocks: each checks the lengths it is defined for and
    // otherwise does nothing, rather than address values outside the block.
    bool isStageLength (int n) noexcept        { return n >= 64 && fftIsPowerOfTwo (n); }
    bool isFinishLength (int n) noexcept       { return n == 64 || n == 128; }
    bool isLeafLength (int n) noexcept         { return n == 256 || n == 512; }
    bool isRecursionLength (int n) noexcept    { return n > 512 && fftIsPowerOfTwo (n); }
    bool isTreeStep (int m, int j, int k) noexcept { return isLeafLength (m) && k >= 1 && j >= m; }

    template <typename Engine, typename T>
    int treeStep (int m, int j, int k, T* a) noexcept
    {
        return isTreeStep (m, j, k) ? Engine::treeStep (m, j, k, a) : 1;
    }
}

void fftSplitStage (int n, float* a) noexcept               { if (isStageLength (n)) FloatEngine::splitStage (n, a); }
void fftSplitStage (int n, double* a) noexcept              { if (isStageLength (n)) DoubleEngine::splitStage (n, a); }
void fftSplitStageRotated (int n, float* a) noexcept        { if (isStageLength (n)) FloatEngine::splitStageRotated (n, a); }
void fftSplitStageRotated (int n, double* a) noexcept       { if (isStageLength (n)) DoubleEngine::splitStageRotated (n, a); }
void fftFirstStageNegative (int n, float* a) noexcept       { if (isStageLength (n)) FloatEngine::firstStageNegative (n, a); }
void fftFirstStageNegative (int n, double* a) noexcept      { if (isStageLength (n)) DoubleEngine::firstStageNegative (n, a); }
void fftFinish64Or128 (int n, float* a) noexcept            { if (isFinishLength (n)) FloatEngine::finish64Or128 (n, a); }
void fftFinish64Or128 (int n, double* a) noexcept           { if (isFinishLength (n)) DoubleEngine::finish64Or128 (n, a); }
void fftLeaf (int n, int type, float* a) noexcept           { if (isLeafLength (n)) FloatEngine::leaf (n, type, a); }
void fftLeaf (int n, int type, double* a) noexcept          { if (isLeafLength (n)) DoubleEngine::leaf (n, type, a); }
int fftTreeStep (int m, int j, int k, float* a) noexcept    { return treeStep<FloatEngine> (m, j, k, a); }
int fftTreeStep (int m, int j, int k, double* a) noexcept   { return treeStep<DoubleEngine> (m, j, k, a); }
void fftRecursiveBlocks (int n, float* a) noexcept          { if (isRecursionLength (n)) FloatEngine::recursiveBlocks (n, a); }
void fftRecursiveBlocks (int n, double* a) noexcept         { if (isRecursionLength (n)) DoubleEngine::recursiveBlocks (n, a); }

void toolkit_detail::fftComplexPortable (int n, int direction, float* a) noexcept
{
    Engine<float, FftPairLane<float>>::pass (n, direction, a);
}

void toolkit_detail::fftComplexPortable (int n, int direction, double* a) noexcept
{
    Engine<double, FftPairLane<double>>::pass (n, direction, a);
}
