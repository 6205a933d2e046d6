#pragma once

/**
    Keeps the module that holds this code (the plug-in's library, or the program it is linked into)
    loaded until the process ends.

    A background thread of ours that is left to finish on its own after its instance is gone still
    runs this module's code; a host that unloads the module once it has destroyed the last instance
    would pull that code from under the thread. Pinning the module first turns the host's unload
    into a no-op for it. On Linux the module is opened once more with RTLD_NODELETE, on Windows its
    handle is pinned with GetModuleHandleEx; elsewhere nothing is done.

    The job pools pin the module as they start its first thread of its own; a thread started
    elsewhere pins it before it starts.

    Threading: any thread; the first call pins, later calls return at once. Takes no lock.
*/
namespace QRVPlatformLibraryPin
{
    /** Pins the module; answers whether it is pinned now. */
    bool pinThisModule();

    /** Whether pinThisModule has succeeded in this process. */
    bool isPinned();
}
