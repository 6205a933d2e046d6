#include "network/QRVPlatformHttp.h"
#include "foundation/platform/QRVPlatformLibraryPin.h"
#include "foundation/services/QRVJobPool.h"
#include <juce_core/juce_core.h>

#include <atomic>

#if JUCE_LINUX
#include <algorithm>
#include <cerrno>
#include <dlfcn.h>
#include <sys/resource.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#endif

namespace QRVPlatformHttp
{
    namespace
    {
        std::atomic<void (*)()> setUpHook { nullptr };
    }

    void setSetUpHookForTests (void (*hook)()) { setUpHook.store (hook); }

#if JUCE_LINUX
    namespace
    {
        std::atomic<bool> setUp { false };

        /** Loads the library and its TLS library and sets them up; whether the library was found.
            The library found stays loaded for the life of the process: JUCE closes its own handle
            at exit, and unloading libcurl then would strand the global state it set up (which leak
            checkers report as lost memory). */
        bool loadAndSetUp()
        {
            if (auto* hook = setUpHook.load())
                hook();

            // The names JUCE itself tries, in its order.
            for (auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
            {
                if (auto* handle = ::dlopen (name, RTLD_LOCAL | RTLD_NOW))
                {
                    if (::dlsym (handle, "curl_multi_init") != nullptr)
                    {
                        // The library's global set-up registers the TLS library's exit handlers;
                        // done here, once, the pools' exit wait is registered after them and so
                        // runs first: a request left running when its instance went never meets a
                        // TLS library torn down under it as the process ends.
                        using GlobalInit = int (*) (long);

                        if (auto globalInit = reinterpret_cast<GlobalInit> (::dlsym (handle, "curl_global_init")))
                            globalInit (3); // CURL_GLOBAL_DEFAULT

                        // JUCE makes its own HTTP statics (its libcurl lock and handle) with the
                        // first stream. One made and dropped here, unconnected, makes them before
                        // the exit wait is registered, so they are destroyed after it: a request
                        // still cleaning its stream up as the process ends never meets them gone.
                        {
                            const juce::WebInputStream first (juce::URL ("http://127.0.0.1/"), false);
                        }

                        QRVJobPool::waitAtExitForWorkersLeftRunning();
                        return true;
                    }

                    ::dlclose (handle);
                }
            }

            return false;
        }

        /** Lowers the calling thread's scheduling priority by this many nice steps (at most to the
            lowest). Linux keeps a nice value per thread; a thread cannot raise it back later. */
        void lowerThisThreadsPriority (int steps)
        {
            const auto self = (id_t)::gettid();
            errno = 0;
            const auto current = ::getpriority (PRIO_PROCESS, self);

            if (errno == 0)
                ::setpriority (PRIO_PROCESS, self, std::min (current + steps, 19));
        }

        /** Runs the set-up on a thread of its own, below the priority of the thread that asks, and
            waits for it there. */
        bool setUpBelowThisThreadsPriority()
        {
            // The set-up is tens of milliseconds of work for the processor (mapping a dozen
            // libraries and relocating them), and a host may give the plug-in's threads a single
            // core. At the host's own priority it takes half of that core from whatever the host
            // does meanwhile: a teardown of another instance then waits milliseconds each time
            // it hands over to the message thread, which the scheduler runs only at its next
            // tick. Ten steps lower, both run the moment they are woken. Not the lowest class
            // (SCHED_IDLE): the dynamic loader's lock is held all along, and a host thread that
            // creates a thread or loads a library waits for it; on a machine whose cores are all
            // busy the set-up still gets a share of them.
            bool found = false;

            try
            {
                std::thread setUpThread ([&found] {
                    juce::Thread::setCurrentThreadName ("HTTP Set-up");
                    lowerThisThreadsPriority (10);
                    found = loadAndSetUp();
                });

                setUpThread.join();
            }
            catch (const std::system_error&)
            {
                // No thread to spare: set up here, at this thread's priority.
                found = loadAndSetUp();
            }

            return found;
        }
    }

    bool isAvailable (SetUpPriority priority)
    {
        static const bool available = [priority] {
            // An instance destroyed while this runs leaves its request's worker running, and the
            // pool then pins this module, which waits for the dynamic loader: for the whole load,
            // were it not pinned already. Pinned first, the library also stays while the threads
            // that will run into the HTTP library from now on run.
            QRVPlatformLibraryPin::pinThisModule();
            return priority == SetUpPriority::belowCaller ? setUpBelowThisThreadsPriority() : loadAndSetUp();
        }();

        setUp.store (true);
        return available;
    }

    bool isSetUp() { return setUp.load(); }
#else
    bool isAvailable (SetUpPriority) { return true; }

    bool isSetUp() { return true; }
#endif
}
