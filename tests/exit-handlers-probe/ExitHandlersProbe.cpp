// The library of tests/exit-handlers-probe/CMakeLists.txt: one static object with a destructor,
// which calls what the host set, and what the library's exit handling knows.

#include "foundation/interfaces/QRVProcessEnd.h"
#include "foundation/platform/QRVPlatformExitHandlers.h"

namespace
{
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
