/*
 * Checks that arrays for a thousand numbers can be written throughout and freed through one
 * function, null included, and that exponents of powers of two are exact.
 */
#include "toolkit/io/NumericArrays.h"

#include <gtest/gtest.h>

TEST (NumericArrays, AllocateWritableArraysAndRefuseNegativeCounts)
{
    float* f = allocFloatArray (1000);
    double* d = allocDoubleArray (1000);
    int* i = allocIntArray (1000);
    ASSERT_NE (f, nullptr);
    ASSERT_NE (d, nullptr);
    ASSERT_NE (i, nullptr);

    for (int k = 0; k < 1000; ++k)
    {
        f[k] = float (k);
        d[k] = double (k);
        i[k] = k;
    }

    EXPECT_EQ (f[999] + float (d[999]) + float (i[999]), 2997.0f);

    freeArray (f);
    freeArray (d);
    freeArray (i);
    freeArray (nullptr);

    EXPECT_EQ (allocFloatArray (-1), nullptr);
    EXPECT_EQ (allocDoubleArray (-100), nullptr);
    // The smallest int is written as a difference because 2147483648 itself does not fit an int.
    EXPECT_EQ (allocIntArray (-2147483647 - 1), nullptr);
}

TEST (NumericArrays, ExponentOfEveryPowerOfTwo)
{
    for (int k = 0; k < 32; ++k)
        EXPECT_EQ (log2OfPowerOfTwo (1u << k), k) << k;

    EXPECT_EQ (log2OfPowerOfTwo (1), 0);
    EXPECT_EQ (log2OfPowerOfTwo (1024), 10);
    EXPECT_EQ (log2OfPowerOfTwo (0x80000000u), 31);

    // These values have no exact exponent, so only the range 0 to 31 is required.
    for (unsigned v : { 0u, 3u, 1000u, 0xFFFFFFFFu })
    {
        const int k = log2OfPowerOfTwo (v);
        EXPECT_TRUE (k >= 0 && k <= 31) << v;
    }
}
