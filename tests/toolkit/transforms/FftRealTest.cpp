/*
 * Checks the in-place real transform fftReal, for float and double, in three ways: against FFTW
 * run in long double, against results known in closed form, and bit for bit between its own
 * instruction paths. Direction 1 turns n real values into a packed positive-exponent spectrum, and
 * direction -1 turns such a spectrum into n values scaled by n/2. Because the transform overwrites
 * its array, tests that need the input afterwards keep it and transform a copy.
 */
#include "toolkit/transforms/FftReal.h"
#include "tests/toolkit/transforms/TransformReference.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace transform_test;

namespace
{
    // Largest error accepted, relative to the biggest reference value. Float has one limit for all
    // lengths, while double gets a looser one above 4096, so n = 8192 is allowed 1.2e-15.
    template <typename T>
    long double realBound (int n)
    {
        return sizeof (T) == sizeof (float) ? 5.0e-7L : (n <= 4096 ? 8.0e-16L : 1.2e-15L);
    }

    template <typename T>
    class FftRealTest : public ::testing::Test
    {
    };

    using ElementTypes = ::testing::Types<float, double>;
    TYPED_TEST_SUITE (FftRealTest, ElementTypes);

    /** The packed positive-exponent spectrum FFTW's r2c output implies. */
    std::vector<long double> packedSpectrum (const std::vector<LongComplex>& halfSpectrum, int n)
    {
        std::vector<long double> packed ((size_t) n);
        packed[0] = halfSpectrum[0].real();
        // X(0) and X(n/2) of a real signal have no imaginary part, so the two share the first two
        // places and the spectrum fits in n values. For n = 2 these are the whole result and the
        // loop below does not run.
        packed[1] = halfSpectrum[(size_t) (n / 2)].real();
        for (int k = 1; k < n / 2; ++k)
        {
            packed[(size_t) (2 * k)] = halfSpectrum[(size_t) k].real();
            // FFTW's r2c uses the negative exponent. For real input, flipping the exponent's sign
            // conjugates X(k), hence the minus.
            packed[(size_t) (2 * k + 1)] = -halfSpectrum[(size_t) k].imag();
        }
        return packed;
    }

    /** y(j) = (a0 + a1·(-1)^j)/2 + sum_k (a[2k]·cos + a[2k+1]·sin), through FFTW's c2r. */
    template <typename T>
    std::vector<long double> referenceBackward (const std::vector<T>& packed)
    {
        const int n = (int) packed.size();
        std::vector<LongComplex> half ((size_t) (n / 2 + 1));
        // c2r counts the two end bins once and each inner bin twice, once for its conjugate
        // mirror. Halving all of them leaves weight 1/2 on a0 and a1 and weight 1 on the cosine
        // and sine terms. The packed pair {3, 5} gives (3 + 5)/2 = 4 and (3 - 5)/2 = -1.
        half[0] = (long double) packed[0] / 2;
        half[(size_t) (n / 2)] = (long double) packed[1] / 2;
        for (int k = 1; k < n / 2; ++k)
            half[(size_t) k] =
                LongComplex ((long double) packed[(size_t) (2 * k)], -(long double) packed[(size_t) (2 * k + 1)])
                / 2.0L;

        std::vector<long double> out ((size_t) n);
        // The c2r plan may overwrite its input, which is harmless here because half is a local
        // copy.
        auto* plan =
            fftwl_plan_dft_c2r_1d (n, reinterpret_cast<fftwl_complex*> (half.data()), out.data(), FFTW_ESTIMATE);
        fftwl_execute (plan);
        fftwl_destroy_plan (plan);
        return out;
    }
}

TYPED_TEST (FftRealTest, ForwardMatchesLongDoubleFftwAtEveryLength)
{
    using T = TypeParam;

    for (const int n : powersOfTwo (2, 16384))
    {
        const auto input = randomSignal<T> (n, 300 + (std::uint64_t) n);
        auto data = input;
        fftReal (n, 1, data.data());
        EXPECT_LE (relativeRealError (data, packedSpectrum (referenceRealDft (input), n)), realBound<T> (n))
            << n << " values";
    }
}

TYPED_TEST (FftRealTest, BackwardMatchesLongDoubleFftwAtEveryLength)
{
    using T = TypeParam;

    for (const int n : powersOfTwo (2, 16384))
    {
        const auto input = randomSignal<T> (n, 500 + (std::uint64_t) n);
        auto data = input;
        fftReal (n, -1, data.data());
        EXPECT_LE (relativeRealError (data, referenceBackward (input)), realBound<T> (n)) << n << " values";
    }
}

TYPED_TEST (FftRealTest, BackwardAfterForwardGivesTheInputTimesHalfTheLength)
{
    using T = TypeParam;

    for (const int n : powersOfTwo (2, 4096))
    {
        const auto input = randomSignal<T> (n, 7);
        auto data = input;
        fftReal (n, 1, data.data());
        fftReal (n, -1, data.data());

        long double largestError = 0;
        // The round trip returns the input times n/2, so 2/n undoes it: {3, 5} goes to {8, -2} and
        // back to {3, 5} with n/2 = 1. The error is absolute, which suits inputs within [-1, 1).
        for (size_t i = 0; i < input.size(); ++i)
            largestError = std::max (largestError, std::fabs ((long double) data[i] * 2 / n - (long double) input[i]));

        EXPECT_LE (largestError, 20 * realBound<T> (n)) << n << " values";
    }
}

TYPED_TEST (FftRealTest, ShortLengthsAndPureTones)
{
    using T = TypeParam;

    struct Case
    {
        int direction;
        std::vector<T> input, expected;
    };

    // Small integers, so the results are compared exactly. For {1, 2, 4, 8} the sum is 15, the
    // alternating sum is 1 - 2 + 4 - 8 = -5, the cosine part of bin 1 is 1 - 4 = -3 and its sine
    // part is 2 - 8 = -6.
    const Case cases[] = {
        { 1, { 3, 5 }, { 8, -2 } },
        { -1, { 3, 5 }, { 4, -1 } },
        { 1, { 1, 2, 4, 8 }, { 15, -5, -3, -6 } },
        { 1, { 2, 2, 2, 2, 2, 2, 2, 2 }, { 16, 0, 0, 0, 0, 0, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        auto data = c.input;
        fftReal ((int) data.size(), c.direction, data.data());
        EXPECT_EQ (data, c.expected) << data.size() << " values, direction " << c.direction;
    }

    const long double pi = 3.141592653589793238462643383279502884L;
    for (const int n : { 8, 64, 1024 })
    {
        // Puts the tone strictly between bin 0 and bin n/2, so it has a cosine and a sine place of
        // its own: bins 2, 9 and 129 for the three lengths.
        const int k0 = n / 8 + 1;
        std::vector<T> cosine ((size_t) n), sine ((size_t) n);
        for (int j = 0; j < n; ++j)
        {
            cosine[(size_t) j] = (T) std::cos (2 * pi * j * k0 / n);
            sine[(size_t) j] = (T) std::sin (2 * pi * j * k0 / n);
        }

        fftReal (n, 1, cosine.data());
        fftReal (n, 1, sine.data());

        // The peak is n/2, so an absolute tolerance has to grow with n. For float and n = 1024 it
        // is about 0.002 beside a peak of 512.
        const T tolerance = T (n) * (T) realBound<T> (n) * 4;
        for (int i = 0; i < n; ++i)
        {
            // All the energy lands in one place. With n = 8 and k0 = 2, the cosine gives 4 at
            // place 4 and the sine gives +4 at place 5, positive because of the positive exponent.
            EXPECT_NEAR (cosine[(size_t) i], i == 2 * k0 ? T (n / 2) : T (0), tolerance) << n << " values, place " << i;
            EXPECT_NEAR (sine[(size_t) i], i == 2 * k0 + 1 ? T (n / 2) : T (0), tolerance)
                << n << " values, place " << i;
        }
    }
}

TYPED_TEST (FftRealTest, LengthsOutsideTheContractLeaveTheArrayUntouched)
{
    using T = TypeParam;

    for (const int n : { -4, 0, 1, 3, 6, 12, 20, 100 })
    {
        for (const int direction : { 1, -1 })
        {
            // The 32 extra values keep the pointer valid for zero and negative n, and also reveal
            // writes just past the stated length.
            const auto input = randomSignal<T> (std::max (n, 0) + 32, 21);
            auto data = input;
            fftReal (n, direction, data.data());
            EXPECT_EQ (data, input) << n << " values, direction " << direction;
        }
    }
}

TYPED_TEST (FftRealTest, SseTwoPathGivesTheBitsOfThePortablePath)
{
    using T = TypeParam;
    // Captureless lambdas convert to the plain function pointers the helper takes. That works only
    // because T is given explicitly in the call, as it could not be deduced from a lambda.
    const auto fast = [] (int n, int direction, T* a) { fftReal (n, direction, a); };
    const auto portable = [] (int n, int direction, T* a) { toolkit_detail::fftRealPortable (n, direction, a); };
    expectSameBitsOnBothPaths<T> (fast, portable, 2, 32768);
}

TYPED_TEST (FftRealTest, EveryInstructionPathGivesTheSameBitsUpTo131072Values)
{
    using T = TypeParam;
    // Takes the path as an argument, so one run compares each path the processor supports with the
    // portable one. memcmp in the helper also tells -0 from 0, which EXPECT_EQ would not.
    expectSameBitsOnEveryPath<T> (toolkit_detail::fftRealWith, 2, 131072);
}
