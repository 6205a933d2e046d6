/*
 * Tallies heap requests in the Counts of whichever Scope is open on the calling thread, then
 * forwards them to glibc. A Scope publishes its counts through a thread-local pointer, which
 * note() reads on each request. countOnAudioThread() opens a Scope on a fresh thread, so thread
 * creation on the caller's side stays out of the tally.
 */
#include "tests/realtime/MallocCounter.h"

#include <cerrno>
#include <new>
#include <thread>

/*
    glibc lets a program provide its own malloc family; these count and then forward to glibc's own
    allocator, so memory from either side may be freed by the other.
*/
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
    // Null while this thread has no open Scope, which turns counting off.
    thread_local MallocCounter::Counts* activeCounts = nullptr;

    inline void note (std::size_t bytes) noexcept
    {
        if (auto* counts = activeCounts)
        {
            ++counts->allocations;
            counts->bytes += bytes;
        }
    }
}

extern "C"
{
    void* malloc (std::size_t size)
    {
        note (size);
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        note (count * size);
        return __libc_calloc (count, size);
    }

    void* realloc (void* pointer, std::size_t size)
    {
        // Adds the whole new size, not the growth: resizing 100 bytes to 150 adds one allocation
        // and 150 bytes.
        note (size);
        return __libc_realloc (pointer, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        note (size);
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        note (size);
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        note (size);
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
}

namespace MallocCounter
{
    Scope::Scope() noexcept { activeCounts = &counts; }
    Scope::~Scope() { activeCounts = nullptr; }

    Counts countOnAudioThread (const std::function<void()>& function)
    {
        Counts result;

        std::thread audioThread ([&] {
            Scope scope;
            function();
            // Copied before the Scope is destroyed; join() then makes the result safe to read in
            // the caller.
            result = scope.counts;
        });

        audioThread.join();
        return result;
    }
}
