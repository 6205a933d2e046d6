#include "foundation/platform/QRVPlatformLibraryPin.h"
#include <juce_core/juce_core.h>

#include <atomic>

#if JUCE_WINDOWS
#include <windows.h>
#elif JUCE_LINUX
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#endif

namespace QRVPlatformLibraryPin
{
    namespace
    {
        std::atomic<bool> pinned { false };

        bool pinModule()
        {
#if JUCE_WINDOWS
            HMODULE module = nullptr;
            return ::GetModuleHandleExW (GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                                         reinterpret_cast<LPCWSTR> (&pinThisModule),
                                         &module)
                   != 0;
#elif JUCE_LINUX
            Dl_info info {};

            if (::dladdr (reinterpret_cast<void*> (&pinThisModule), &info) == 0 || info.dli_fname == nullptr)
                return false;

            // The handle is deliberately never closed: with RTLD_NODELETE the module stays mapped
            // whatever the host does with its own handle.
            if (::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
                return true;

            // Linked into the program itself, which is never unloaded: nothing to pin.
            char modulePath[PATH_MAX] {}, programPath[PATH_MAX] {};
            return ::realpath (info.dli_fname, modulePath) != nullptr
                   && ::realpath ("/proc/self/exe", programPath) != nullptr
                   && std::strcmp (modulePath, programPath) == 0;
#else
            return false;
#endif
        }
    }

    bool pinThisModule()
    {
        // No lock: pinning twice at once only pins twice, and a child forked meanwhile must not
        // find a lock taken for good.
        if (! pinned.load() && pinModule())
            pinned.store (true);

        return pinned.load();
    }

    bool isPinned() { return pinned.load(); }
}
