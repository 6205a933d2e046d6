#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <new>
#include <thread>

#if ! JUCE_WINDOWS
#include <unistd.h>
#endif

/**
    A lock of which each process has its own: a child forked while another thread of its parent
    held it finds it free.

    fork() copies a lock as it is, and a lock that another thread of the parent held stays taken in
    the child for good, as that thread does not exist there. Rather than a fork handler (see
    QRVPlatformExitHandlers for why the module registers none), the lock notes the process that made
    it, and the first use of it in another process makes it again, in place, without locking or
    destroying the copy (its holder is another process's thread). Other threads of that process that
    come meanwhile wait for the few instructions this takes. What the lock guards must stay usable
    wherever the fork fell.

    The lock is made with the holder, so that any thread that takes it directly, without get(),
    takes the one get() answers in the same process. Windows has no fork: get() answers the lock.

    Threading: any thread.
*/
template <typename Lock>
class QRVPlatformPerProcessLock
{
public:
    QRVPlatformPerProcessLock() : maker (currentProcess()) {}

    /** The lock, made again first when this process did not make it. */
    Lock& get() noexcept
    {
#if ! JUCE_WINDOWS
        const long self = currentProcess();

        for (;;)
        {
            long seen = maker.load (std::memory_order_acquire);

            if (seen == self)
                return lock;

            // Another thread of this process makes it again just now.
            if (seen == -self)
            {
                std::this_thread::yield();
                continue;
            }

            if (maker.compare_exchange_weak (seen, -self, std::memory_order_acquire))
            {
                new (&lock) Lock();
                maker.store (self, std::memory_order_release);
                return lock;
            }
        }
#else
        return lock;
#endif
    }

    /** The lock as it is, in whichever process: for a thread of the process that made it. */
    Lock& getAsMade() noexcept { return lock; }

private:
    static long currentProcess() noexcept
    {
#if ! JUCE_WINDOWS
        return (long) ::getpid();
#else
        return 0;
#endif
    }

    Lock lock;

    /** The process that made the lock; its negative while a thread of that process makes it again. */
    std::atomic<long> maker;

    JUCE_DECLARE_NON_COPYABLE (QRVPlatformPerProcessLock)
};
