#include "foundation/logging/LoggerLock.h"

#include <new>

#if ! JUCE_WINDOWS
#include <pthread.h>
#endif

namespace
{
    juce::CriticalSection& makeLoggerLock()
    {
        auto* lock = new juce::CriticalSection();

#if ! JUCE_WINDOWS
        // Run in a forked child, where only the forking thread exists: a lock another thread held
        // at the fork would stay held for good, and the child's first record would wait forever.
        // It is made again in place, without locking or destroying the old one. What it guards stays
        // usable wherever the fork fell: a count, flags, and strings assigned by swapping a pointer
        // (at worst one string is never freed).
        ::pthread_atfork (nullptr, nullptr, [] { new (&LoggerLock) juce::CriticalSection(); });
#endif
        return *lock;
    }
}

juce::CriticalSection& LoggerLock = makeLoggerLock();
