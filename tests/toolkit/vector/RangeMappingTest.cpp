/*
 * Runs the in-place block functions for remapping, crossfading and interpolating on small arrays
 * and compares them with hand-worked numbers or with reference loops written here. The first array
 * passed is both an input and the output, so a call destroys the data it was given. Where a
 * reference loop repeats the same arithmetic in the same order, the comparison is exact; the long
 * trigonometric fades are held to a tolerance instead.
 */
#include "toolkit/vector/RangeMapping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

TEST (RangeMapping, RemapRangeMapsTheReferencePairs)
{
    std::vector<float> x { 0.5f, 0.0f, 1.0f, 2.0f, -1.0f, 0.25f };
    // The output pair comes before the input pair: 1 maps to 20 and 0 to 10, so x becomes 10 +
    // 10x. Values outside the input pair are extrapolated, not clamped: 2 gives 30 and -1 gives 0.
    vectorRemapRange (x.data(), static_cast<int> (x.size()), 20.0f, 10.0f, 1.0f, 0.0f);
    EXPECT_EQ ((std::vector<float> { 15.0f, 10.0f, 20.0f, 30.0f, 0.0f, 12.5f }), x);

    // A degenerate input span sends every finite value to the middle of the output pair.
    for (float inA : { 3.0f, 1e-39f })
    {
        std::vector<float> y { -1e6f, 0.0f, 3.0f, 7.5f, 1e6f };
        // The two spans are 3 − 3 = 0 and 1e-39 − 0, a subnormal float whose reciprocal overflows.
        // Both have to give (4 + 8) / 2 = 6.
        vectorRemapRange (y.data(), 5, 4.0f, 8.0f, inA, inA == 3.0f ? 3.0f : 0.0f);

        for (float value : y)
            EXPECT_EQ (6.0f, value) << inA;
    }

    std::vector<float> z { 1.0f, 2.0f };
    // A NaN bound does not count as a degenerate span; it has to show in the results.
    vectorRemapRange (z.data(), 2, 0.0f, 1.0f, std::numeric_limits<float>::quiet_NaN(), 0.0f);
    EXPECT_TRUE (std::isnan (z[0]) && std::isnan (z[1]));
}

TEST (RangeMapping, CrossfadesRunFromTheFirstBlockToTheSecond)
{
    std::vector<float> a2 { 1.0f, 2.0f }, b2 { 5.0f, 7.0f };
    vectorCrossfadeLinear (a2.data(), b2.data(), 2);
    EXPECT_EQ (1.0f, a2[0]);
    EXPECT_EQ (7.0f, a2[1]);

    std::vector<float> a3 { 0.0f, 2.0f, 0.0f }, b3 { 9.0f, 4.0f, 9.0f };
    vectorCrossfadeLinear (a3.data(), b3.data(), 3);
    EXPECT_EQ (0.0f, a3[0]);
    EXPECT_EQ (3.0f, a3[1]);
    EXPECT_EQ (9.0f, a3[2]);

    std::vector<float> one { 1.0f }, two { 3.0f };
    // One element leaves no ramp, since n − 1 is 0; both blocks then weigh half: (1 + 3) / 2 = 2.
    vectorCrossfadeLinear (one.data(), two.data(), 1);
    EXPECT_EQ (2.0f, one[0]);

    // The weight of each element is the running double sum of 1/(n − 1), rounded to float.
    const int n = 1001;
    std::vector<float> a (n, -1.0f), b (n, 3.0f), expected (n);
    double t = 0.0;

    for (int i = 0; i < n; ++i, t += 1.0 / (n - 1))
        expected[static_cast<size_t> (i)] = -1.0f + (3.0f - -1.0f) * static_cast<float> (t);

    vectorCrossfadeLinear (a.data(), b.data(), n);
    EXPECT_EQ (expected, a);
    EXPECT_NEAR (3.0f, a.back(), 1e-6f);

    std::vector<float> e3 { 1.0f, 1.0f, 1.0f }, f3 { 1.0f, 1.0f, 1.0f };
    vectorCrossfadeEqualPower (e3.data(), f3.data(), 3);
    EXPECT_FLOAT_EQ (1.0f, e3[0]);
    EXPECT_NEAR (0.70710677f + 0.70710677f, e3[1], 2e-7f);
    EXPECT_NEAR (1.0f, e3[2], 1e-7f);

    std::vector<float> single { 1.0f }, other { 1.0f };
    vectorCrossfadeEqualPower (single.data(), other.data(), 1);
    EXPECT_EQ (2.0f * 0.70710677f, single[0]);
}

TEST (RangeMapping, EqualPowerFadeKeepsUnitGainsOnTheCircle)
{
    // Fading a block of ones into a block of zeros gives cos θ, the other way round sin θ; their
    // squares must sum to 1 at every element of a long fade.
    const int n = 48000;
    std::vector<float> cosine (n, 1.0f), sine (n, 0.0f), zeros (n, 0.0f), ones (n, 1.0f);
    vectorCrossfadeEqualPower (cosine.data(), zeros.data(), n);
    vectorCrossfadeEqualPower (sine.data(), ones.data(), n);

    // Steps of 97 end at index 47918, so the last element is checked on its own after the loop.
    for (int i = 0; i < n; i += 97)
    {
        const double theta = (M_PI / 2.0) * i / (n - 1);
        ASSERT_NEAR (std::cos (theta), cosine[static_cast<size_t> (i)], 1e-6) << i;
        ASSERT_NEAR (std::sin (theta), sine[static_cast<size_t> (i)], 1e-6) << i;
    }

    EXPECT_NEAR (0.0f, cosine.back(), 1e-6f);
    EXPECT_NEAR (1.0f, sine.back(), 1e-6f);
}

TEST (RangeMapping, LerpFollowsAscendingOrderWhenRangesOverlap)
{
    std::mt19937 rng (5);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);
    std::vector<float> buffer (64), weights (64);

    for (auto& v : buffer)
        v = value (rng);

    for (auto& w : weights)
        w = value (rng);

    // b sits one element before a: each step reads the element the previous step wrote.
    for (int shift : { -1, 0, 1, 5 })
    {
        for (int n : { 1, 4, 7, 16, 31 })
        {
            auto actual = buffer, expected = buffer;
            const int aStart = 8, bStart = 8 + shift;
            vectorLerp (actual.data() + aStart, actual.data() + bStart, weights.data(), n);

            for (int i = 0; i < n; ++i)
            {
                // The reference reads b from the array it is writing. With shift -1, element 1
                // reads index 8, which element 0 has just overwritten; a block step that loaded
                // several inputs before storing would give other values.
                float& a = expected[static_cast<size_t> (aStart + i)];
                a = (expected[static_cast<size_t> (bStart + i)] - a) * weights[static_cast<size_t> (i)] + a;
            }

            // Comparing the bytes of the whole buffer also catches writes outside the n elements.
            ASSERT_EQ (0, std::memcmp (actual.data(), expected.data(), actual.size() * sizeof (float)))
                << "shift " << shift << ", n " << n;
        }
    }
}

TEST (RangeMapping, EmptyAndNegativeCountsTouchNothing)
{
    float a[] { 1.0f, 2.0f }, b[] { 3.0f, 4.0f }, t[] { 0.5f, 0.5f };

    for (int n : { 0, -1, -100 })
    {
        vectorRemapRange (a, n, 0.0f, 1.0f, 2.0f, 3.0f);
        vectorCrossfadeLinear (a, b, n);
        vectorLerp (a, b, t, n);
        vectorCrossfadeEqualPower (a, b, n);
    }

    EXPECT_EQ (1.0f, a[0]);
    EXPECT_EQ (2.0f, a[1]);
}
