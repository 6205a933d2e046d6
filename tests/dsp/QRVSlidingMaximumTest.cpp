#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "dsp/QRVSlidingMaximum.h"

namespace
{
    /** The plain answer: the ring itself, scanned whole after every write. */
    struct ScannedRing
    {
        void setLength (size_t length)
        {
            ring.resize (length, 0.0f);
            next = 0;
        }
        void restart() { next = 0; }

        float push (float value)
        {
            if (ring.empty())
                return value;

            ring[next] = value;
            return advance();
        }

        float skip() { return ring.empty() ? 0.0f : advance(); }

        float advance()
        {
            next = (next + 1) % ring.size();
            return *std::max_element (ring.begin(), ring.end());
        }

        std::vector<float> ring;
        size_t next = 0;
    };

    /** Block peaks as a meter sees them: noise, rising and falling runs, repeats and silence. */
    float nextPeak (std::mt19937& random, int i)
    {
        std::uniform_real_distribution<float> level (0.0f, 1.0f);

        switch ((i / 97) % 5)
        {
            case 0: return level (random);
            case 1: return 0.001f * (float) (i % 97);        // rising
            case 2: return 1.0f - 0.001f * (float) (i % 97); // falling
            case 3: return 0.5f;                             // repeated
            default: return (i % 7) == 0 ? level (random) : 0.0f;
        }
    }
}

TEST (QRVSlidingMaximum, GivesThePlainScansMaximumAfterEveryWrite)
{
    for (const size_t length : { 0u, 1u, 2u, 3u, 7u, 64u, 441u, 1000u })
    {
        QRVSlidingMaximum window;
        ScannedRing reference;
        window.setLength (length);
        reference.setLength (length);
        std::mt19937 random (1234u + (unsigned) length);

        for (int i = 0; i < 20000; ++i)
        {
            const auto peak = nextPeak (random, i);
            ASSERT_EQ (window.push (peak), reference.push (peak)) << "length " << length << ", write " << i;
        }
    }
}

TEST (QRVSlidingMaximum, KeepsTheRingThroughResizesRestartsAndSkippedSlots)
{
    // As the meter meets them: a prepare resizes the ring (values keep their slots) or only restarts
    // it, and a block without a second channel moves that channel's ring on without writing.
    QRVSlidingMaximum window;
    ScannedRing reference;
    std::mt19937 random (99u);
    std::uniform_int_distribution<int> action (0, 199);
    const size_t lengths[] { 17, 9, 17, 40, 1, 19 };
    size_t nextLength = 0;

    for (int i = 0; i < 30000; ++i)
    {
        const auto roll = action (random);

        if (roll == 0)
        {
            const auto length = lengths[nextLength++ % std::size (lengths)];
            window.setLength (length);
            reference.setLength (length);
        }
        else if (roll == 1)
        {
            window.restart();
            reference.restart();
        }
        else if (roll < 20)
        {
            ASSERT_EQ (window.skip(), reference.skip()) << i;
        }
        else
        {
            const auto peak = nextPeak (random, i);
            ASSERT_EQ (window.push (peak), reference.push (peak)) << i;
        }
    }
}
