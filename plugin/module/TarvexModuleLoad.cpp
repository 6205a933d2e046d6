#include "foundation/platform/QRVPlatformExitHandlers.h"
#include "foundation/platform/QRVPlatformLibraryPin.h"

// Compiled into each loadable module of the plug-in (the format wrappers and the AAX stand-in), not
// into the shared code that the tests and benchmarks link: what the module does as it loads.

namespace
{
    /** Pins the module before anything of it is made, and only then tells its exit handling that
        its destructor can only be the process's end. A host thread may load the module just as
        another ends the process: that end finalises the module without the end marked, and must
        destroy nothing the loading thread goes on to use. A module that could not pin itself
        stays one that an unload gives back. */
    __attribute__ ((constructor (102))) void pinAsTheModuleLoads()
    {
        if (QRVPlatformLibraryPin::pinThisModule())
            QRVPlatformExitHandlers::markNeverUnloaded();
    }
}
