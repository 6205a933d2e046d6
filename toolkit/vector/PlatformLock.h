#pragma once

/*  The toolkit's lock: a critical section in the Windows build, the platform lock its shared
    state was designed around, and std::mutex on Linux and the other POSIX builds. Internal to
    the toolkit's lock owners (the random fills' generators, the synthesis units' shared tables).
*/
#if defined(_WIN32)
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
#if defined(_WIN32)
    /** A critical section, initialised when the object is constructed and deleted when it is
        destroyed. Any thread; not recursive by contract (callers never re-enter). */
    struct PlatformLock
    {
        PlatformLock() noexcept { InitializeCriticalSection (&section); }
        ~PlatformLock() { DeleteCriticalSection (&section); }
        void enter() noexcept { EnterCriticalSection (&section); }
        void leave() noexcept { LeaveCriticalSection (&section); }

        PlatformLock (const PlatformLock&) = delete;
        PlatformLock& operator= (const PlatformLock&) = delete;

        CRITICAL_SECTION section;
    };
#else
    /** A std::mutex. Any thread; not recursive. */
    struct PlatformLock
    {
        void enter() noexcept { mutex.lock(); }
        void leave() noexcept { mutex.unlock(); }

        std::mutex mutex;
    };
#endif
}
