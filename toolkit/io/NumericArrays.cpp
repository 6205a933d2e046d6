/*
 * Hands out uninitialised heap arrays through one malloc template and finds the exponent of a
 * power of two by a table lookup. The table is built at compile time with the same hash that the
 * lookup uses, so the two cannot disagree.
 */
#include "toolkit/io/NumericArrays.h"

#include <array>
#include <cstdint>
#include <cstdlib>

namespace
{
    // A de Bruijn sequence: multiplying a power of two 2^k by it puts a distinct 5-bit pattern
    // into the top bits for every k.
    constexpr std::uint32_t deBruijn = 0x077CB531u;

    // The product wraps at 32 bits and the shift keeps its top five. For v = 4 it is 0x1DF2D4C4,
    // which gives index 3, where the table holds 2.
    constexpr int indexOf (std::uint32_t v) noexcept { return static_cast<int> ((v * deBruijn) >> 27); }

    constexpr std::array<int, 32> makeExponentTable() noexcept
    {
        std::array<int, 32> table {};

        for (int k = 0; k < 32; ++k)
            table[static_cast<std::size_t> (indexOf (std::uint32_t (1) << k))] = k;

        return table;
    }

    constexpr auto exponentTable = makeExponentTable();
    static_assert (exponentTable[0] == 0 && exponentTable[1] == 1 && exponentTable[2] == 28 && exponentTable[7] == 3,
                   "the table of the de Bruijn multiply");

    template <typename T>
    T* allocate (int n) noexcept
    {
        // A negative count would turn into a huge size_t below.
        if (n < 0)
            return nullptr;

        return static_cast<T*> (
            std::malloc (static_cast<std::size_t> (static_cast<std::int64_t> (n) * std::int64_t (sizeof (T)))));
    }
}

float* allocFloatArray (int n) noexcept { return allocate<float> (n); }
double* allocDoubleArray (int n) noexcept { return allocate<double> (n); }
int* allocIntArray (int n) noexcept { return allocate<int> (n); }
void freeArray (void* p) noexcept { std::free (p); }

int log2OfPowerOfTwo (unsigned v) noexcept
{
    return exponentTable[static_cast<std::size_t> (indexOf (static_cast<std::uint32_t> (v)))];
}
