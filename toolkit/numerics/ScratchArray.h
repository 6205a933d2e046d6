#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>

/**
    Scratch space for the toolkit's routines that need a temporary array for the duration of one
    call. Allocation never throws: a request that cannot be met gives an empty pointer, and each
    caller turns that into its own defined result instead of an exception.

    Any thread; the array belongs to the caller's stack frame.
*/
template <typename T>
std::unique_ptr<T[]> allocateScratch (std::size_t count, bool zeroed = false)
{
    if (count == 0)
        count = 1;

    return std::unique_ptr<T[]> (zeroed ? new (std::nothrow) T[count]() : new (std::nothrow) T[count]);
}

/** A scratch copy of source[0..count), or an empty pointer when the space cannot be had. */
template <typename T>
std::unique_ptr<T[]> copyToScratch (const T* source, std::size_t count)
{
    auto copy = allocateScratch<T> (count);

    if (copy != nullptr && count > 0)
        std::copy_n (source, count, copy.get());

    return copy;
}
