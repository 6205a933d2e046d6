#include "foundation/platform/QRVPlatformExitHandlers.h"
#include "foundation/interfaces/QRVProcessEnd.h"

#include <atomic>
#include <cstdlib>

// Linux only, as the link wrap; without JUCE's headers, so that a test's library of its own can
// take this file with nothing else.

namespace QRVPlatformExitHandlers
{
    namespace
    {
        // Constant-initialised and trivially destroyed, as everything here: a registration may come
        // before any static object of the module is made, and after the list has been run.
        std::atomic<int> numHeld { 0 };
        std::atomic<void (*)()> registrationHook { nullptr };

        /** Set by markNeverUnloaded: the module's destructor can only be the process's end. */
        std::atomic<bool> neverUnloaded { false };
    }

    void markNeverUnloaded() noexcept { neverUnloaded.store (true); }

    int getNumHeld() noexcept { return numHeld.load(); }

    void setRegistrationHookForTests (void (*hook)()) { registrationHook.store (hook); }
}

#if defined(__linux__)
extern "C" void* __dso_handle;
extern "C" int __real___cxa_atexit (void (*function) (void*), void* argument, void* module);
extern "C" int __wrap___cxa_atexit (void (*function) (void*), void* argument, void* module);

namespace
{
    using namespace QRVPlatformExitHandlers;

    struct Handler
    {
        void (*function) (void*);
        void* argument;
        Handler* next;
    };

    /** The handlers not run yet, the newest first. */
    std::atomic<Handler*> held { nullptr };

    /** Set as the unload runs the list: the module's C runtime handler, run after it by the
        unload's finalisation, then has nothing to mark. */
    std::atomic<bool> unloading { false };

    /** Runs the held handlers, last registered first, and frees them. A handler that registers
        another one (a static object first used in a destructor) adds it to the list, taken next. */
    void runHeldHandlers()
    {
        while (auto* handler = held.exchange (nullptr))
        {
            while (handler != nullptr)
            {
                auto* const next = handler->next;
                --numHeld;
                handler->function (handler->argument);
                std::free (handler);
                handler = next;
            }
        }
    }

    /** The module's one registration with the C runtime: run as the process ends. */
    void atProcessEnd (void*)
    {
        if (! unloading.load())
            QRVProcessEnd::begin();
    }

    /** Made as the module loads, before any static object of it, on the thread loading it. */
    __attribute__ ((constructor (101))) void registerWithTheCRuntime()
    {
        __real___cxa_atexit (atProcessEnd, nullptr, &__dso_handle);
    }

    /** Run as the module is unloaded, before the C runtime's finalisation of it, and as the process
        ends, after every exit handler. Only the first destroys what the module holds: after the
        process's end has begun, a thread of ours may still use any of it. The end is not always
        marked by then: an end that overtakes the module's load (another thread loading it as the
        process ends) runs the loaded libraries' finalisation before the handler that marks it, and
        nothing the C library offers tells that finalisation from an unload. A module that can
        never be unloaded knows it is the end. */
    __attribute__ ((destructor)) void atUnload()
    {
        if (QRVProcessEnd::hasBegun() || neverUnloaded.load())
            return;

        unloading.store (true);
        runHeldHandlers();
    }
}

/** What the code linked with this module calls in place of the C runtime's registration (see the
    link options of the foundation room). Takes no lock: a fork copies the list with or without
    this handler, never half added. */
extern "C" __attribute__ ((used)) int __wrap___cxa_atexit (void (*function) (void*), void* argument, void*)
{
    if (auto* hook = registrationHook.load())
        hook();

    auto* handler = static_cast<Handler*> (std::malloc (sizeof (Handler)));

    if (handler == nullptr)
        return -1;

    handler->function = function;
    handler->argument = argument;
    handler->next = held.load();

    while (! held.compare_exchange_weak (handler->next, handler)) {}

    ++numHeld;
    return 0;
}
#endif
