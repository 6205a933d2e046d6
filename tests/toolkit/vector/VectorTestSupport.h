#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace vector_test
{
    /** Every length from 0 to 40 (all heads and tails of the 4-, 8- and 16-wide steps and blocks)
        and a few long ones. */
    inline std::vector<int> testLengths()
    {
        std::vector<int> lengths;

        for (int n = 0; n <= 40; ++n)
            lengths.push_back (n);

        for (int n : { 63, 64, 65, 127, 255, 1000, 4099, 65536 + 13 })
            lengths.push_back (n);

        return lengths;
    }

    /** Offsets (in elements) from a 64-byte aligned start, so every alignment is met. */
    inline constexpr int offsets[] = { 0, 1, 2, 3 };

    /** Same bits, except that any NaN equals any NaN (the payload of a NaN formed from two NaN
        operands depends on operand order, which the formulas do not fix). */
    template <typename T>
    bool sameValue (T a, T b)
    {
        if (std::isnan (a) && std::isnan (b))
            return true;

        return std::memcmp (&a, &b, sizeof (T)) == 0;
    }

    template <typename T>
    ::testing::AssertionResult sameArrays (const T* actual, const T* expected, int n)
    {
        for (int i = 0; i < n; ++i)
            if (! sameValue (actual[i], expected[i]))
                return ::testing::AssertionFailure()
                       << "first difference at " << i << ": " << actual[i] << " instead of " << expected[i];

        return ::testing::AssertionSuccess();
    }

    /** A buffer with room before and after the used range, filled with a sentinel, so writes
        outside [0, n) are seen. */
    template <typename T>
    struct Guarded
    {
        static constexpr int margin = 32;

        Guarded (int n, int offset)
            : storage (static_cast<std::size_t> (n + 2 * margin + 16)), count (n), start (margin + offset)
        {
            for (auto& x : storage)
                x = sentinel();
        }

        static T sentinel() { return T (-12345.25); }
        T* data() { return storage.data() + start; }
        T& operator[] (int i) { return data()[i]; }

        bool untouchedOutside() const
        {
            for (int i = 0; i < static_cast<int> (storage.size()); ++i)
                if ((i < start || i >= start + count) && storage[static_cast<std::size_t> (i)] != sentinel())
                    return false;

            return true;
        }

        std::vector<T> storage;
        int count, start;
    };

    /** Random values with the awkward ones mixed in: zeros of both signs, infinities, NaN,
        subnormals, and values of very different size. */
    template <typename T>
    std::vector<T> awkwardValues (int n, unsigned seed, bool withSpecials = true)
    {
        std::mt19937 random (seed);
        std::uniform_real_distribution<double> uniform (-1.0, 1.0);
        std::uniform_int_distribution<int> pick (0, 19);
        std::uniform_int_distribution<int> exponent (-30, 30);
        std::vector<T> values (static_cast<std::size_t> (n));

        for (auto& v : values)
        {
            v = static_cast<T> (std::ldexp (uniform (random), exponent (random)));

            if (! withSpecials)
                continue;

            switch (pick (random))
            {
                case 0: v = T (0); break;
                case 1: v = -T (0); break;
                case 2: v = std::numeric_limits<T>::infinity(); break;
                case 3: v = -std::numeric_limits<T>::infinity(); break;
                case 4: v = std::numeric_limits<T>::quiet_NaN(); break;
                case 5: v = std::numeric_limits<T>::denorm_min() * T (7); break;
                default: break;
            }
        }

        return values;
    }

    /** Plain random values in [-1, 1), for sums whose rounding is the point of the test. */
    template <typename T>
    std::vector<T> plainValues (int n, unsigned seed)
    {
        return awkwardValues<T> (n, seed, false);
    }

    inline std::string caseName (int n, int offset)
    {
        return "n = " + std::to_string (n) + ", offset = " + std::to_string (offset);
    }
}
