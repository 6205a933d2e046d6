/*
 * Gives each random generator its own process-wide lock and holds it for a scope: the constructor
 * enters the lock that lockOf finds, and the destructor finds the same one again through the
 * stored generator.
 */
#include "toolkit/vector/RandomFillLocks.h"

#include "toolkit/vector/PlatformLock.h"

namespace toolkit_detail
{
    namespace
    {
        /** Initialised by the first caller (function-local statics are initialised once,
        thread-safely), deleted when the process exits. */
        using GeneratorLock = PlatformLock;

        // A separate function per lock, so using one generator does not create the other's lock.
        GeneratorLock& uniformLock() noexcept
        {
            static GeneratorLock lock;
            return lock;
        }

        GeneratorLock& gaussianLock() noexcept
        {
            static GeneratorLock lock;
            return lock;
        }

        GeneratorLock& lockOf (RandomGenerator generator) noexcept
        {
            return generator == RandomGenerator::gaussian ? gaussianLock() : uniformLock();
        }
    }

    RandomFillLock::RandomFillLock (RandomGenerator generator) noexcept : held (generator) { lockOf (held).enter(); }

    RandomFillLock::~RandomFillLock() noexcept { lockOf (held).leave(); }
}
