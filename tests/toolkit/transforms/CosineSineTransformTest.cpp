/*
 * Compares the in-place cosine and sine transforms of types II and III with FFTW in long double,
 * for float and double elements. apply turns a Kind into the function and direction to call, and
 * expected reshapes FFTW's result to the same scaling and order of terms. Further tests use the
 * inverse relation of the two types, short inputs with known results, and lengths that must be
 * ignored.
 */
#include "toolkit/transforms/CosineSineTransforms.h"
#include "tests/toolkit/transforms/TransformReference.h"

#include <gtest/gtest.h>

using namespace transform_test;

namespace
{
    template <typename T>
    long double trigBound (int n)
    {
        return sizeof (T) == sizeof (float) ? 6.0e-7L : (n <= 4096 ? 1.0e-15L : 1.5e-15L);
    }

    template <typename T>
    class CosineSineTest : public ::testing::Test
    {
    };

    using ElementTypes = ::testing::Types<float, double>;
    TYPED_TEST_SUITE (CosineSineTest, ElementTypes);

    enum class Kind
    {
        cosineII,
        cosineIII,
        sineII,
        sineIII
    };

    /** What dctTransform / dstTransform must leave, from FFTW's unnormalised r2r kinds. */
    template <typename T>
    std::vector<long double> expected (Kind kind, const std::vector<T>& a)
    {
        const int n = (int) a.size();
        std::vector<long double> out ((size_t) n);

        switch (kind)
        {
            case Kind::cosineII:
            {
                const auto y = referenceRealTransform (a, FFTW_REDFT10); // 2·sum a(j)·cos(pi(j + 1/2)k/n)
                for (int k = 0; k < n; ++k)
                    out[(size_t) k] = y[(size_t) k] / 2;
                break;
            }
            case Kind::cosineIII:
            {
                std::vector<long double> x (a.begin(), a.end());
                // The transform gives a(0) full weight, while FFTW's sum is a(0) + 2 * (the rest).
                // Doubling a(0) first makes the halving below right for the whole sum.
                x[0] *= 2; // REDFT01 weighs x(0) once
                const auto y = referenceRealTransform (x, FFTW_REDFT01);
                for (int k = 0; k < n; ++k)
                    out[(size_t) k] = y[(size_t) k] / 2;
                break;
            }
            case Kind::sineII:
            {
                const auto y = referenceRealTransform (a, FFTW_RODFT10); // y(k - 1) = 2·S(k)
                for (int k = 1; k < n; ++k)
                    out[(size_t) k] = y[(size_t) (k - 1)] / 2;
                // The sine terms run from 1 to n, and the last one is kept in place 0, which S(0)
                // = 0 would otherwise waste. For n = 2 and input 3, 1: S(1) = 2.828 and S(2) = 2,
                // stored as 2, 2.828.
                out[0] = y[(size_t) (n - 1)] / 2;
                break;
            }
            case Kind::sineIII:
            {
                std::vector<long double> x ((size_t) n); // x(j - 1) = A(j)
                for (int j = 1; j < n; ++j)
                    x[(size_t) (j - 1)] = a[(size_t) j];
                x[(size_t) (n - 1)] = 2 * (long double) a[0]; // RODFT01 weighs A(n) once
                const auto y = referenceRealTransform (x, FFTW_RODFT01);
                for (int k = 0; k < n; ++k)
                    out[(size_t) k] = y[(size_t) k] / 2;
                break;
            }
        }

        return out;
    }

    template <typename T>
    void apply (Kind kind, int n, T* a)
    {
        const bool sine = kind == Kind::sineII || kind == Kind::sineIII;
        const int direction = (kind == Kind::cosineII || kind == Kind::sineII) ? -1 : 1;
        sine ? dstTransform (n, direction, a) : dctTransform (n, direction, a);
    }
}

TYPED_TEST (CosineSineTest, MatchLongDoubleFftwAtEveryLength)
{
    using T = TypeParam;

    const std::pair<Kind, const char*> kinds[] = { { Kind::cosineII, "DCT-II" },
                                                   { Kind::cosineIII, "DCT-III" },
                                                   { Kind::sineII, "DST-II" },
                                                   { Kind::sineIII, "DST-III" } };

    for (const auto& [kind, name] : kinds)
    {
        for (const int n : powersOfTwo (2, 16384))
        {
            // Length and kind go into the seed, so the cases do not share one signal. The input is
            // kept because apply overwrites its array.
            const auto input = randomSignal<T> (n, 1000 + (std::uint64_t) n + (std::uint64_t) kind);
            auto data = input;
            apply (kind, n, data.data());
            EXPECT_LE (relativeRealError (data, expected (kind, input)), trigBound<T> (n))
                << name << ", " << n << " values";
        }
    }
}

TYPED_TEST (CosineSineTest, TypeThreeUndoesTypeTwo)
{
    using T = TypeParam;

    for (const bool sine : { false, true })
    {
        for (const int n : powersOfTwo (2, 4096))
        {
            const auto input = randomSignal<T> (n, 17);
            auto data = input;
            sine ? dstTransform (n, -1, data.data()) : dctTransform (n, -1, data.data());
            // Type III gives term 0 full weight, but the inverse needs half of it; in the sine
            // case place 0 holds term n, for which the same is true. For n = 2, the input 3, 1
            // becomes 4, 1.414, then 2, 1.414, and type III returns 3, 1. In general the result is
            // n/2 times the input, hence the factor 2 / n below.
            data[0] *= T (0.5);
            sine ? dstTransform (n, 1, data.data()) : dctTransform (n, 1, data.data());

            long double largestError = 0;
            for (size_t i = 0; i < input.size(); ++i)
                largestError =
                    std::max (largestError, std::fabs ((long double) data[i] * 2 / n - (long double) input[i]));

            EXPECT_LE (largestError, 20 * trigBound<T> (n)) << (sine ? "sine, " : "cosine, ") << n << " values";
        }
    }
}

TYPED_TEST (CosineSineTest, ShortLengthsAndSpecialInputs)
{
    using T = TypeParam;
    const T c4 = T (0.70710678118654752440L);

    struct Case
    {
        const char* name;
        Kind kind;
        std::vector<T> input, expected;
    };

    // Worked by hand: 3 and 1 give the sum 4 and (3 - 1) * cos (pi/4) for the cosine. Sixteen
    // values of 0.5 add up to 8 in term 0 and cancel in the others.
    const Case cases[] = {
        { "DCT-II of 2", Kind::cosineII, { 3, 1 }, { 4, 2 * c4 } },
        { "DST-II of 2 (the term of index 2 first)", Kind::sineII, { 3, 1 }, { 2, 4 * c4 } },
        { "DCT-II of a constant",
          Kind::cosineII,
          std::vector<T> (16, T (0.5)),
          { 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 } },
        { "DCT-III of an impulse", Kind::cosineIII, { 1, 0, 0, 0, 0, 0, 0, 0 }, std::vector<T> (8, T (1)) },
    };

    for (const auto& c : cases)
    {
        auto data = c.input;
        apply (c.kind, (int) data.size(), data.data());
        for (size_t i = 0; i < data.size(); ++i)
            EXPECT_NEAR (data[i], c.expected[i], 8 * std::numeric_limits<T>::epsilon()) << c.name << ", place " << i;
    }
}

TEST (CosineSineFloat, ShortRotationUsesTheFloatProductsOfItsConstants)
{
    // For n = 4 the pair (1, 3) turns with c = cos(pi/4)·sin(pi/8) and s = cos(pi/4)·cos(pi/8),
    // which are 0.27059805f and 0.65328145f as float products.
    float cosine[] = { 0, 1, 0, 0 }, sine[] = { 0, 1, 0, 0 };
    // With 1 in place 1 and 0 in place 3, the outputs are the constants themselves, so they can be
    // compared exactly. The two passes differ in the sign of place 1.
    dctTwiddlePassShort (4, cosine);
    dstTwiddlePassShort (4, sine);
    EXPECT_EQ (cosine[1], 0.27059805f);
    EXPECT_EQ (cosine[3], 0.65328145f);
    EXPECT_EQ (sine[1], -0.27059805f);
    EXPECT_EQ (sine[3], 0.65328145f);
}

TYPED_TEST (CosineSineTest, LengthsOutsideTheContractLeaveTheArrayUntouched)
{
    using T = TypeParam;

    for (const int n : { -2, 0, 1, 3, 5, 6, 12, 40 })
    {
        for (const Kind kind : { Kind::cosineII, Kind::cosineIII, Kind::sineII, Kind::sineIII })
        {
            // The 32 extra values show writes beyond n, and std::max keeps the size valid for n =
            // -2.
            const auto input = randomSignal<T> (std::max (n, 0) + 32, 23);
            auto data = input;
            apply (kind, n, data.data());
            EXPECT_EQ (data, input) << n << " values";
        }

        const auto input = randomSignal<T> (std::max (n, 0) + 32, 29);
        auto data = input;
        dctTwiddlePass (n, data.data());
        dstTwiddlePass (n, data.data());
        EXPECT_EQ (data, input) << n << " values, rotation passes";
    }
}
