// The library of tests/exit-handlers-probe/CMakeLists.txt: one static object with a destructor,
// which calls what the host set, and what the library's exit handling knows.

#include "foundation/interfaces/QRVProcessEnd.h"
#include "foundation/platform/QRVPlatformExitHandlers.h"

#include <cstdlib>
#include <dlfcn.h>

namespace
{
    /** With TARVEX_PROBE_NEVER_UNLOADED set, the library pins itself as it loads and says so, as
        the plug-in does; without it, it stays a library that an unload gives back. */
    __attribute__ ((constructor)) void pinIfAsked()
    {
        Dl_info info {};

        if (std::getenv ("TARVEX_PROBE_NEVER_UNLOADED") != nullptr
            && ::dladdr (reinterpret_cast<void*> (&pinIfAsked), &info) != 0
            && ::dlopen (info.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE) != nullptr)
            QRVPlatformExitHandlers::markNeverUnloaded();
    }

    void (*tellTheHost)() = nullptr;

    struct StaticObject
    {
        ~StaticObject()
        {
            if (tellTheHost != nullptr)
                tellTheHost();
        }
    };

    StaticObject staticObject;
}

/** Has told called when the library's static object is destroyed. */
extern "C" __attribute__ ((visibility ("default"))) void probeWhenDestroyed (void (*told)()) { tellTheHost = told; }

/** How many exit handlers the library holds. */
extern "C" __attribute__ ((visibility ("default"))) int probeNumHeldExitHandlers()
{
    return QRVPlatformExitHandlers::getNumHeld();
}

/** Whether the library has seen the process's end begin. */
extern "C" __attribute__ ((visibility ("default"))) bool probeProcessEndHasBegun() { return QRVProcessEnd::hasBegun(); }
