/*
 * Replaces the nothrow array new so that, while armed, it uses up the allowed count and then
 * returns null on each call.
 */
#include "tests/toolkit/synth/FailingAllocations.h"

#include <cstddef>
#include <new>

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    if (failing_allocations::armed != 0)
    {
        if (failing_allocations::allowedBefore == 0)
            return nullptr;

        --failing_allocations::allowedBefore;
    }

    try
    {
        return ::operator new[] (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
