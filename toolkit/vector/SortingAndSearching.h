#pragma once

#include <cstdint>

/**
    Order-related functions over float arrays: a descending quicksort that carries an integer
    companion array, a binary search in an ascending array, the indices of local peaks and valleys,
    and a split of elements by the sign of a selector.

    Index and companion arrays are 32-bit signed integers; output index arrays must have room for
    the largest possible result ((n − 1)/2 entries for peaks and valleys, n for the partition).

    Stateless and allocation-free: any thread may call them at once on different arrays. The sort
    recurses only into the smaller part of each split, so its stack depth stays below log2 n frames
    whatever the input.
*/

/** Fills indices with 0..n − 1, then sorts values descending, permuting indices alongside:
    afterwards indices[k] is the position before sorting of the k-th largest value. The sort is
    not stable; n <= 1 leaves values unchanged.
*/
void vectorSortWithIndex (float* values, std::int32_t* indices, int n);

/** Sorts values[lo..hi] (inclusive bounds, the upper one first) descending by quicksort with a
    Hoare partition around values[lo], exchanging companion entries exactly like the values.
    Comparisons are strict IEEE comparisons: a NaN ends up at an arbitrary place, but nothing
    outside [lo, hi] is read or written.
*/
void vectorSortWithIndexRange (float* values, std::int32_t* companion, int hi, int lo);

/** The largest i with values[i] <= x in the ascending array values[0..n − 1]; 0 when x is below
    values[0], when x is NaN or when n <= 1. Takes ⌈log2 n⌉ comparisons.
*/
std::int32_t vectorSearchSorted (const float* values, float x, int n);

/** Writes the indices j (0 < j < n − 1) with values[j − 1] <= values[j] > values[j + 1] to out,
    skipping the right neighbour of every hit, and returns their number. A plateau is reported at
    its last element only when the next element is lower.
*/
std::int32_t vectorFindPeaks (const float* values, std::int32_t* out, int n);

/** The mirror of vectorFindPeaks: indices with values[j − 1] > values[j] <= values[j + 1]. */
std::int32_t vectorFindValleys (const float* values, std::int32_t* out, int n);

/** Splits src by its selector: element i is selected when sel[i] > 0 (zero, negative and NaN are
    not). Given dstPos and idxPos, selected values go to dstPos and their indices to idxPos; given
    only dstPos, the values alone; without dstPos, the indices alone into idxPos. The rejected
    elements are written only when dstNeg is given, in the same mode into dstNeg and idxNeg (in
    the indices-only mode dstNeg only switches them on and idxNeg receives their indices). Both
    groups keep the input order; an output that the mode needs but that is absent is skipped.
    Returns the number of selected elements.
*/
std::int32_t vectorPartitionBySign (const float* src,
                                    const float* sel,
                                    float* dstPos,
                                    float* dstNeg,
                                    std::int32_t* idxPos,
                                    std::int32_t* idxNeg,
                                    int n);
