#include "network/QRVPlatformHttp.h"
#include "processor/services/QRVJobPool.h"
#include <juce_core/juce_core.h>

#if JUCE_LINUX
 #include <dlfcn.h>
#endif

namespace QRVPlatformHttp
{
   #if JUCE_LINUX
    bool isAvailable()
    {
        // The names JUCE itself tries, in its order. The library found stays loaded for the life
        // of the process: JUCE closes its own handle at exit, and unloading libcurl then would
        // strand the global state it set up (which leak checkers report as lost memory).
        static const bool available = []
        {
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

                        QRVJobPool::waitAtExitForWorkersLeftRunning();
                        return true;
                    }

                    ::dlclose (handle);
                }
            }

            return false;
        }();

        return available;
    }
   #else
    bool isAvailable()
    {
        return true;
    }
   #endif
}
