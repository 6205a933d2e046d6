#pragma once

/**
    Registers this library's exit handlers, and makes what registers one on first use, so that no
    fork copies the process in the middle.

    The C runtime guards its list of exit handlers with one lock of its own, which fork() leaves as
    it was: a child forked while another thread of its parent was registering an exit handler (an
    atexit call, or a function's static object made on first use) has that lock taken for good, and
    its exit() waits for it forever. A host that forks (to start a helper, a scanner) while an
    instance sets itself up on its background threads would leave such children behind. Here the
    registration and fork() exclude each other: a fork waits for a registration under way here, and
    a registration waits for a fork under way, so that every child inherits the lock free. It covers
    the registrations made here only; what other code registers on its own threads is not ours to
    guard, so the library makes its own on the threads a host calls it on wherever it can.

    On Windows, which has no fork, it only registers.

    Threading: any thread, a forked child's included. What runs excluding fork must take no lock
    that a thread may hold as it forks (the dynamic loader's, above all: no library is loaded or
    looked up in it), so that neither side waits for anything but the other's short step.
*/
namespace QRVPlatformExitHandler
{
    /** Registers the handler as std::atexit does; answers whether it was registered. */
    bool add (void (*handler)());

    /** Runs what (which may make static objects that register their destruction) while no fork
        can copy the process. */
    void runExcludingFork (void (*what)());
}
