/*
 * Exercises a descending sort that carries an index array along, a search in ascending data, peak
 * and valley finders, and a split of values by the sign of a selector. The sort gets the closest
 * look: its values are compared with std::sort, its indices are traced back to the input, and its
 * order among ties is compared with a reference quicksort kept here. A helper thread with little
 * stack bounds its recursion depth. The finders and the split return a count, and only that many
 * leading outputs are meaningful.
 */
#include "toolkit/vector/SortingAndSearching.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <numeric>
#include <random>
#include <utility>
#include <vector>

namespace
{
    // The sort as first described: the left part of each split by recursion, the right part by the
    // loop. The toolkit takes the smaller part first instead; the results must not change.
    void leftRecursiveSort (float* v, std::int32_t* c, int hi, int lo)
    {
        // Both bounds are inclusive. Ranges of three or more elements are partitioned here; a pair
        // is left to the single comparison after the loop, and one element or none needs no work.
        while (hi - lo >= 2)
        {
            // The pivot is copied because the exchanges may move it. For 1, 3, 2 the pivot is 1:
            // the scans stop at both ends and exchange them, giving 2, 3, 1, then cross with j =
            // 1. The left part 2, 3 is swapped by the pair step, giving 3, 2, 1 and companions 1,
            // 2, 0.
            const float pivot = v[lo];
            // Both cursors start one place outside the range because the loops below move before
            // they read.
            int i = lo - 1, j = hi + 1;

            for (;;)
            {
                // The comparisons are strict, so a scan stops on a value equal to the pivot. That
                // keeps it inside the range and also exchanges equal values, which moves their
                // companions.
                do
                {
                    --j;
                } while (v[j] < pivot);
                do
                {
                    ++i;
                } while (v[i] > pivot);

                if (i >= j)
                    break;

                std::swap (v[i], v[j]);
                std::swap (c[i], c[j]);
            }

            // Now lo to j holds nothing below the pivot and j + 1 to hi nothing above it. With the
            // first element as pivot j ends below hi, so both parts are non-empty and the loop
            // makes progress.
            leftRecursiveSort (v, c, j, lo);
            lo = j + 1;
        }

        // An equal pair is left as it stands, companions included.
        if (hi - lo == 1 && v[hi] > v[lo])
        {
            std::swap (v[hi], v[lo]);
            std::swap (c[hi], c[lo]);
        }
    }

    enum class Shape
    {
        random,
        fewDistinct,
        ascending,
        descending,
        allEqual
    };

    std::vector<float> makeInput (Shape shape, int n, unsigned seed)
    {
        // The seed matters only to the two shapes that draw from rng; a fixed seed makes a failing
        // input repeatable.
        std::mt19937 rng (seed);
        std::vector<float> v (static_cast<size_t> (n));

        for (int i = 0; i < n; ++i)
        {
            switch (shape)
            {
                case Shape::random:
                    v[static_cast<size_t> (i)] = std::uniform_real_distribution<float> (-1e3f, 1e3f) (rng);
                    break;
                case Shape::fewDistinct: v[static_cast<size_t> (i)] = static_cast<float> (rng() % 5); break;
                case Shape::ascending: v[static_cast<size_t> (i)] = static_cast<float> (i) * 0.5f; break;
                case Shape::descending: v[static_cast<size_t> (i)] = static_cast<float> (n - i) * 0.5f; break;
                case Shape::allEqual: v[static_cast<size_t> (i)] = 2.5f; break;
            }
        }

        return v;
    }

    // Descending values, and each index naming the position its value came from.
    void expectSortedLikeStdSort (const std::vector<float>& input,
                                  const std::vector<float>& values,
                                  const std::vector<std::int32_t>& indices)
    {
        // std::sort sees the values alone, so this says nothing about the order of indices among
        // ties; the loop below accepts any valid one.
        auto expected = input;
        std::sort (expected.begin(), expected.end(), std::greater<float>());
        ASSERT_EQ (expected, values);

        std::vector<bool> seen (input.size(), false);

        for (size_t k = 0; k < indices.size(); ++k)
        {
            // A negative index becomes a huge unsigned number here, so the one upper-bound check
            // rejects it too.
            const auto index = static_cast<size_t> (indices[k]);
            ASSERT_LT (index, input.size());
            // No repeats and no index out of range, over as many indices as inputs, means that the
            // indices form a permutation.
            ASSERT_FALSE (seen[index]);
            seen[index] = true;
            ASSERT_EQ (input[index], values[k]);
        }
    }

    // Runs work on a thread of its own with a 64 KiB stack, the size audio and worker threads of
    // some hosts are given.
    void runOnSmallStack (std::function<void()> work)
    {
        pthread_attr_t attributes;
        ASSERT_EQ (0, pthread_attr_init (&attributes));
        ASSERT_EQ (0, pthread_attr_setstacksize (&attributes, 64 * 1024));
        pthread_t thread;
        // Without captures the lambda converts to the plain function pointer that pthread_create
        // takes; the work itself travels through the void pointer.
        auto entry = [] (void* argument) -> void* {
            (*static_cast<std::function<void()>*> (argument))();
            return nullptr;
        };
        ASSERT_EQ (0, pthread_create (&thread, &attributes, entry, &work));
        // The thread holds the address of the local work object, so the function must not return
        // before the thread has ended. The join also makes its results visible to the caller.
        pthread_join (thread, nullptr);
        pthread_attr_destroy (&attributes);
    }
}

TEST (SortingAndSearching, SortsDescendingWithIndicesLikeStdSort)
{
    for (Shape shape : { Shape::random, Shape::fewDistinct, Shape::ascending, Shape::descending, Shape::allEqual })
    {
        for (int n : { 0, 1, 2, 3, 5, 16, 17, 100, 1000 })
        {
            const auto input = makeInput (shape, n, static_cast<unsigned> (n));
            auto values = input;
            std::vector<std::int32_t> indices (static_cast<size_t> (n));
            // The index array goes in holding zeros: this form numbers the positions itself,
            // unlike the range form, which permutes whatever companions it is given.
            vectorSortWithIndex (values.data(), indices.data(), n);
            expectSortedLikeStdSort (input, values, indices);
        }
    }

    std::vector<float> small { 1.0f, 3.0f, 2.0f };
    std::vector<std::int32_t> order (3);
    vectorSortWithIndex (small.data(), order.data(), 3);
    EXPECT_EQ ((std::vector<float> { 3.0f, 2.0f, 1.0f }), small);
    EXPECT_EQ ((std::vector<std::int32_t> { 1, 2, 0 }), order);

    std::vector<float> pair { 2.0f, 2.0f };
    std::vector<std::int32_t> pairOrder (2);
    vectorSortWithIndex (pair.data(), pairOrder.data(), 2);
    EXPECT_EQ ((std::vector<std::int32_t> { 0, 1 }), pairOrder);
}

TEST (SortingAndSearching, SmallerPartFirstGivesTheSameOrderAsLeftRecursion)
{
    // Ties are split by the partition, so the companion order among equal values depends on the
    // exact sequence of exchanges: it must be the same as the left-recursive form's.
    for (Shape shape : { Shape::random, Shape::fewDistinct, Shape::ascending, Shape::descending })
    {
        for (unsigned seed = 0; seed < 20; ++seed)
        {
            const int n = 50 + static_cast<int> (seed) * 97;
            auto values = makeInput (shape, n, seed);
            auto expected = values;
            std::vector<std::int32_t> companion (static_cast<size_t> (n)), expectedCompanion;
            // Companions starting at 1000 differ from the positions, so a sort that renumbered
            // them would fail the comparison.
            std::iota (companion.begin(), companion.end(), 1000);
            expectedCompanion = companion;

            // The upper bound comes before the lower one, and both are inclusive.
            vectorSortWithIndexRange (values.data(), companion.data(), n - 1, 0);
            leftRecursiveSort (expected.data(), expectedCompanion.data(), n - 1, 0);
            ASSERT_EQ (expected, values);
            ASSERT_EQ (expectedCompanion, companion);
        }
    }

    // A sub-range is sorted without touching its surroundings.
    std::vector<float> values { 9.0f, 1.0f, 4.0f, 2.0f, 8.0f, 0.0f };
    std::vector<std::int32_t> companion { 0, 1, 2, 3, 4, 5 };
    // Positions 1 to 4 hold 1, 4, 2, 8. The first exchange swaps the outer two, giving 8, 4, 2, 1
    // with companions 4, 2, 3, 1, and no later step changes them.
    vectorSortWithIndexRange (values.data(), companion.data(), 4, 1);
    EXPECT_EQ ((std::vector<float> { 9.0f, 8.0f, 4.0f, 2.0f, 1.0f, 0.0f }), values);
    EXPECT_EQ ((std::vector<std::int32_t> { 0, 4, 2, 3, 1, 5 }), companion);
}

TEST (SortingAndSearching, SortedAndReversedInputsSortOnASmallThreadStack)
{
    // Ascending input peels one element off per split; the left-recursive form would nest 30,000
    // calls deep, far beyond 64 KiB.
    for (Shape shape : { Shape::ascending, Shape::descending })
    {
        // Descending input is the mirror case: its splits leave one element on the left and the
        // rest on the right, which would nest deeply in a sort that recursed to the right.
        // Recursing only into the smaller part at least halves the range per level, so 30,000
        // elements need no more than about 15.
        const int n = 30000;
        const auto input = makeInput (shape, n, 1);
        auto values = input;
        std::vector<std::int32_t> indices (static_cast<size_t> (n));

        runOnSmallStack ([&] { vectorSortWithIndex (values.data(), indices.data(), n); });
        expectSortedLikeStdSort (input, values, indices);
    }
}

TEST (SortingAndSearching, NaNsStayInsideTheSortedRange)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> values { 3.0f, nan, 1.0f, nan, 7.0f, 2.0f, nan, 5.0f, -1.0f };
    // One cell of 42 on each side of the data acts as a guard: a scan running past the range could
    // exchange a guard with a value inside.
    std::vector<float> guarded (values.size() + 2, 42.0f);
    std::copy (values.begin(), values.end(), guarded.begin() + 1);
    std::vector<std::int32_t> companion (guarded.size(), -7);

    vectorSortWithIndexRange (guarded.data(), companion.data(), static_cast<int> (values.size()), 1);
    EXPECT_EQ (42.0f, guarded.front());
    EXPECT_EQ (42.0f, guarded.back());
    // Comparisons with NaN are false, so no descending order is asserted here, only that the three
    // NaNs are still present.
    EXPECT_EQ (3, std::count_if (guarded.begin(), guarded.end(), [] (float v) { return std::isnan (v); }));
}

TEST (SortingAndSearching, SearchSortedFindsTheLastElementNotAbove)
{
    const std::vector<float> values { 0.0f, 1.0f, 2.0f, 3.0f };
    // A value below the first element gives 0 just as a match on it does, so the result alone
    // cannot tell the two apart. NaN gives 0 as well.
    const std::pair<float, int> cases[] { { -1.0f, 0 }, { 0.0f, 0 }, { 0.5f, 0 },
                                          { 1.0f, 1 },  { 1.5f, 1 }, { 2.0f, 2 },
                                          { 3.0f, 3 },  { 7.0f, 3 }, { std::numeric_limits<float>::quiet_NaN(), 0 } };

    for (auto [x, expected] : cases)
        EXPECT_EQ (expected, vectorSearchSorted (values.data(), x, 4)) << x;

    EXPECT_EQ (0, vectorSearchSorted (values.data(), 9.0f, 1));
    EXPECT_EQ (0, vectorSearchSorted (values.data(), 9.0f, 0));

    // Against std::upper_bound at every length, duplicates included.
    std::vector<float> ramp;

    // Integer division repeats each value from 0 to 11 three times; 12 appears once.
    for (int i = 0; i < 37; ++i)
        ramp.push_back (static_cast<float> (i / 3));

    for (int n = 2; n <= 37; ++n)
    {
        for (float x = -1.0f; x <= 13.0f; x += 0.5f)
        {
            // upper_bound gives the first element above x, so one less is the last not above it.
            // With n = 6 and x = 0.5 it returns 3, and index 2 is the last of the three zeros. The
            // clamp covers x below every element.
            const auto upper = std::upper_bound (ramp.begin(), ramp.begin() + n, x) - ramp.begin();
            ASSERT_EQ (std::max<long> (upper - 1, 0), vectorSearchSorted (ramp.data(), x, n)) << n << " " << x;
        }
    }
}

TEST (SortingAndSearching, PeaksAndValleys)
{
    struct Case
    {
        std::vector<float> values;
        std::vector<std::int32_t> peaks, valleys;
    };
    // A flat top is reported at its last element, index 2 in 0, 1, 1, 0, but a flat bottom at its
    // first, index 1 in 1, 0, 0, 1. The two ends are not reported: the closing 6 in the fifth case
    // is no peak, though it is the largest value.
    const Case cases[] {
        { { 0, 1, 1, 0 }, { 2 }, {} },
        { { 0, 2, 0, 2, 0 }, { 1, 3 }, { 2 } },
        { { 0, 1, 0, 1 }, { 1 }, { 2 } },
        { { 1, 0, 0, 1 }, {}, { 1 } },
        { { 3, 1, 2, 0, 5, 4, 6 }, { 2, 4 }, { 1, 3, 5 } },
        { { 1, 2 }, {}, {} },
        { {}, {}, {} },
    };

    for (const auto& c : cases)
    {
        const int n = static_cast<int> (c.values.size());
        // At least one element is allocated so that the empty case still passes a real output
        // pointer.
        std::vector<std::int32_t> out (static_cast<size_t> (std::max (n, 1)), -1);
        const int peaks = vectorFindPeaks (c.values.data(), out.data(), n);
        EXPECT_EQ (c.peaks, std::vector<std::int32_t> (out.begin(), out.begin() + peaks));

        const int valleys = vectorFindValleys (c.values.data(), out.data(), n);
        EXPECT_EQ (c.valleys, std::vector<std::int32_t> (out.begin(), out.begin() + valleys));
    }
}

TEST (SortingAndSearching, PartitionBySignWritesTheModeItsOutputsSelect)
{
    const float src[] { 10.0f, 20.0f, 30.0f, 40.0f, 50.0f };
    // Only selectors strictly above zero accept an element. Zero, negative numbers and NaN fall
    // into the rejected group.
    const float sel[] { 1.0f, 0.0f, -1.0f, 2.0f, std::numeric_limits<float>::quiet_NaN() };

    {
        std::vector<float> pos (5, -9.0f);
        std::vector<std::int32_t> idx (5, -9);
        // The return value counts the accepted elements, 10 and 40 here. With dstNeg null the
        // rejected ones are dropped, and cells past the count keep their -9.
        EXPECT_EQ (2, vectorPartitionBySign (src, sel, pos.data(), nullptr, idx.data(), nullptr, 4));
        EXPECT_EQ ((std::vector<float> { 10.0f, 40.0f, -9.0f, -9.0f, -9.0f }), pos);
        EXPECT_EQ ((std::vector<std::int32_t> { 0, 3, -9, -9, -9 }), idx);
    }
    {
        std::vector<float> pos (5, -9.0f), neg (5, -9.0f);
        std::vector<std::int32_t> idxPos (5, -9), idxNeg (5, -9);
        EXPECT_EQ (2, vectorPartitionBySign (src, sel, pos.data(), neg.data(), idxPos.data(), idxNeg.data(), 5));
        EXPECT_EQ ((std::vector<float> { 20.0f, 30.0f, 50.0f, -9.0f, -9.0f }), neg);
        EXPECT_EQ ((std::vector<std::int32_t> { 1, 2, 4, -9, -9 }), idxNeg);
    }
    {
        // Values only: no index array is needed or written.
        std::vector<float> pos (5, -9.0f), neg (5, -9.0f);
        EXPECT_EQ (2, vectorPartitionBySign (src, sel, pos.data(), neg.data(), nullptr, nullptr, 5));
        EXPECT_EQ ((std::vector<float> { 10.0f, 40.0f, -9.0f, -9.0f, -9.0f }), pos);
        EXPECT_EQ ((std::vector<float> { 20.0f, 30.0f, 50.0f, -9.0f, -9.0f }), neg);
    }
    {
        // Indices only: dstNeg merely switches the rejected group on.
        float marker = -9.0f;
        std::vector<std::int32_t> idxPos (5, -9), idxNeg (5, -9);
        // Three elements are rejected but marker has room for one float, so dstNeg must not be
        // written when dstPos is null.
        EXPECT_EQ (2, vectorPartitionBySign (src, sel, nullptr, &marker, idxPos.data(), idxNeg.data(), 5));
        EXPECT_EQ ((std::vector<std::int32_t> { 0, 3, -9, -9, -9 }), idxPos);
        EXPECT_EQ ((std::vector<std::int32_t> { 1, 2, 4, -9, -9 }), idxNeg);
        EXPECT_EQ (-9.0f, marker);
    }
    {
        // An index array the mode asks for but the caller left out is skipped, not written through.
        std::vector<float> pos (5, -9.0f), neg (5, -9.0f);
        std::vector<std::int32_t> idxPos (5, -9);
        EXPECT_EQ (2, vectorPartitionBySign (src, sel, pos.data(), neg.data(), idxPos.data(), nullptr, 5));
        EXPECT_EQ ((std::vector<float> { 20.0f, 30.0f, 50.0f, -9.0f, -9.0f }), neg);
        EXPECT_EQ (0, vectorPartitionBySign (src, sel, nullptr, nullptr, nullptr, nullptr, 0));
    }
}
