/*
 * Serialises work on the random generators through a scoped lock: the constructor enters the lock
 * of the chosen generator and the destructor leaves it. There are two locks for the whole process,
 * so uniform and gaussian work do not block each other.
 */
#include "dsp_toolkit/vector/RandomFillLocks.h"

#if defined (_WIN32)
 #ifndef WIN32_LEAN_AND_MEAN
  #define WIN32_LEAN_AND_MEAN
 #endif
 #ifndef NOMINMAX
  #define NOMINMAX
 #endif
 #include <windows.h>
#else
 #include <mutex>
#endif

namespace toolkit_detail
{
namespace
{
   #if defined (_WIN32)
    /** A critical section with its lifetime: initialised by the first caller (function-local
        statics are initialised once, thread-safely), deleted when the process exits. */
    struct GeneratorLock
    {
        GeneratorLock() noexcept            { InitializeCriticalSection (&section); }
        ~GeneratorLock()                    { DeleteCriticalSection (&section); }
        void enter() noexcept               { EnterCriticalSection (&section); }
        void leave() noexcept               { LeaveCriticalSection (&section); }

        CRITICAL_SECTION section;
    };
   #else
    // Offers the same two calls as the Windows version. Unlike a critical section, std::mutex must
    // not be locked again by the thread that holds it, so locks on one generator must not nest.
    struct GeneratorLock
    {
        void enter() noexcept               { mutex.lock(); }
        void leave() noexcept               { mutex.unlock(); }

        std::mutex mutex;
    };
   #endif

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
        // Every value other than gaussian shares the uniform lock.
        return generator == RandomGenerator::gaussian ? gaussianLock() : uniformLock();
    }
}

RandomFillLock::RandomFillLock (RandomGenerator generator) noexcept : held (generator)
{
    lockOf (held).enter();
}

RandomFillLock::~RandomFillLock() noexcept
{
    // Uses the stored generator, so the lock left is the one entered.
    lockOf (held).leave();
}
}
