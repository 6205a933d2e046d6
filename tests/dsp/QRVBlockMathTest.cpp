#include <gtest/gtest.h>

#include "dsp/QRVBlockMath.h"

#include "tests/dsp/DspTestHelpers.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace
{
    /** Distance in units in the last place between two finite floats of the same sign. */
    std::int64_t ulpsBetween (float a, float b)
    {
        std::int32_t ia, ib;
        std::memcpy (&ia, &a, sizeof (ia));
        std::memcpy (&ib, &b, sizeof (ib));
        return std::abs ((std::int64_t) ia - (std::int64_t) ib);
    }

    /** The level from the library's log10f, which itself is up to 2 ulps off the true value. */
    float libraryLevel (float v) { return v > 0.0f ? std::max (20.0f * std::log10 (v), -200.0f) : -200.0f; }

    /** The level from the correctly rounded logarithm. */
    float roundedLevel (float v)
    {
        return v > 0.0f ? std::max (20.0f * (float) std::log10 ((double) v), -200.0f) : -200.0f;
    }

    /** Compares a block function with its per-value reference over values; returns the largest
        difference in ulps and counts the values that differ at all. */
    template <typename Block, typename Reference>
    std::int64_t compare (const std::vector<float>& values, Block block, Reference reference, int& differing)
    {
        std::vector<float> results (values.size());
        block (values.data(), results.data(), (int) values.size());

        std::int64_t worst = 0;
        differing = 0;

        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto expected = reference (values[i]);

            if (results[i] != expected)
            {
                ++differing;
                worst = std::max (worst, ulpsBetween (results[i], expected));
            }
        }

        return worst;
    }
}

TEST (QRVBlockMath, LevelsAgreeWithTheRoundedLogarithm)
{
    // Log-spaced magnitudes over the whole range that reaches above the -200 dB floor, plus
    // random ones, plus the special cases; an odd count exercises the tail.
    std::vector<float> values { 0.0f, -0.0f, 1.0e-45f, 1.0e-38f,   1.0e-10f,   1.0000001e-10f,
                                1.0f, 2.0f,  0.5f,     1.4142135f, 1.4142137f, std::numeric_limits<float>::max() };
    juce::Random random (11);

    for (int i = 0; i < 200001; ++i)
        values.push_back (std::pow (10.0f, -11.0f + 13.0f * random.nextFloat()));

    int differing = 0;
    EXPECT_LE (compare (values, QRVBlockMath::levelsInDecibels, roundedLevel, differing), 1);
    EXPECT_LT (differing, (int) values.size() / 1000);

    EXPECT_LE (compare (values, QRVBlockMath::levelsInDecibels, libraryLevel, differing), 2);
    EXPECT_LT (differing, (int) values.size() / 20);
}

TEST (QRVBlockMath, PowersAgreeWithTheLibraryPowerWithinOneUlp)
{
    std::vector<float> values { 0.0f, -0.0f, 1.0f, -1.0f, 0.05f, -0.05f, 2.0f, -10.0f, 30.0f, -37.0f };
    juce::Random random (12);

    for (int i = 0; i < 200001; ++i)
        values.push_back (-20.0f + 28.0f * random.nextFloat());

    int differing = 0;
    const auto worst = compare (
        values,
        QRVBlockMath::powersOfTen,
        [] (float y) { return std::pow (10.0f, y); },
        differing);

    EXPECT_LE (worst, 1);
    EXPECT_LT (differing, (int) values.size() / 1000);
}

TEST (QRVBlockMath, EveryBlockLengthGivesTheSameValues)
{
    std::vector<float> values;

    for (int i = 0; i < 13; ++i)
        values.push_back (0.01f + 0.37f * (float) i);

    std::vector<float> whole (values.size());
    QRVBlockMath::levelsInDecibels (values.data(), whole.data(), (int) values.size());

    for (int length = 0; length <= (int) values.size(); ++length)
    {
        std::vector<float> part (values.size(), 123.0f);
        QRVBlockMath::levelsInDecibels (values.data(), part.data(), length);

        for (int i = 0; i < (int) values.size(); ++i)
            ASSERT_EQ (part[(size_t) i], i < length ? whole[(size_t) i] : 123.0f) << length << " " << i;
    }
}

namespace
{
    using BlockFunction = void (*) (const float*, float*, int) noexcept;

    /** Runs a level and a power function over random magnitudes and exponents (and a zero and a
        far too large exponent) with the best and with the portable instructions; the bits must
        agree. Returns the magnitudes and the levels found. */
    std::pair<std::vector<float>, std::vector<float>> expectPortableBits (BlockFunction levelsOf,
                                                                          BlockFunction powersOf)
    {
        juce::Random random (13);
        std::vector<float> magnitudes, exponents;

        for (int i = 0; i < 100003; ++i)
        {
            magnitudes.push_back (std::pow (10.0f, -12.0f + 14.0f * random.nextFloat()));
            exponents.push_back (-20.0f + 28.0f * random.nextFloat());
        }

        magnitudes.push_back (0.0f);
        exponents.push_back (1000.0f);

        const auto n = (int) magnitudes.size();
        std::vector<float> levels ((size_t) n), powers ((size_t) n), portableLevels ((size_t) n),
            portablePowers ((size_t) n);

        levelsOf (magnitudes.data(), levels.data(), n);
        powersOf (exponents.data(), powers.data(), n);

        {
            const DspTestHelpers::ScopedPortableInstructions portable;
            levelsOf (magnitudes.data(), portableLevels.data(), n);
            powersOf (exponents.data(), portablePowers.data(), n);
        }

        EXPECT_EQ (levels, portableLevels);
        EXPECT_EQ (powers, portablePowers);
        return { magnitudes, levels };
    }
}

TEST (QRVBlockMath, PortableInstructionsGiveTheSameBits)
{
    expectPortableBits (QRVBlockMath::levelsInDecibels, QRVBlockMath::powersOfTen);
}

namespace
{
    /** How far a float result lies from the exact value, in units in the last place of the float
        nearest to the exact value: at most 1 means it is one of the two floats around it. */
    double ulpError (float result, double exact)
    {
        const auto nearest = (float) exact;
        const auto ulp = (double) std::nextafter (std::abs (nearest), std::numeric_limits<float>::infinity())
                         - (double) std::abs (nearest);
        return std::abs ((double) result - exact) / ulp;
    }

    /** Runs a fast form over values and returns the largest error against the exact reference, and
        the share of results that are not the correctly rounded value. */
    template <typename Fast, typename Exact>
    double worstUlpError (const std::vector<float>& values, Fast fast, Exact exact, double& shareNotRounded)
    {
        std::vector<float> results (values.size());
        fast (values.data(), results.data(), (int) values.size());

        double worst = 0.0;
        size_t notRounded = 0;

        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto expected = exact (values[i]);
            worst = std::max (worst, ulpError (results[i], expected));
            if (results[i] != (float) expected)
                ++notRounded;
        }

        shareNotRounded = (double) notRounded / (double) values.size();
        return worst;
    }

    double exactLevel (float v) { return v > 0.0f ? std::max (20.0 * std::log10 ((double) v), -200.0) : -200.0; }
}

TEST (QRVBlockMath, FastLevelsAreWithinOneAndAHalfUlpsOfTheExactLevel)
{
    DspTestHelpers::withEveryInstructionSet ([] {
        // The whole float range: zero, subnormals, the -200 dB floor at 1e-10 and around it, every
        // float just above and below 1 (where the level is tiny and only the logarithm's own error
        // counts), the sqrt(2) seam of the mantissa reduction, and random magnitudes over all binades.
        std::vector<float> values {
            0.0f,     -0.0f,          1.0e-45f,        1.0e-38f,    1.0e-30f,
            1.0e-10f, 1.0000001e-10f, 0.99999994e-10f, 1.0f,        2.0f,
            0.5f,     1.4142135f,     1.4142137f,      0.70710677f, std::numeric_limits<float>::max()
        };

        for (float up = 1.0f, down = 1.0f; up < 1.0001f;)
        {
            up = std::nextafter (up, 2.0f);
            down = std::nextafter (down, 0.0f);
            values.push_back (up);
            values.push_back (down);
        }

        for (float v = 1.4140f; v < 1.4144f; v = std::nextafter (v, 2.0f))
            values.push_back (v);

        juce::Random random (31);

        for (int i = 0; i < 500001; ++i)
            values.push_back (std::pow (10.0f, -11.0f + 49.0f * random.nextFloat()));

        for (int i = 0; i < 200000; ++i)
            values.push_back (0.5f + 1.5f * random.nextFloat());

        double shareNotRounded = 0.0;
        EXPECT_LE (worstUlpError (values, QRVBlockMath::fastLevelsInDecibels, exactLevel, shareNotRounded), 1.5);
        RecordProperty ("levels_not_correctly_rounded_percent",
                        juce::String (shareNotRounded * 100.0, 3).toStdString());
    });
}

TEST (QRVBlockMath, FastPowersAreWithinOneAndAHalfUlpsOfTheExactPower)
{
    DspTestHelpers::withEveryInstructionSet ([] {
        // The exponents the band compressors and gains use (-20 .. 8), and beyond down to
        // subnormal results and up to the largest float; exactly 0 must give exactly 1.
        std::vector<float> values {
            0.0f, -0.0f, 1.0f, -1.0f, 0.05f, -0.05f, 2.0f, -10.0f, 30.0f, -37.0f, 38.5f, -44.0f
        };
        juce::Random random (32);

        for (int i = 0; i < 500001; ++i)
            values.push_back (-20.0f + 28.0f * random.nextFloat());

        for (int i = 0; i < 200000; ++i)
            values.push_back (-45.0f + 83.5f * random.nextFloat());

        for (float y = -0.001f; y < 0.001f; y += 1.0e-7f)
            values.push_back (y);

        double shareNotRounded = 0.0;
        const auto exact = [] (float y) { return std::pow (10.0, (double) y); };
        EXPECT_LE (worstUlpError (values, QRVBlockMath::fastPowersOfTen, exact, shareNotRounded), 1.5);
        RecordProperty ("powers_not_correctly_rounded_percent",
                        juce::String (shareNotRounded * 100.0, 3).toStdString());

        // The limits: far below every float 0, above the largest infinity.
        const std::vector<float> ends { -60.0f, -46.0f, 39.0f, 60.0f };
        std::vector<float> results (ends.size());
        QRVBlockMath::fastPowersOfTen (ends.data(), results.data(), (int) ends.size());
        EXPECT_EQ (results[0], 0.0f);
        EXPECT_EQ (results[1], 0.0f);
        EXPECT_EQ (results[2], std::numeric_limits<float>::infinity());
        EXPECT_EQ (results[3], std::numeric_limits<float>::infinity());

        float one = 0.0f;
        const float zero = 0.0f;
        QRVBlockMath::fastPowersOfTen (&zero, &one, 1);
        EXPECT_EQ (one, 1.0f);
    });
}

TEST (QRVBlockMath, FastFormsGiveTheSameBitsWithPortableInstructionsAndAnyBlockLength)
{
    const auto [magnitudes, levels] =
        expectPortableBits (QRVBlockMath::fastLevelsInDecibels, QRVBlockMath::fastPowersOfTen);

    // Every length up to two groups of eight, starting anywhere: the tail gives the same values.
    for (int length = 0; length <= 17; ++length)
    {
        for (int start : { 0, 3 })
        {
            std::vector<float> part ((size_t) length + 1, 123.0f);
            QRVBlockMath::fastLevelsInDecibels (magnitudes.data() + start, part.data(), length);

            for (int i = 0; i < length; ++i)
                ASSERT_EQ (part[(size_t) i], levels[(size_t) (start + i)]) << length << " " << i;

            ASSERT_EQ (part[(size_t) length], 123.0f);
        }
    }
}
