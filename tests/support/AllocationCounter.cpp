/*
 * Each replaced operator new ends in allocate, which raises a per-thread counter while counting is
 * switched on for that thread, and each operator delete ends in release. A ScopedCount only sets
 * the switch and remembers where the counter stood, so its result is a difference and the counter
 * is never reset. Direct calls of malloc bypass the count.
 */
#include "tests/support/AllocationCounter.h"

#include <cstdlib>
#include <new>

namespace
{
    thread_local bool countingOnThisThread = false;
    thread_local std::size_t allocationsOnThisThread = 0;

    // Counts the request before trying it, so a failed one counts too. Returns null on failure and
    // leaves throwing to allocateOrThrow. An alignment of 0 means the default one. Where
    // max_align_t is aligned to 16, a request for 16 goes to malloc and one for 64 to the aligned
    // allocator.
    void* allocate (std::size_t size, std::size_t alignment = 0) noexcept
    {
        if (countingOnThisThread)
            ++allocationsOnThisThread;

        // malloc may answer a size of 0 with null, which allocateOrThrow would take for a lack of
        // memory.
        if (size == 0)
            size = 1;

        if (alignment <= alignof (std::max_align_t))
            return std::malloc (size);

#ifdef _WIN32
        return _aligned_malloc (size, alignment);
#else
        void* result = nullptr;
        return posix_memalign (&result, alignment, size) == 0 ? result : nullptr;
#endif
    }

    // Must get the alignment that allocate got: on Windows a block from _aligned_malloc may only
    // go back through _aligned_free. Elsewhere free takes blocks of both kinds, and null is
    // ignored.
    void release (void* p, std::size_t alignment = 0) noexcept
    {
#ifdef _WIN32
        if (alignment > alignof (std::max_align_t))
        {
            _aligned_free (p);
            return;
        }
#else
        (void) alignment;
#endif
        std::free (p);
    }

    void* allocateOrThrow (std::size_t size, std::size_t alignment = 0)
    {
        if (auto* p = allocate (size, alignment))
            return p;

        throw std::bad_alloc();
    }
}

namespace AllocationCounter
{
    // Scopes can nest: if the outer one starts at 5 and the inner at 7, one more allocation makes
    // 8, so the inner counts 1 and the outer 3.
    ScopedCount::ScopedCount() noexcept : startCount (allocationsOnThisThread), wasCounting (countingOnThisThread)
    {
        countingOnThisThread = true;
    }

    // Restores the earlier state instead of clearing it, so an enclosing scope goes on counting.
    ScopedCount::~ScopedCount() noexcept { countingOnThisThread = wasCounting; }

    std::size_t ScopedCount::getCount() const noexcept { return allocationsOnThisThread - startCount; }
}

void* operator new (std::size_t size) { return allocateOrThrow (size); }
void* operator new[] (std::size_t size) { return allocateOrThrow (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept { return allocate (size); }
void* operator new (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateOrThrow (size, (std::size_t) a); }
void* operator new (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, (std::size_t) a);
}
void* operator new[] (std::size_t size, std::align_val_t a, const std::nothrow_t&) noexcept
{
    return allocate (size, (std::size_t) a);
}

void operator delete (void* p) noexcept { release (p); }
void operator delete[] (void* p) noexcept { release (p); }
void operator delete (void* p, std::size_t) noexcept { release (p); }
void operator delete[] (void* p, std::size_t) noexcept { release (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { release (p); }
void operator delete (void* p, std::align_val_t a) noexcept { release (p, (std::size_t) a); }
void operator delete[] (void* p, std::align_val_t a) noexcept { release (p, (std::size_t) a); }
void operator delete (void* p, std::size_t, std::align_val_t a) noexcept { release (p, (std::size_t) a); }
void operator delete[] (void* p, std::size_t, std::align_val_t a) noexcept { release (p, (std::size_t) a); }
void operator delete (void* p, std::align_val_t a, const std::nothrow_t&) noexcept { release (p, (std::size_t) a); }
void operator delete[] (void* p, std::align_val_t a, const std::nothrow_t&) noexcept { release (p, (std::size_t) a); }
