/*
 * Tests the complex FFT from its smallest kernels up to the complete driver, for float and double.
 * Arrays hold real and imaginary parts in turn, so a length n means n/2 points. The kernels leave
 * their results in bit-reversed order and separate permutations sort them, so the two are checked
 * apart before the stages are put together. Accuracy is judged against a directly summed DFT for
 * blocks and against FFTW for whole transforms. Where two routes should do the same arithmetic,
 * the tests demand equality and not closeness.
 */
#include "toolkit/transforms/FftComplex.h"
#include "toolkit/transforms/FftKernels.h"
#include "tests/toolkit/transforms/TransformReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

using namespace transform_test;

namespace
{
    // Declared without a definition, so using an element type that has no bound of its own fails
    // to compile.
    template <typename T>
    struct Accuracy;

    // A few units in the last place relative to the largest output; double is allowed to grow
    // slowly beyond 2048 points, where the recurrence between restarts covers longer angles.
    template <>
    struct Accuracy<float>
    {
        static long double bound (int) { return 4.0e-7L; }
    };

    template <>
    struct Accuracy<double>
    {
        static long double bound (int points) { return points <= 2048 ? 7.0e-16L : 1.0e-15L; }
    };

    template <typename T>
    class FftComplexTest : public ::testing::Test
    {
    };

    using ElementTypes = ::testing::Types<float, double>;
    TYPED_TEST_SUITE (FftComplexTest, ElementTypes);

    //==============================================================================
    /** The direct positive DFT of M points each turned by pi·p/M (rotated) or not, at
        bit-reversed positions: what a kernel of type 1 or 2 must leave. */
    template <typename T>
    std::vector<LongComplex> directBlockDft (const std::vector<T>& interleaved, bool rotated)
    {
        const int points = static_cast<int> (interleaved.size() / 2);
        int bits = 0;
        while ((1 << bits) < points)
            ++bits;

        const long double pi = 3.141592653589793238462643383279502884L;
        std::vector<LongComplex> result (static_cast<size_t> (points));

        for (int k = 0; k < points; ++k)
        {
            LongComplex sum = 0;

            for (int p = 0; p < points; ++p)
            {
                const LongComplex x { (long double) interleaved[(size_t) (2 * p)],
                                      (long double) interleaved[(size_t) (2 * p + 1)] };
                // The rotated form adds half a bin: its angle is 2 * pi * p * (k + 1/2) / points.
                // For 8 points, k = 0 and p = 4 that is pi/2, where the plain form has 0.
                const long double angle = 2 * pi * p * k / points + (rotated ? pi * p / points : 0);
                sum += x * std::polar (1.0L, angle);
            }

            // Term k goes to the place with its bits mirrored, so for 8 points term 1 is stored at
            // place 4 and term 3 at place 6.
            result[(size_t) bitReversed (k, bits)] = sum;
        }

        return result;
    }
}

//==============================================================================
TYPED_TEST (FftComplexTest, KernelsLeaveTheDftOfTheirBlockTypeInBitReversedOrder)
{
    using T = TypeParam;

    struct Case
    {
        const char* name;
        // The pointer type picks the overload for T, so one table serves both element types.
        void (*kernel) (T*);
        int points;
        bool rotated;
    };

    const Case cases[] = {
        { "fftKernel8", fftKernel8, 8, false },
        { "fftKernel8Rotated", fftKernel8Rotated, 8, true },
        { "fftKernel16", fftKernel16, 16, false },
        { "fftKernel16Rotated", fftKernel16Rotated, 16, true },
    };

    for (const auto& c : cases)
    {
        for (std::uint64_t seed = 1; seed <= 4; ++seed)
        {
            auto data = randomSignal<T> (2 * c.points, seed);
            // Must be computed before the kernel runs, since the kernel overwrites its input.
            const auto want = directBlockDft (data, c.rotated);
            c.kernel (data.data());
            EXPECT_LE (relativeComplexError (data, want), Accuracy<T>::bound (c.points)) << c.name;
        }
    }
}

TYPED_TEST (FftComplexTest, SmallKernelsFollowTheirDefinitions)
{
    using T = TypeParam;
    // An impulse at point 1 makes term k equal to i^k for the positive direction: 1, i, -1, -i,
    // and the conjugates for the negative one. The expected values below list them in natural
    // order, so these kernels need no permutation afterwards.
    const T impulse1[] = { 0, 0, 1, 0, 0, 0, 0, 0 };

    T two[] = { 1, 0, 1, 0 };
    fftKernel2 (two);
    EXPECT_EQ (std::vector<T> (two, two + 4), (std::vector<T> { 2, 0, 0, 0 }));

    T positive[8], negative[8];
    std::memcpy (positive, impulse1, sizeof (positive));
    std::memcpy (negative, impulse1, sizeof (negative));
    fftKernel4Positive (positive);
    fftKernel4Negative (negative);
    EXPECT_EQ (std::vector<T> (positive, positive + 8), (std::vector<T> { 1, 0, 0, 1, -1, 0, 0, -1 }));
    EXPECT_EQ (std::vector<T> (negative, negative + 8), (std::vector<T> { 1, 0, 0, -1, -1, 0, 0, 1 }));

    // 8 points, unit impulse at point 0: all ones.
    std::vector<T> ones (16, T (0));
    ones[0] = 1;
    fftKernel8 (ones.data());
    for (int p = 0; p < 8; ++p)
    {
        EXPECT_EQ (ones[(size_t) (2 * p)], T (1));
        EXPECT_EQ (ones[(size_t) (2 * p + 1)], T (0));
    }
}

TYPED_TEST (FftComplexTest, FixedPermutationsTakeThePointsFromTheirTables)
{
    using T = TypeParam;

    struct Case
    {
        const char* name;
        void (*permute) (T*);
        std::vector<int> sources;
    };

    // The plain tables take place k from the bit reversal of k. The negative ones take it from the
    // bit reversal of (points - k) modulo points: for 8 points, place 1 reads reversal (7) = 7 and
    // place 2 reads reversal (6) = 3. Reading the terms backwards turns a positive transform into
    // a negative one.
    const Case cases[] = {
        { "fftBitReverse8", fftBitReverse8, { 0, 4, 2, 6, 1, 5, 3, 7 } },
        { "fftBitReverse8Negative", fftBitReverse8Negative, { 0, 7, 3, 5, 1, 6, 2, 4 } },
        { "fftBitReverse16", fftBitReverse16, { 0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15 } },
        { "fftBitReverse16Negative",
          fftBitReverse16Negative,
          { 0, 15, 7, 11, 3, 13, 5, 9, 1, 14, 6, 10, 2, 12, 4, 8 } },
    };

    for (const auto& c : cases)
    {
        const auto points = c.sources.size();
        std::vector<T> data (2 * points);
        for (size_t p = 0; p < points; ++p)
        {
            // Real parts count up from 0 and imaginary parts down from -100, so a point that is
            // split or has its parts swapped cannot pass.
            data[2 * p] = T (p);
            data[2 * p + 1] = T (-100 - (int) p);
        }

        c.permute (data.data());

        for (size_t k = 0; k < points; ++k)
        {
            EXPECT_EQ (data[2 * k], T (c.sources[k])) << c.name << " position " << k;
            EXPECT_EQ (data[2 * k + 1], T (-100 - c.sources[k])) << c.name << " position " << k;
        }
    }

    // The plain permutation is an involution; the negative one is not.
    auto data = randomSignal<T> (32, 3);
    auto twice = data;
    fftBitReverse16 (twice.data());
    fftBitReverse16 (twice.data());
    EXPECT_EQ (twice, data);
    // Place 1 reads from 15 and place 15 from 8, so after two rounds place 1 holds point 8 and not
    // its own.
    fftBitReverse16Negative (twice.data());
    fftBitReverse16Negative (twice.data());
    EXPECT_NE (twice, data);
}

TYPED_TEST (FftComplexTest, GeneralPermutationsExchangeBitReversedPairs)
{
    using T = TypeParam;

    for (int bits = 5; bits <= 12; ++bits)
    {
        const int points = 1 << bits;
        std::vector<T> data (2 * (size_t) points);
        for (int p = 0; p < points; ++p)
        {
            // The imaginary part is p + 1 so that it is nonzero even at point 0; otherwise the
            // missing sign change of the conjugating form would go unseen there.
            data[(size_t) (2 * p)] = T (p);
            data[(size_t) (2 * p + 1)] = T (p + 1);
        }

        auto conjugated = data;
        fftBitReverseComplex (2 * points, data.data());
        fftBitReverseComplexConj (2 * points, conjugated.data());

        for (int k = 0; k < points; ++k)
        {
            const int source = bitReversed (k, bits);
            ASSERT_EQ (data[(size_t) (2 * k)], T (source)) << points << " points, position " << k;
            ASSERT_EQ (data[(size_t) (2 * k + 1)], T (source + 1));
            ASSERT_EQ (conjugated[(size_t) (2 * k)], T (source));
            ASSERT_EQ (conjugated[(size_t) (2 * k + 1)], -T (source + 1));
        }
    }
}

//==============================================================================
TYPED_TEST (FftComplexTest, MatchesLongDoubleFftwInBothDirectionsAtEveryLength)
{
    using T = TypeParam;

    for (const int n : powersOfTwo (2, 32768))
    {
        for (const int direction : { 1, 0, -1 })
        {
            // The 7 keeps the seed offset positive for direction -1, and the directions get
            // different signals at the same length.
            const auto input = randomSignal<T> (n, (std::uint64_t) n + (std::uint64_t) (direction + 7));
            auto data = input;
            fftComplex (n, direction, data.data());

            if (n == 2)
            {
                EXPECT_EQ (data, input) << "one point is its own transform";
                continue;
            }

            // Direction 0 counts as positive, so the sign given to the reference has to be chosen
            // the same way.
            const auto want = referenceComplexDft (input, direction >= 0 ? 1 : -1);
            EXPECT_LE (relativeComplexError (data, want), Accuracy<T>::bound (n / 2))
                << n << " values, direction " << direction;
        }
    }
}

TYPED_TEST (FftComplexTest, PassesAreTheTwoDirectionsOfTheDriver)
{
    using T = TypeParam;

    for (const int n : { 16, 64, 1024, 4096 })
    {
        const auto input = randomSignal<T> (n, 11);
        auto viaDriver = input, viaPass = input;
        fftComplex (n, 1, viaDriver.data());
        fftComplexPositive (n, viaPass.data());
        // Exact equality is right here, as the driver is expected to run the very same pass and
        // rounding must not differ.
        EXPECT_EQ (viaDriver, viaPass);

        viaDriver = viaPass = input;
        fftComplex (n, -1, viaDriver.data());
        fftComplexNegative (n, viaPass.data());
        EXPECT_EQ (viaDriver, viaPass);
    }
}

TYPED_TEST (FftComplexTest, NegativeThenPositiveReturnsTheInputTimesThePointCount)
{
    using T = TypeParam;

    for (const int n : powersOfTwo (4, 32768))
    {
        const auto input = randomSignal<T> (n, 5);
        auto data = input;
        // Neither direction scales, so the round trip multiplies by the point count: a value of 1
        // in an array of n = 16 comes back as 8. The wider bound of 20 times leaves room for the
        // rounding of two transforms, taken at the worst single value.
        fftComplexNegative (n, data.data());
        fftComplexPositive (n, data.data());

        const T points = T (n / 2);
        long double largestError = 0;
        for (size_t i = 0; i < input.size(); ++i)
            largestError = std::max (largestError, std::fabs ((long double) data[i] / points - (long double) input[i]));

        EXPECT_LE (largestError, 20 * Accuracy<T>::bound (n / 2)) << n << " values";
    }
}

TYPED_TEST (FftComplexTest, ImpulseAndSingleToneGiveExactlyShapedSpectra)
{
    using T = TypeParam;
    const long double pi = 3.141592653589793238462643383279502884L;

    for (const int n : { 16, 256, 2048 })
    {
        const int points = n / 2;
        std::vector<T> impulse ((size_t) n, T (0));
        impulse[0] = 1;
        fftComplexPositive (n, impulse.data());
        for (int k = 0; k < points; ++k)
        {
            EXPECT_EQ (impulse[(size_t) (2 * k)], T (1));
            EXPECT_EQ (impulse[(size_t) (2 * k + 1)], T (0));
        }

        // The tone turns by -2 * pi * k0 / points per point, which the positive transform undoes
        // exactly at term k0. There the points add up to their count, and elsewhere they cancel.
        // For n = 16 the tone is at term 2.
        const int k0 = points / 3;
        std::vector<T> tone ((size_t) n);
        for (int p = 0; p < points; ++p)
        {
            tone[(size_t) (2 * p)] = (T) std::cos (-2 * pi * p * k0 / points);
            tone[(size_t) (2 * p + 1)] = (T) std::sin (-2 * pi * p * k0 / points);
        }

        fftComplexPositive (n, tone.data());
        const T tolerance = T (points) * Accuracy<T>::bound (points) * 4;
        for (int k = 0; k < points; ++k)
        {
            EXPECT_NEAR (tone[(size_t) (2 * k)], k == k0 ? T (points) : T (0), tolerance)
                << n << " values, point " << k;
            EXPECT_NEAR (tone[(size_t) (2 * k + 1)], T (0), tolerance) << n << " values, point " << k;
        }
    }
}

TYPED_TEST (FftComplexTest, BuildingBlocksAssembleThePositiveTransform)
{
    using T = TypeParam;

    // A leaf of type 2 finishes a split block of turned points.
    for (const int n : { 256, 512 })
    {
        const auto input = randomSignal<T> (n, 31);
        auto data = input;
        fftSplitStageRotated (n, data.data());
        // The split stage must come first: together the two leave the rotated DFT in bit-reversed
        // order, which is the order directBlockDft writes, so no permutation follows.
        fftLeaf (n, 0, data.data());
        EXPECT_LE (relativeComplexError (data, directBlockDft (input, true)), Accuracy<T>::bound (n / 2))
            << n << " values";
    }

    // First stage, depth-first recursion and permutation: the positive pass.
    for (const int n : { 1024, 8192 })
    {
        const auto input = randomSignal<T> (n, 37);
        auto assembled = input, whole = input;
        // The order is fixed: the recursion works on the blocks the first stage leaves, and the
        // permutation comes last because the blocks end up bit-reversed. The result must equal the
        // whole pass bit for bit in value, which ties the recursion to the same arithmetic.
        fftSplitStage (n, assembled.data());
        fftRecursiveBlocks (n, assembled.data());
        fftBitReverseComplex (n, assembled.data());
        fftComplexPositive (n, whole.data());
        EXPECT_EQ (assembled, whole) << n << " values";
    }
}

TYPED_TEST (FftComplexTest, BuildingBlocksIgnoreLengthsTheyAreNotDefinedFor)
{
    using T = TypeParam;
    const auto input = randomSignal<T> (2048, 41);

    // The array of 2048 values is longer than any length passed here, so a block that ignores its
    // length check changes values the comparison can see. fftTreeStep also returns a value, and 1
    // is expected when it does nothing.
    const std::pair<const char*, std::function<void (T*)>> calls[] = {
        { "fftSplitStage (32)", [] (T* a) { fftSplitStage (32, a); } },
        { "fftSplitStageRotated (96)", [] (T* a) { fftSplitStageRotated (96, a); } },
        { "fftFirstStageNegative (16)", [] (T* a) { fftFirstStageNegative (16, a); } },
        { "fftFinish64Or128 (32)", [] (T* a) { fftFinish64Or128 (32, a); } },
        { "fftLeaf (128)", [] (T* a) { fftLeaf (128, 1, a); } },
        { "fftRecursiveBlocks (512)", [] (T* a) { fftRecursiveBlocks (512, a); } },
        { "fftTreeStep with j < m", [] (T* a) { EXPECT_EQ (fftTreeStep (256, 128, 1, a), 1); } },
        { "fftBitReverseComplex (48)", [] (T* a) { fftBitReverseComplex (48, a); } },
    };

    for (const auto& [name, call] : calls)
    {
        auto data = input;
        call (data.data());
        EXPECT_EQ (data, input) << name;
    }
}

TYPED_TEST (FftComplexTest, LengthsOutsideTheContractLeaveTheArrayUntouched)
{
    using T = TypeParam;

    // One point or none, and lengths that are not powers of two (the strategy table would
    // otherwise run kernels or stages past the end of the array).
    for (const int n : { -8, 0, 1, 2, 3, 5, 6, 7, 10, 12, 24, 48, 96, 100, 1000 })
    {
        for (const int direction : { 1, -1 })
        {
            // Guard values past the end catch writes beyond n.
            const auto input = randomSignal<T> (std::max (n, 0) + 64, 9);
            auto data = input;
            fftComplex (n, direction, data.data());
            EXPECT_EQ (data, input) << n << " values, direction " << direction;
        }
    }
}

TYPED_TEST (FftComplexTest, SseTwoPathGivesTheBitsOfThePortablePath)
{
    using T = TypeParam;
    // The lambdas fix T and give both functions one call shape, so the helper can run them over
    // the same lengths.
    const auto fast = [] (int n, int direction, T* a) { fftComplex (n, direction, a); };
    const auto portable = [] (int n, int direction, T* a) { toolkit_detail::fftComplexPortable (n, direction, a); };
    expectSameBitsOnBothPaths<T> (fast, portable, 4, 32768);
}

TYPED_TEST (FftComplexTest, EveryInstructionPathGivesTheSameBitsUpTo65536Points)
{
    using T = TypeParam;
    // Lengths count values and not points, so 131072 stands for the 65536 points in the test's
    // name.
    expectSameBitsOnEveryPath<T> (toolkit_detail::fftComplexWith, 4, 131072);
}
