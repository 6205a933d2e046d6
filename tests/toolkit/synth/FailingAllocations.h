#pragma once

/**
    Makes the toolkit's nothrow array allocations fail on demand, so set-up failures can be tested.
    The replacement operator new[] lives in FailingAllocations.cpp; this executable's tests run on
    one thread.
*/
namespace failing_allocations
{
    inline int armed = 0;         ///< while non-zero, allocations past the allowed ones fail
    inline int allowedBefore = 0; ///< allocations that still succeed before the failures begin

    /** Fails every nothrow array allocation after the first allowed ones, for its lifetime. */
    struct Scope
    {
        explicit Scope (int allowed = 0)
        {
            allowedBefore = allowed;
            armed = 1;
        }
        ~Scope()
        {
            armed = 0;
            allowedBefore = 0;
        }
    };
}
