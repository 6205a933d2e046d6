#include "network/QRVPlatformHttp.h"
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
                        return true;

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
