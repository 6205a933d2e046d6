#include "QRVPlatformHttp.h"
#include <juce_core/juce_core.h>

namespace QRVPlatformHttp
{
   #if JUCE_LINUX
    bool isAvailable()
    {
        // The names JUCE itself tries, in its order.
        static const bool available = []
        {
            for (auto* name : { "libcurl.so", "libcurl.so.4", "libcurl.so.3" })
            {
                juce::DynamicLibrary library;

                if (library.open (name) && library.getFunction ("curl_multi_init") != nullptr)
                    return true;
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
