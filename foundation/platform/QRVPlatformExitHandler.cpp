#include "foundation/platform/QRVPlatformExitHandler.h"
#include <juce_core/juce_core.h>

#include <cstdlib>

#if ! JUCE_WINDOWS
#include <mutex>
#include <new>
#include <pthread.h>
#endif

namespace QRVPlatformExitHandler
{
#if ! JUCE_WINDOWS
    namespace
    {
        // Both made before any code runs, and trivially destroyed: making them registers no exit
        // handler, and a registration may still come in while the process ends.
        std::mutex registering;
        pthread_once_t forkHandlersInstalled = PTHREAD_ONCE_INIT;

        void takeBeforeFork() { registering.lock(); }
        void releaseAfterForkInParent() { registering.unlock(); }

        // The child's only thread is the one that took it: made again, free.
        void releaseAfterForkInChild() { new (&registering) std::mutex(); }

        // pthread_once, not a function's static: a child forked while it runs finds it undone and
        // runs it again, where a static's guard would stay taken in the child for good.
        void installForkHandlers()
        {
            ::pthread_atfork (takeBeforeFork, releaseAfterForkInParent, releaseAfterForkInChild);
        }

        template <typename Function>
        auto excludingFork (Function&& function)
        {
            // Installed before the lock is taken: installing takes the C runtime's fork handler
            // lock, which a fork holds while it waits for this one.
            ::pthread_once (&forkHandlersInstalled, installForkHandlers);

            const std::lock_guard<std::mutex> held (registering);
            return function();
        }
    }

    void runExcludingFork (void (*what)()) { excludingFork (what); }

    bool add (void (*handler)())
    {
        return excludingFork ([handler] { return std::atexit (handler) == 0; });
    }
#else
    void runExcludingFork (void (*what)()) { what(); }

    bool add (void (*handler)()) { return std::atexit (handler) == 0; }
#endif
}
