#pragma once

#include <cstddef>

/**
    Counts heap allocations made through operator new on the calling thread while a ScopedCount is
    alive there. The test executable replaces the global operator new and delete for this; threads
    without a ScopedCount are not counted and pay only one thread-local test.
*/
namespace AllocationCounter
{
    class ScopedCount
    {
    public:
        ScopedCount() noexcept;
        ~ScopedCount() noexcept;

        /** Allocations on this thread since construction. */
        std::size_t getCount() const noexcept;

        ScopedCount (const ScopedCount&) = delete;
        ScopedCount& operator= (const ScopedCount&) = delete;

    private:
        std::size_t startCount;
        bool wasCounting;
    };
}
