#include "network/QRVPlatformHttp.h"
#include "foundation/platform/QRVPlatformLibraryPin.h"
#include "foundation/services/QRVJobPool.h"
#include <juce_core/juce_core.h>

#include <atomic>

#if JUCE_LINUX
#include <dlfcn.h>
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
    }

    bool isAvailable()
    {
        // The names JUCE itself tries, in its order. The library found stays loaded for the life
        // of the process: JUCE closes its own handle at exit, and unloading libcurl then would
        // strand the global state it set up (which leak checkers report as lost memory).
        static const bool available = [] {
            // An instance destroyed while this runs leaves its request's worker running, and the
            // pool then pins this module, which waits for the dynamic loader: for the whole load,
            // were it not pinned already. Pinned first, the library also stays while the threads
            // that will run into the HTTP library from now on run.
            QRVPlatformLibraryPin::pinThisModule();

            if (auto* hook = setUpHook.load())
                hook();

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
        }();

        setUp.store (true);
        return available;
    }

    bool isSetUp() { return setUp.load(); }
#else
    bool isAvailable() { return true; }

    bool isSetUp() { return true; }
#endif
}
