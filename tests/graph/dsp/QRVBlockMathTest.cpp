/*
 * Checks the block functions for decibel levels and powers of ten against references computed one
 * value at a time, and against themselves. compare() runs a block function over a whole vector and
 * reports the worst error in ulps and how many values differ, and the accuracy tests put a limit
 * on both. The other tests demand exact equality, across block lengths and between the default and
 * portable instructions. The random generators have fixed seeds, so each run sees the same values.
 */
#include <gtest/gtest.h>

#include "graph/dsp/QRVBlockMath.h"

#include "tests/graph/dsp/DspTestHelpers.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    /** Distance in units in the last place between two finite floats of the same sign. */
    std::int64_t ulpsBetween (float a, float b)
    {
        // Neighbouring floats of one sign have neighbouring bit patterns, so the difference of the
        // patterns counts the steps between them. The subtraction is done in 64 bits so that it
        // can't overflow.
        std::int32_t ia, ib;
        std::memcpy (&ia, &a, sizeof (ia));
        std::memcpy (&ib, &b, sizeof (ib));
        return std::abs ((std::int64_t) ia - (std::int64_t) ib);
    }

    /** The level from the library's log10f, which itself is up to 2 ulps off the true value. */
    float libraryLevel (float v)
    {
        // Zero, negative zero and negative values take the floor directly and never reach the
        // logarithm.
        return v > 0.0f ? std::max (20.0f * std::log10 (v), -200.0f) : -200.0f;
    }

    /** The level from the correctly rounded logarithm. */
    float roundedLevel (float v)
    {
        // Only the logarithm is computed in double; it is rounded to float before the
        // multiplication, which then rounds once more.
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
        // Reset on each call, so a test can pass the same variable again.
        differing = 0;

        for (size_t i = 0; i < values.size(); ++i)
        {
            const auto expected = reference (values[i]);

            // Equal values are skipped first, so 0 and -0 count as the same and never reach
            // ulpsBetween(), which would put them far apart.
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
    std::vector<float> values { 0.0f, -0.0f, 1.0e-45f, 1.0e-38f, 1.0e-10f, 1.0000001e-10f, 1.0f, 2.0f, 0.5f,
                                1.4142135f, 1.4142137f, std::numeric_limits<float>::max() };
    juce::Random random (11);

    // Spans 1e-11 to just under 100, so some values fall below 1e-10, where the level reaches -200
    // dB.
    for (int i = 0; i < 200001; ++i)
        values.push_back (std::pow (10.0f, -11.0f + 13.0f * random.nextFloat()));

    int differing = 0;
    EXPECT_LE (compare (values, QRVBlockMath::levelsInDecibels, roundedLevel, differing), 1);
    // With 200013 values the limit is 200, so fewer than one in a thousand may differ. This has to
    // follow the compare() call that fills in the count.
    EXPECT_LT (differing, (int) values.size() / 1000);

    EXPECT_LE (compare (values, QRVBlockMath::levelsInDecibels, libraryLevel, differing), 2);
    EXPECT_LT (differing, (int) values.size() / 20);
}

TEST (QRVBlockMath, PowersAgreeWithTheLibraryPowerWithinOneUlp)
{
    // The outer values, -37 and 30, still give results within the normal float range.
    std::vector<float> values { 0.0f, -0.0f, 1.0f, -1.0f, 0.05f, -0.05f, 2.0f, -10.0f, 30.0f, -37.0f };
    juce::Random random (12);

    for (int i = 0; i < 200001; ++i)
        values.push_back (-20.0f + 28.0f * random.nextFloat());

    int differing = 0;
    // The lambda picks the float overload; std::pow is an overloaded name and can't be passed as
    // it is.
    const auto worst = compare (values, QRVBlockMath::powersOfTen, [] (float y) { return std::pow (10.0f, y); }, differing);

    EXPECT_LE (worst, 1);
    EXPECT_LT (differing, (int) values.size() / 1000);
}

// Runs each length from 0 to 13 over the same values, so a value must come out the same whether it
// falls in the main part of a block or in its tail.
TEST (QRVBlockMath, EveryBlockLengthGivesTheSameValues)
{
    std::vector<float> values;

    for (int i = 0; i < 13; ++i)
        values.push_back (0.01f + 0.37f * (float) i);

    std::vector<float> whole (values.size());
    QRVBlockMath::levelsInDecibels (values.data(), whole.data(), (int) values.size());

    for (int length = 0; length <= (int) values.size(); ++length)
    {
        // The 123 marks untouched elements. The inputs end at 4.45, about 13 dB, so no real level
        // can be mistaken for it, and a write past the given length shows.
        std::vector<float> part (values.size(), 123.0f);
        QRVBlockMath::levelsInDecibels (values.data(), part.data(), length);

        for (int i = 0; i < (int) values.size(); ++i)
            ASSERT_EQ (part[(size_t) i], i < length ? whole[(size_t) i] : 123.0f) << length << " " << i;
    }
}

TEST (QRVBlockMath, PortableInstructionsGiveTheSameBits)
{
    juce::Random random (13);
    std::vector<float> magnitudes, exponents;

    for (int i = 0; i < 100003; ++i)
    {
        magnitudes.push_back (std::pow (10.0f, -12.0f + 14.0f * random.nextFloat()));
        exponents.push_back (-20.0f + 28.0f * random.nextFloat());
    }

    // The edge cases: zero has no logarithm, and ten to the 1000 is far beyond the float range.
    // Both runs must still agree on them.
    magnitudes.push_back (0.0f);
    exponents.push_back (1000.0f);

    const auto n = (int) magnitudes.size();
    std::vector<float> levels ((size_t) n), powers ((size_t) n), portableLevels ((size_t) n), portablePowers ((size_t) n);

    QRVBlockMath::levelsInDecibels (magnitudes.data(), levels.data(), n);
    QRVBlockMath::powersOfTen (exponents.data(), powers.data(), n);

    {
        // In force until the closing brace, so the results above come from the default
        // instructions and these from the portable ones.
        const DspTestHelpers::ScopedPortableInstructions portable;
        QRVBlockMath::levelsInDecibels (magnitudes.data(), portableLevels.data(), n);
        QRVBlockMath::powersOfTen (exponents.data(), portablePowers.data(), n);
    }

    // Compares element by element with no tolerance; a NaN in either vector would fail too.
    EXPECT_EQ (levels, portableLevels);
    EXPECT_EQ (powers, portablePowers);
}
