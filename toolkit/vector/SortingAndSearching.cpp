#include "toolkit/vector/SortingAndSearching.h"

#include <utility>

namespace
{
    void exchange (float* values, std::int32_t* companion, int i, int j)
    {
        std::swap (values[i], values[j]);
        std::swap (companion[i], companion[j]);
    }

    // Hoare partition of values[lo..hi] (hi − lo >= 2) around values[lo], descending. Returns j:
    // [lo, j] and [j + 1, hi] are both non-empty and every element of the first is >= every
    // element of the second.
    int partitionDescending (float* values, std::int32_t* companion, int lo, int hi)
    {
        const float pivot = values[lo];
        int i = lo - 1;
        int j = hi + 1;

        for (;;)
        {
            do
            {
                --j;
            } while (values[j] < pivot);
            do
            {
                ++i;
            } while (values[i] > pivot);

            if (i >= j)
                return j;

            exchange (values, companion, i, j);
        }
    }
}

void vectorSortWithIndexRange (float* values, std::int32_t* companion, int hi, int lo)
{
    // The two parts of a split are sorted independently of each other, so the order in which they
    // are taken does not change the result. Recursing into the smaller one and looping over the
    // larger bounds the depth by log2 n; ascending input, whose splits peel off one element at a
    // time, would otherwise recurse n deep.
    while (hi - lo >= 2)
    {
        const int j = partitionDescending (values, companion, lo, hi);

        if (j - lo < hi - (j + 1))
        {
            vectorSortWithIndexRange (values, companion, j, lo);
            lo = j + 1;
        }
        else
        {
            vectorSortWithIndexRange (values, companion, hi, j + 1);
            hi = j;
        }
    }

    if (hi - lo == 1 && values[hi] > values[lo])
        exchange (values, companion, hi, lo);
}

void vectorSortWithIndex (float* values, std::int32_t* indices, int n)
{
    for (int i = 0; i < n; ++i)
        indices[i] = i;

    if (n > 1)
        vectorSortWithIndexRange (values, indices, n - 1, 0);
}

std::int32_t vectorSearchSorted (const float* values, float x, int n)
{
    std::int32_t lo = 0;

    for (int len = n; len > 1;)
    {
        const int half = len / 2;
        const int mid = lo + half;

        if (x >= values[mid])
            lo = mid;

        len -= half;
    }

    return lo;
}

namespace
{
    template <typename IsExtremum>
    std::int32_t findExtrema (const float* values, std::int32_t* out, int n, IsExtremum isExtremum)
    {
        std::int32_t count = 0;

        for (int j = 1; j < n - 1;)
        {
            if (isExtremum (values[j - 1], values[j], values[j + 1]))
            {
                out[count++] = j;
                j += 2; // the right neighbour of a hit cannot be one
            }
            else
            {
                ++j;
            }
        }

        return count;
    }
}

std::int32_t vectorFindPeaks (const float* values, std::int32_t* out, int n)
{
    return findExtrema (values, out, n, [] (float left, float v, float right) { return v >= left && v > right; });
}

std::int32_t vectorFindValleys (const float* values, std::int32_t* out, int n)
{
    return findExtrema (values, out, n, [] (float left, float v, float right) { return left > v && v <= right; });
}

std::int32_t vectorPartitionBySign (const float* src,
                                    const float* sel,
                                    float* dstPos,
                                    float* dstNeg,
                                    std::int32_t* idxPos,
                                    std::int32_t* idxNeg,
                                    int n)
{
    // Which arrays each group fills: values and indices, values only, or indices only. The
    // rejected group follows the same mode and exists only when dstNeg is given.
    const bool writeValues = dstPos != nullptr;
    const bool writeIndices = dstPos == nullptr || idxPos != nullptr;
    const bool writeRejected = dstNeg != nullptr;

    std::int32_t selected = 0, rejected = 0;

    for (int i = 0; i < n; ++i)
    {
        if (sel[i] > 0.0f)
        {
            if (writeValues)
                dstPos[selected] = src[i];

            if (writeIndices && idxPos != nullptr)
                idxPos[selected] = i;

            ++selected;
        }
        else if (writeRejected)
        {
            if (writeValues)
                dstNeg[rejected] = src[i];

            if (writeIndices && idxNeg != nullptr)
                idxNeg[rejected] = i;

            ++rejected;
        }
    }

    return selected;
}
