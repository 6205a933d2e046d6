#include "foundation/platform/QRVPlatformExitHandlers.h"
#include <juce_core/juce_core.h>

#include <atomic>

#if JUCE_LINUX
#include <pthread.h>
#endif

namespace QRVPlatformExitHandlers
{
    namespace
    {
        // Constant-initialised and trivially destroyed, as everything here: a registration may come
        // before any static object of the module is made, and after they are destroyed.
        std::atomic<int> numUnderWay { 0 };
        std::atomic<void (*)()> inRegistrationHook { nullptr };
        std::atomic<void (*)()> forkWaitsHook { nullptr };
    }

    int getNumRegistrationsUnderWay() noexcept { return numUnderWay.load(); }

    void setHooksForTests (void (*inRegistration)(), void (*forkWaits)())
    {
        inRegistrationHook.store (inRegistration);
        forkWaitsHook.store (forkWaits);
    }
}

#if JUCE_LINUX
namespace
{
    using namespace QRVPlatformExitHandlers;

    // Zero-initialised and trivially destroyed. Made recursive before first use (see
    // installForkHandlers), so that a registration that the forking thread makes in another fork
    // handler, after this one has taken the section, goes through.
    pthread_mutex_t section;
    pthread_mutexattr_t recursive;

    // pthread_once, not a function's static: a child forked while it runs finds it undone and runs
    // it again, where a static's guard would stay taken in the child for good.
    pthread_once_t forkHandlersInstalled = PTHREAD_ONCE_INIT;

    void takeBeforeFork()
    {
        if (::pthread_mutex_trylock (&section) == 0)
            return;

        if (auto* hook = forkWaitsHook.load())
            hook();

        ::pthread_mutex_lock (&section);
    }

    void releaseAfterForkInParent() { ::pthread_mutex_unlock (&section); }

    // The child's one thread took the section before the fork, under the thread ID it had in the
    // parent: made again, free, rather than unlocked.
    void releaseAfterForkInChild() { ::pthread_mutex_init (&section, &recursive); }

    void installForkHandlers()
    {
        ::pthread_mutexattr_init (&recursive);
        ::pthread_mutexattr_settype (&recursive, PTHREAD_MUTEX_RECURSIVE);
        ::pthread_mutex_init (&section, &recursive);

        ::pthread_atfork (takeBeforeFork, releaseAfterForkInParent, releaseAfterForkInChild);
    }
}

extern "C" int __real___cxa_atexit (void (*function) (void*), void* argument, void* module);
extern "C" int __wrap___cxa_atexit (void (*function) (void*), void* argument, void* module);

/** What the code linked with this module calls in place of the C runtime's registration (see the
    link options of the foundation room). */
extern "C" __attribute__ ((used)) int __wrap___cxa_atexit (void (*function) (void*), void* argument, void* module)
{
    // Installed before the section is taken: installing takes the C runtime's fork handler lock,
    // which a fork may hold while it waits for the section.
    ::pthread_once (&forkHandlersInstalled, installForkHandlers);

    ::pthread_mutex_lock (&section);
    ++numUnderWay;

    if (auto* hook = inRegistrationHook.load())
        hook();

    const int result = __real___cxa_atexit (function, argument, module);
    --numUnderWay;
    ::pthread_mutex_unlock (&section);
    return result;
}
#endif
