/*
 * Checks a cyclic table reader with linear interpolation and a delay line that works on blocks.
 * The reader takes a table of 2^bits entries plus a copy of the first, and returns the position
 * from which the next block continues. It is compared with exact values and with a reference that
 * repeats its 32-bit phase arithmetic in double. The delay line keeps its history in a caller's
 * buffer and its place in a caller's position, and both must be passed on unchanged between
 * blocks. It is compared with small worked cases and with a queue.
 */
#include "toolkit/filters/TableReadAndDelay.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <deque>
#include <random>
#include <vector>

// The table has 2^2 = 4 entries, and the fifth repeats the first so that a read between 3 and 4
// needs no special case: position 3.5 gives (3 + 0) / 2 = 1.5. Eight steps of 0.5 end at 4, which
// wraps to 0. The last two slots keep −1, so nothing is written past n.
TEST (TableReadFixedPoint, InterpolatesCyclically)
{
    const float table[] { 0.0f, 1.0f, 2.0f, 3.0f, 0.0f };
    std::vector<float> out (10, -1.0f);
    EXPECT_EQ (0.0f, tableReadFixedPoint (out.data(), 8, table, 2, 0.0f, 0.5f));
    EXPECT_EQ ((std::vector<float> { 0, 0.5f, 1, 1.5f, 2, 2.5f, 3, 1.5f, -1, -1 }), out);

    // Increment 1 reproduces the entries; the returned position continues the next block.
    std::vector<float> entries (6);
    // Six steps from position 1 lead to 7, which is 3 modulo the four entries.
    const float next = tableReadFixedPoint (entries.data(), 6, table, 2, 1.0f, 1.0f);
    EXPECT_EQ ((std::vector<float> { 1, 2, 3, 0, 1, 2 }), entries);
    EXPECT_EQ (3.0f, next);

    float between;
    // Three quarters of the way from the last entry, 3, to the repeated first, 0: 3 − 3 · 0.75 =
    // 0.75.
    tableReadFixedPoint (&between, 1, table, 2, 3.75f, 1.0f);
    EXPECT_EQ (0.75f, between);

    // Backwards, and n = 0 returning the start rounded to the fixed-point grid.
    std::vector<float> backwards (3);
    // Three steps of −0.5 from 1 lead to −0.5, which wraps to 3.5.
    EXPECT_EQ (3.5f, tableReadFixedPoint (backwards.data(), 3, table, 2, 1.0f, -0.5f));
    EXPECT_EQ ((std::vector<float> { 1.0f, 0.5f, 0.0f }), backwards);
    EXPECT_EQ (1.25f, tableReadFixedPoint (nullptr, 0, table, 2, 1.25f, 1.0f));
    EXPECT_EQ (2.5f, tableReadFixedPoint (nullptr, 0, table, 2, 2.5f, 0.0f));
    // A table of 2^0 entries is refused: the start comes back as given and the null output is not
    // touched, although n is 4.
    EXPECT_EQ (7.0f, tableReadFixedPoint (nullptr, 4, table, 0, 7.0f, 1.0f));
}

TEST (TableReadFixedPoint, MatchesDoubleInterpolationForEveryTableSize)
{
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> value (-1.0f, 1.0f);

    // The sizes 8, 9 and 10 lie around the point where the phase has exactly the 23 fraction bits
    // that are kept: 32 − 9 = 23.
    for (int bits : { 1, 4, 8, 9, 10, 12, 16 })
    {
        const int size = 1 << bits;
        std::vector<float> table (static_cast<size_t> (size) + 1);

        for (int i = 0; i < size; ++i)
            table[static_cast<size_t> (i)] = value (rng);

        table[static_cast<size_t> (size)] = table[0];

        // Start and increment scale with the table, so the phases are the same fractions of a
        // cycle for all sizes. The 300 reads cover 300 · 0.173 / 64 ≈ 0.81 of a cycle from 0.37,
        // so each run passes the wrap once.
        const float start = 0.37f * static_cast<float> (size), increment = 0.173f * static_cast<float> (size) / 64.0f;
        std::vector<float> out (300);
        tableReadFixedPoint (out.data(), 300, table.data(), bits, start, increment);

        // The positions on the fixed-point grid: start and increment rounded to 2^(32 − bits)
        // steps per entry, the phase wrapping modulo 2^32.
        const float step = std::ldexp (1.0f, 32 - bits);
        const auto phase0 = static_cast<std::uint32_t> (static_cast<std::int64_t> (std::trunc (start * step + 0.5f)));
        const auto inc = static_cast<std::uint32_t> (static_cast<std::int64_t> (std::trunc (increment * step + 0.5f)));

        for (int i = 0; i < 300; ++i)
        {
            const std::uint32_t phase = phase0 + static_cast<std::uint32_t> (i) * inc;
            // A double holds the 32-bit phase exactly. The result lies in [0, size), so index + 1
            // reaches the repeated entry at most.
            const double position = std::ldexp (static_cast<double> (phase), bits - 32);
            const int index = static_cast<int> (position);
            const double frac = position - index;
            const double expected =
                table[static_cast<size_t> (index)]
                + (table[static_cast<size_t> (index) + 1] - table[static_cast<size_t> (index)]) * frac;
            // The fraction keeps 23 bits; the interpolation runs in float.
            ASSERT_NEAR (expected, out[static_cast<size_t> (i)], 1e-6) << bits << " " << i;
        }
    }
}

TEST (DelayLine, DelaysByTheLineLengthForAnyBlockSize)
{
    {
        std::vector<float> buffer (3, 0.0f), out (2);
        int position = 0;
        const std::vector<std::vector<float>> blocks { { 1, 2 }, { 3, 4 }, { 5, 6 } };
        const std::vector<std::vector<float>> expected { { 0, 0 }, { 0, 1 }, { 2, 3 } };
        // The position advances by the block length modulo the line: 0 + 2 = 2, 2 + 2 = 4 → 1, 1 +
        // 2 = 3 → 0.
        const int positions[] { 2, 1, 0 };

        for (size_t k = 0; k < blocks.size(); ++k)
        {
            delayLineProcess (out.data(), blocks[k].data(), 2, buffer.data(), &position, 3);
            EXPECT_EQ (expected[k], out);
            EXPECT_EQ (positions[k], position);
        }
    }
    {
        std::vector<float> buffer (2, 0.0f), out (5);
        const std::vector<float> in { 1, 2, 3, 4, 5 };
        int position = 0;
        // A block longer than the line leaves only its last two inputs in the buffer, oldest
        // first, and the position at 0. Advancing by 5 modulo 2 would give 1 instead, where the
        // newer sample lies.
        delayLineProcess (out.data(), in.data(), 5, buffer.data(), &position, 2);
        EXPECT_EQ ((std::vector<float> { 0, 0, 1, 2, 3 }), out);
        EXPECT_EQ ((std::vector<float> { 4, 5 }), buffer);
        EXPECT_EQ (0, position);
    }

    // Against a plain queue, with blocks of every size up to twice the line, and a block ending
    // exactly at the end of the buffer leaving the position at 0.
    for (int len : { 1, 5, 16 })
    {
        std::vector<float> buffer (static_cast<size_t> (len), 0.0f);
        // The queue starts with len zeros and gains and loses one value per sample, so its front
        // is the input from len samples earlier.
        std::deque<float> queue (static_cast<size_t> (len), 0.0f);
        int position = 0;
        float next = 1.0f;

        for (int n = 1; n <= 2 * len + 1; ++n)
        {
            std::vector<float> in (static_cast<size_t> (n)), out (static_cast<size_t> (n)), expected;

            for (auto& v : in)
            {
                // The values keep counting across blocks, so a sample that is repeated, lost or
                // out of place cannot pass for its neighbour.
                v = next++;
                queue.push_back (v);
                expected.push_back (queue.front());
                queue.pop_front();
            }

            delayLineProcess (out.data(), in.data(), n, buffer.data(), &position, len);
            ASSERT_EQ (expected, out) << len << " " << n;
            ASSERT_GE (position, 0);
            ASSERT_LT (position, len);
        }
    }

    std::vector<float> buffer (4, 0.0f), out (4);
    const std::vector<float> in { 1, 2, 3, 4 };
    int position = 0;
    delayLineProcess (out.data(), in.data(), 4, buffer.data(), &position, 4);
    EXPECT_EQ (0, position);
}

TEST (DelayLine, DegenerateLengthsAndPositions)
{
    const std::vector<float> in { 1, 2, 3 };
    std::vector<float> out (3, 0.0f);
    int position = 5;
    // A line of length 0 copies input to output and touches neither the null buffer nor the stored
    // position.
    delayLineProcess (out.data(), in.data(), 3, nullptr, &position, 0);
    EXPECT_EQ (in, out);
    EXPECT_EQ (5, position);

    // A stored position outside the buffer is clamped into it instead of indexing past its end.
    std::vector<float> buffer { 7, 8, 9 };
    // 99 is clamped to 2, the last slot, which holds 9. Writing there moves the position on to 3,
    // which wraps to 0.
    position = 99;
    delayLineProcess (out.data(), in.data(), 1, buffer.data(), &position, 3);
    EXPECT_EQ (9.0f, out[0]);
    EXPECT_EQ (0, position);

    // A negative position is clamped to 0, so the oldest value read is 7 and the position moves on
    // to 1.
    position = -4;
    delayLineProcess (out.data(), in.data(), 1, buffer.data(), &position, 3);
    EXPECT_EQ (7.0f, out[0]);
    EXPECT_EQ (1, position);
}
