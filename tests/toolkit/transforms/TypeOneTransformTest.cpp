/*
 * Runs the in-place cosine and sine transforms of type one, and the real bit reversal, in float
 * and in double. Random signals are compared with long double FFTW transforms, which the two
 * expected helpers rescale to the conventions used here. The other tests need no FFTW: they use
 * the transforms' self-inverse property, small results worked by hand, and lengths that must leave
 * the data alone. A cosine of length n works on n + 1 values, a sine on n.
 */
#include "toolkit/transforms/TypeOneTransforms.h"
#include "tests/toolkit/transforms/TransformReference.h"

#include <gtest/gtest.h>

#include <limits>

using namespace transform_test;

namespace
{
    // Largest relative error allowed: 1e-6 for float at every length, and for double 2e-15 up to n
    // = 4096, then 3e-15.
    template <typename T>
    long double typeOneBound (int n)
    {
        return sizeof (T) == sizeof (float) ? 1.0e-6L : (n <= 4096 ? 2.0e-15L : 3.0e-15L);
    }

    template <typename T>
    class TypeOneTest : public ::testing::Test
    {
    };

    using ElementTypes = ::testing::Types<float, double>;
    TYPED_TEST_SUITE (TypeOneTest, ElementTypes);

    /** C(k) = sum_{j=0..n} a(j)·cos(pi·jk/n): REDFT00 doubles the interior terms. */
    template <typename T>
    std::vector<long double> expectedCosine (const std::vector<T>& a)
    {
        std::vector<long double> x (a.begin(), a.end());
        // Both end terms keep full weight because REDFT00 counts them once. With n = 2 only x[1]
        // is halved.
        for (size_t j = 1; j + 1 < x.size(); ++j)
            x[j] /= 2;
        return referenceRealTransform (x, FFTW_REDFT00);
    }

    /** a[0] = 0 and S(k) = sum_{j=1..n-1} a(j)·sin(pi·jk/n) = RODFT00(a[1..n-1])(k - 1) / 2. */
    template <typename T>
    std::vector<long double> expectedSine (const std::vector<T>& a)
    {
        // Dropping a[0] leaves n - 1 values, so whatever the caller stored there cannot reach the
        // expected result.
        const std::vector<long double> interior (a.begin() + 1, a.end());
        const auto y = referenceRealTransform (interior, FFTW_RODFT00);
        std::vector<long double> out (a.size(), 0.0L);
        for (size_t k = 1; k < a.size(); ++k)
            out[k] = y[k - 1] / 2;
        return out;
    }
}

TYPED_TEST (TypeOneTest, MatchLongDoubleFftwAtEveryLength)
{
    using T = TypeParam;

    for (const int n : powersOfTwo (2, 16384))
    {
        const auto cosineInput = randomSignal<T> (n + 1, 40 + (std::uint64_t) n);
        // The transform overwrites its argument, so the input is kept for the reference.
        auto cosine = cosineInput;
        dctType1 (n, cosine.data());
        EXPECT_LE (relativeRealError (cosine, expectedCosine (cosineInput)), typeOneBound<T> (n))
            << "cosine, n = " << n;

        const auto sineInput = randomSignal<T> (n, 80 + (std::uint64_t) n);
        auto sine = sineInput;
        dstType1 (n, sine.data());
        EXPECT_LE (relativeRealError (sine, expectedSine (sineInput)), typeOneBound<T> (n)) << "sine, n = " << n;
        // The random input at index 0 is replaced by an exact zero, which the relative bound alone
        // would not prove.
        EXPECT_EQ (sine[0], T (0));
    }
}

TYPED_TEST (TypeOneTest, ApplyingTwiceGivesTheInputTimesHalfTheLength)
{
    using T = TypeParam;

    for (const int n : powersOfTwo (2, 4096))
    {
        const auto cosineInput = randomSignal<T> (n + 1, 3);
        auto cosine = cosineInput;
        for (int pass = 0; pass < 2; ++pass)
        {
            // Halving both ends before each pass makes the cosine sum its own inverse up to the
            // factor n / 2; without it the end terms would count double.
            cosine[0] *= T (0.5);
            cosine[(size_t) n] *= T (0.5);
            dctType1 (n, cosine.data());
        }

        auto sine = randomSignal<T> (n, 4);
        const auto sineInput = sine;
        dstType1 (n, sine.data());
        dstType1 (n, sine.data());

        long double cosineError = 0, sineError = 0;
        for (int j = 0; j <= n; ++j)
            cosineError =
                std::max (cosineError,
                          std::fabs ((long double) cosine[(size_t) j] * 2 / n - (long double) cosineInput[(size_t) j]));
        // Starts at 1 because output 0 is zero whatever the input held.
        for (int j = 1; j < n; ++j)
            sineError =
                std::max (sineError,
                          std::fabs ((long double) sine[(size_t) j] * 2 / n - (long double) sineInput[(size_t) j]));

        EXPECT_LE (cosineError, 20 * typeOneBound<T> (n)) << n;
        EXPECT_LE (sineError, 20 * typeOneBound<T> (n)) << n;
    }
}

TYPED_TEST (TypeOneTest, ShortLengthsAndImpulses)
{
    using T = TypeParam;

    // By hand for n = 2: 2 + 3 + 5 = 10, 2 - 5 = -3 and 2 - 3 + 5 = 4. The sine ignores the 9 and
    // keeps 7·sin(pi/2) = 7.
    std::vector<T> cosine { 2, 3, 5 }, sine { 9, 7 };
    dctType1 (2, cosine.data());
    dstType1 (2, sine.data());
    EXPECT_EQ (cosine, (std::vector<T> { 10, -3, 4 }));
    EXPECT_EQ (sine, (std::vector<T> { 0, 7 }));

    const int n = 16;
    std::vector<T> first ((size_t) n + 1, T (0)), last ((size_t) n + 1, T (0));
    // An impulse at index 0 gives cos(0) = 1 everywhere; one at index n gives cos(pi·k), which
    // alternates between 1 and -1.
    first[0] = 1;
    last[(size_t) n] = 1;
    dctType1 (n, first.data());
    dctType1 (n, last.data());

    for (int k = 0; k <= n; ++k)
    {
        EXPECT_NEAR (first[(size_t) k], T (1), 8 * std::numeric_limits<T>::epsilon());
        EXPECT_NEAR (last[(size_t) k], (k & 1) ? T (-1) : T (1), 8 * std::numeric_limits<T>::epsilon());
    }
}

TYPED_TEST (TypeOneTest, RealBitReversalAndUntouchedLengths)
{
    using T = TypeParam;

    std::vector<T> values (16);
    // Each value equals its index, so after the call a slot shows where its value came from: slot
    // 1 (0001) holds 8 (1000).
    for (int k = 0; k < 16; ++k)
        values[(size_t) k] = T (k);

    fftBitReverseReal (16, values.data());
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ (values[(size_t) k], T (bitReversed (k, 4)));

    for (const int n : { -2, 0, 1, 3, 6, 24 })
    {
        // The 32 extra values give even n = -2 a real buffer in which a stray write would show.
        const auto input = randomSignal<T> (std::max (n, 0) + 32, 5);
        auto a = input, b = input, c = input;
        dctType1 (n, a.data());
        dstType1 (n, b.data());
        fftBitReverseReal (n, c.data());
        EXPECT_EQ (a, input) << n;
        EXPECT_EQ (b, input) << n;
        EXPECT_EQ (c, input) << n;
    }
}
