/*
 * Checks the forward and inverse front ends and two small array helpers, for the most part in both
 * float and double. A table of transform pairs drives the tests that treat all pairs alike: the
 * round trip and the rejected lengths. Other tests fix the sign, scale and layout of particular
 * transforms, using long double FFTW references or values derived by hand. The transforms work in
 * place, so a test that compares with the input transforms a copy of it.
 */
#include "toolkit/transforms/TransformFrontEnds.h"
#include "tests/toolkit/transforms/TransformReference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>

using namespace transform_test;

namespace
{
    template <typename T>
    class FrontEndTest : public ::testing::Test
    {
    };

    using ElementTypes = ::testing::Types<float, double>;
    TYPED_TEST_SUITE (FrontEndTest, ElementTypes);

    // One row of the table the shared tests loop over. It holds what a test must know to size the
    // array and choose lengths for a pair without knowing which transform it is.
    template <typename T>
    struct Pair
    {
        const char* name;
        std::function<void (T*, int)> forward, inverse;
        // Where the round-trip test starts; it doubles n from here up to 4096.
        int smallest;
        int extraValues; // values beyond n the transform owns (n + 1 for the type-I pair)
        bool complex;    // n counts points of two values
    };

    // The lambdas give all front ends one signature and bind them to the element type T.
    template <typename T>
    std::vector<Pair<T>> pairs()
    {
        return {
            { "complex",
              [] (T* a, int n) { fftComplexForward (a, n); },
              [] (T* a, int n) { fftComplexInverse (a, n); },
              2,
              0,
              true },
            { "real",
              [] (T* a, int n) { fftRealForward (a, n); },
              [] (T* a, int n) { fftRealInverse (a, n); },
              4,
              0,
              false },
            { "cosine", [] (T* a, int n) { dctForward (a, n); }, [] (T* a, int n) { dctInverse (a, n); }, 4, 0, false },
            { "sine", [] (T* a, int n) { dstForward (a, n); }, [] (T* a, int n) { dstInverse (a, n); }, 4, 0, false },
            { "type-I cosine",
              [] (T* a, int n) { dctType1Forward (a, n); },
              [] (T* a, int n) { dctType1Inverse (a, n); },
              4,
              1,
              false },
        };
    }

    // Limit on the absolute error of a round trip, the same for all lengths. Inputs lie in [-1,
    // 1), so it is close to a relative limit for the largest values.
    template <typename T>
    long double roundTripBound()
    {
        return sizeof (T) == sizeof (float) ? 2.0e-6L : 4.0e-15L;
    }
}

TYPED_TEST (FrontEndTest, EveryInverseUndoesItsForward)
{
    using T = TypeParam;

    for (const auto& pair : pairs<T>())
    {
        for (const int n : powersOfTwo (pair.smallest, 4096))
        {
            // Array length in single values. For n = 8 this is 16 for the complex pair, 9 for the
            // type-I cosine and 8 for the others.
            const int values = (pair.complex ? 2 * n : n) + pair.extraValues;
            const auto input = randomSignal<T> (values, 61 + (std::uint64_t) n);
            auto data = input;
            pair.forward (data.data(), n);
            // No scaling follows, so the inverse has to carry the whole normalization itself,
            // unlike fftReal, which leaves a factor of n/2.
            pair.inverse (data.data(), n);

            long double largestError = 0;
            for (size_t i = 0; i < input.size(); ++i)
                largestError = std::max (largestError, std::fabs ((long double) data[i] - (long double) input[i]));

            EXPECT_LE (largestError, roundTripBound<T>()) << pair.name << ", n = " << n;
        }
    }
}

TYPED_TEST (FrontEndTest, ForwardTransformsUseTheNegativeExponentAndPlainLayouts)
{
    using T = TypeParam;
    const long double bound = sizeof (T) == sizeof (float) ? 6.0e-7L : 1.2e-15L;

    for (const int n : { 8, 256, 4096 })
    {
        auto complexInput = randomSignal<T> (2 * n, 1);
        auto complex = complexInput;
        fftComplexForward (complex.data(), n);
        EXPECT_LE (relativeComplexError (complex, referenceComplexDft (complexInput, -1)), bound) << n;

        // Real: a[0] = X(0), a[1] = X(n/2), then Re and Im of X(k) with e^{-2 pi i jk/n}.
        const auto realInput = randomSignal<T> (n, 2);
        auto real = realInput;
        fftRealForward (real.data(), n);
        const auto half = referenceRealDft (realInput);
        std::vector<long double> packed ((size_t) n);
        packed[0] = half[0].real();
        packed[1] = half[(size_t) (n / 2)].real();
        for (int k = 1; k < n / 2; ++k)
        {
            packed[(size_t) (2 * k)] = half[(size_t) k].real();
            // The imaginary part is taken as FFTW gives it, because fftRealForward shares r2c's
            // negative exponent. The same layout from fftReal holds the opposite sign here.
            packed[(size_t) (2 * k + 1)] = half[(size_t) k].imag();
        }
        EXPECT_LE (relativeRealError (real, packed), bound) << n;

        // Sine: S(k) for k = 1 .. n at a[k - 1], straight from RODFT10 / 2.
        const auto sineInput = randomSignal<T> (n, 3);
        auto sine = sineInput;
        dstForward (sine.data(), n);
        auto sineWant = referenceRealTransform (sineInput, FFTW_RODFT10);
        // RODFT10 carries a factor of 2 in front of its sum, while dstForward returns the plain
        // sum.
        for (auto& v : sineWant)
            v /= 2;
        EXPECT_LE (relativeRealError (sine, sineWant), bound) << n;

        // Type-I cosine: exactly FFTW's REDFT00.
        const auto type1Input = randomSignal<T> (n + 1, 4);
        auto type1 = type1Input;
        dctType1Forward (type1.data(), n);
        // This transform is allowed twice the error of the others.
        EXPECT_LE (relativeRealError (type1, referenceRealTransform (type1Input, FFTW_REDFT00)), 2 * bound) << n;
    }
}

TYPED_TEST (FrontEndTest, SmallCasesFromTheirDefinitions)
{
    using T = TypeParam;
    const long double pi = 3.141592653589793238462643383279502884L;
    const T c4 = T (0.70710678118654752440L);

    std::vector<T> sine { 3, 1 };
    dstForward (sine.data(), 2);
    // By the definition, S(1) = 3·sin(pi/4) + 1·sin(3·pi/4) = 4·c4, and S(2) = 3·sin(pi/2) +
    // sin(3·pi/2) = 3 - 1 = 2.
    EXPECT_NEAR (sine[0], 4 * c4, 4 * std::numeric_limits<T>::epsilon());
    EXPECT_EQ (sine[1], T (2));

    const int n = 32, k0 = 5;
    std::vector<T> tone ((size_t) n);
    for (int j = 0; j < n; ++j)
        tone[(size_t) j] = (T) std::sin (2 * pi * j * k0 / n);
    fftRealForward (tone.data(), n);
    // A sine at bin 5 has the spectrum -i·n/2 there under the negative exponent, so place 11 holds
    // -16. A positive exponent would give +16, which makes this a check of the sign.
    EXPECT_NEAR (tone[(size_t) (2 * k0 + 1)], T (-n / 2), 64 * std::numeric_limits<T>::epsilon());

    const int j0 = 3;
    // Two impulses expose the weights of the type-I sum. An inner value counts twice, so a 1 at j0
    // = 3 gives 2·cos(3·pi·k/32), starting at 2 for k = 0. The first value counts once, so a 1
    // there gives 1 at each k.
    std::vector<T> impulse ((size_t) n + 1, T (0)), first ((size_t) n + 1, T (0));
    impulse[(size_t) j0] = 1;
    first[0] = 1;
    dctType1Forward (impulse.data(), n);
    dctType1Forward (first.data(), n);
    for (int k = 0; k <= n; ++k)
    {
        EXPECT_NEAR (impulse[(size_t) k], (T) (2 * std::cos (pi * j0 * k / n)), 16 * std::numeric_limits<T>::epsilon())
            << k;
        EXPECT_NEAR (first[(size_t) k], T (1), 16 * std::numeric_limits<T>::epsilon()) << k;
    }
}

TYPED_TEST (FrontEndTest, LengthsOutsideTheContractLeaveTheArrayUntouched)
{
    using T = TypeParam;

    for (const auto& pair : pairs<T>())
    {
        for (const int n : { -4, 0, 3, 6, 12, 100 })
        {
            // Two values per point leave room for the complex pair, and the 40 more keep the array
            // non-empty for n of zero or below and catch writes past the end.
            const auto input = randomSignal<T> (2 * std::max (n, 0) + 40, 8);
            auto data = input;
            pair.forward (data.data(), n);
            pair.inverse (data.data(), n);
            EXPECT_EQ (data, input) << pair.name << ", n = " << n;
        }
    }

    // The real, cosine and sine pairs need two values; one value is left alone as well.
    const auto input = randomSignal<T> (8, 9);
    auto data = input;
    fftRealForward (data.data(), 1);
    fftRealInverse (data.data(), 1);
    dctForward (data.data(), 1);
    dctInverse (data.data(), 1);
    dstForward (data.data(), 1);
    dstInverse (data.data(), 1);
    EXPECT_EQ (data, input);
}

TEST (FrontEndUtilities, ScaleAndConjugate)
{
    // Three complex points whose imaginary parts include both +0 and -0, so that a change of sign
    // shows even on zero.
    float values[] = { 1.0f, 0.0f, -2.0f, 3.0f, 0.5f, -0.0f };
    const std::vector<float> original (values, values + 6);

    // A count of zero, or a negative one for the conjugate, must change nothing.
    vectorScale (values, 4.0f, 0);
    complexConjugate (values, 0);
    complexConjugate (values, -3);
    EXPECT_EQ (std::vector<float> (values, values + 6), original);

    complexConjugate (values, 3);
    EXPECT_EQ (std::vector<float> (values, values + 6), (std::vector<float> { 1.0f, -0.0f, -2.0f, -3.0f, 0.5f, 0.0f }));
    // EXPECT_EQ treats -0 and +0 as equal, so the sign of the zeros needs its own check.
    EXPECT_TRUE (std::signbit (values[1])) << "negation flips the sign of zero";
    EXPECT_FALSE (std::signbit (values[5]));

    // The count is in single values here, while complexConjugate counts points: 5 covers places 0
    // to 4, and 0.5 at place 4 becomes 1.
    vectorScale (values, 2.0f, 5);
    EXPECT_EQ (std::vector<float> (values, values + 6), (std::vector<float> { 2.0f, -0.0f, -4.0f, -6.0f, 1.0f, 0.0f }));
}

TYPED_TEST (FrontEndTest, ComplexInverseOfOnePointScalesByOne)
{
    using T = TypeParam;
    // One point takes two values; the 99 behind it shows whether anything past the point is
    // written. The scale 1/n is 1 here, so the comparison can be exact.
    T point[] = { 3, -4, 99 };
    fftComplexInverse (point, 1);
    EXPECT_EQ (point[0], T (3));
    EXPECT_EQ (point[1], T (-4));
    EXPECT_EQ (point[2], T (99));
}
