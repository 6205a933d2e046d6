/*
 * Tests three- and five-point running medians that work in place and keep the latest inputs in a
 * caller-owned history, so a signal may be fed in blocks of any size. Each output is the median of
 * the current sample and the ones before it, which delays a ramp by one sample at width 3 and by
 * two at width 5. Small hand-made blocks pin down the history, and random data is compared with a
 * brute-force median.
 */
#include "toolkit/filters/MedianFilters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace
{
    // The width − 1 leading zeros play the part of a zeroed history, so the first outputs match
    // those of a fresh filter.
    std::vector<float> runningMedian (const std::vector<float>& x, int width)
    {
        std::vector<float> padded (static_cast<size_t> (width - 1), 0.0f), y;
        padded.insert (padded.end(), x.begin(), x.end());

        for (size_t m = 0; m < x.size(); ++m)
        {
            std::vector<float> window (padded.begin() + static_cast<long> (m),
                                       padded.begin() + static_cast<long> (m) + width);
            // Only the middle element has to reach its sorted position, which is the median
            // because the widths used are odd.
            std::nth_element (window.begin(), window.begin() + width / 2, window.end());
            y.push_back (window[static_cast<size_t> (width / 2)]);
        }

        return y;
    }
}

TEST (MedianFilters, KnownBlocks)
{
    float history3[2] { 0, 0 };
    std::vector<float> spike { 0, 0, 9, 0, 0 };
    medianFilter3 (spike.data(), 5, history3);
    EXPECT_EQ (std::vector<float> (5, 0.0f), spike);

    float ramp3[2] { 0, 0 };
    std::vector<float> ramp { 1, 2, 3, 4 };
    medianFilter3 (ramp.data(), 4, ramp3);
    EXPECT_EQ ((std::vector<float> { 0, 1, 2, 3 }), ramp);
    EXPECT_EQ (3.0f, ramp3[0]);
    // The history holds the last two inputs, older first, and not the filtered values now in the
    // buffer.
    EXPECT_EQ (4.0f, ramp3[1]);

    float single3[2] { 5, 1 };
    float one[] { 3 };
    medianFilter3 (one, 1, single3);
    // The window is {5, 1, 3}, with median 3. A block shorter than the history shifts it, so 1
    // moves to the front.
    EXPECT_EQ (3.0f, one[0]);
    EXPECT_EQ (1.0f, single3[0]);
    EXPECT_EQ (3.0f, single3[1]);

    MedianFilter5History history5;
    std::vector<float> fives (5, 5.0f);
    medianFilter5 (fives.data(), 5, &history5);
    // A new history counts as zeros: the second window {0, 0, 0, 5, 5} still gives 0, the third
    // has three fives.
    EXPECT_EQ ((std::vector<float> { 0, 0, 5, 5, 5 }), fives);

    // One spike, then two adjacent spikes, inside constant runs.
    std::vector<float> spikes { 5, 5, 5, 80, 5, 5, 5, 5, 90, -70, 5, 5, 5 };
    // The history still holds the fives from the previous call, so there is no start-up transient.
    // Even two adjacent outliers leave three fives in every window.
    medianFilter5 (spikes.data(), static_cast<int> (spikes.size()), &history5);
    EXPECT_EQ (std::vector<float> (spikes.size(), 5.0f), spikes);

    // Empty blocks do nothing.
    medianFilter3 (one, 0, single3);
    medianFilter3 (one, -1, single3);
    medianFilter5 (one, 0, &history5);
    EXPECT_EQ (3.0f, one[0]);
    EXPECT_EQ (3.0f, single3[1]);
}

TEST (MedianFilters, MatchSortedWindowsForAnyBlockSplit)
{
    std::mt19937 rng (2);
    std::uniform_int_distribution<int> level (0, 6); // many ties
    std::vector<float> signal (400);

    for (auto& v : signal)
        v = static_cast<float> (level (rng)) - 2.5f;

    const auto expected3 = runningMedian (signal, 3);
    const auto expected5 = runningMedian (signal, 5);

    for (int block : { 1, 2, 3, 7, 64, 400 })
    {
        // Filtering overwrites its input, so every block size starts from fresh copies and fresh
        // histories.
        auto y3 = signal, y5 = signal;
        float history3[2] { 0, 0 };
        MedianFilter5History history5;

        for (size_t start = 0; start < signal.size(); start += static_cast<size_t> (block))
        {
            // The last block may be short: 400 samples in blocks of 7 leave a single one.
            const int n = std::min (block, static_cast<int> (signal.size() - start));
            medianFilter3 (y3.data() + start, n, history3);
            medianFilter5 (y5.data() + start, n, &history5);
        }

        ASSERT_EQ (expected3, y3) << block;
        ASSERT_EQ (expected5, y5) << block;
    }
}
