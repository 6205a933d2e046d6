#pragma once

#include <cstddef>
#include <cstdint>

/*  Internal to the toolkit sources: which 4-wide path is compiled, and the overlap test that
    decides between it and the ascending scalar loop.

    SSE2 is part of every x86-64 target, so it needs no run-time check. Defining
    TARVEX_TOOLKIT_FORCE_SCALAR builds the plain loops everywhere (used to check that both paths
    give the same bits).
*/
#if (defined(__SSE2__) || defined(_M_X64) || defined(_M_AMD64)) && ! defined(TARVEX_TOOLKIT_FORCE_SCALAR)
#define TARVEX_TOOLKIT_SSE2 1
#include <emmintrin.h>
#else
#define TARVEX_TOOLKIT_SSE2 0
#endif

namespace toolkit_detail
{
    /** True when the byte ranges [a, a + aBytes) and [b, b + bBytes) share at least one byte.
        Compared as integers: the arrays may be unrelated, where pointer order means nothing. */
    inline bool rangesOverlap (const void* a, std::size_t aBytes, const void* b, std::size_t bBytes) noexcept
    {
        const auto x = reinterpret_cast<std::uintptr_t> (a);
        const auto y = reinterpret_cast<std::uintptr_t> (b);
        return x < y + bBytes && y < x + aBytes;
    }

    template <typename T>
    inline bool arraysOverlap (const T* a, const T* b, std::int64_t n) noexcept
    {
        const auto bytes = static_cast<std::size_t> (n) * sizeof (T);
        return rangesOverlap (a, bytes, b, bytes);
    }
}
