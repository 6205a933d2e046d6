#pragma once

#include <cstddef>
#include <functional>

/**
    Counts the heap allocations (malloc, calloc, realloc, the aligned forms, and through them every
    operator new) that one thread makes while a scope is open. Other threads are not counted.
*/
namespace MallocCounter
{
    struct Counts
    {
        long allocations = 0;
        std::size_t bytes = 0;
    };

    /** Counts the calling thread's allocations for as long as it lives. Scopes do not nest. */
    class Scope
    {
    public:
        Scope() noexcept;
        ~Scope();

        Counts counts;
    };

    /** Runs the function on a new thread (the audio thread of the test) and returns the
        allocations the function made there. */
    Counts countOnAudioThread (const std::function<void()>& function);
}
