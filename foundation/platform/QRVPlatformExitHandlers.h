#pragma once

/**
    Where the exit handlers of this module go, and what the end of the process does with them: the
    module's part in a host's exit, fork and unload, in one place.

    The plug-in is a guest in the host's process. The host may end the process from any thread with
    instances open and requests in flight, fork at any moment from any thread (while it holds locks
    of its own, in fork handlers of its own that take them), and load and unload the module more
    than once. Whatever it does, no exit, child or host thread of it may wait without bound, and
    nothing may crash. The module's answer has four parts:

    1. Nothing is destroyed as the process ends, so nothing has to be waited for. On Linux every
       registration of an exit handler by code linked with this module (a static object's
       destructor, JUCE's and the compiler's included, or an atexit call) comes here instead of to
       the C runtime: the link wraps the C runtime's registration (--wrap=__cxa_atexit, which
       std::atexit calls too). The module keeps them, in the order they came, in a list of its own.
       As the process ends, the list is left as it is: a thread of ours still running then (a
       request waiting for an answer, a name look-up, a worker coming back from either) finds every
       static object of the module where it was until the process is gone, and the exit waits for
       none of them. The process's memory goes with the process.

    2. One registration with the C runtime per module, made as the module loads, on the thread
       that loads it, before anything of the module is made. It runs as the process ends (the C
       runtime's exit handlers) and only marks the end as begun (QRVProcessEnd::begin): every
       processor gate counts as closed from then on, so a late result is delivered to nobody;
       every job counts as told to exit, so a request that comes back stops as its job would; and
       a pool worker parks between jobs (QRVProcessEnd::parkIfOvertaken) instead of taking up
       more work for a process that is ending. It takes no lock, and waits only for a few
       milliseconds of work that the end must not meet half done (QRVProcessEnd::HoldOff: the HTTP
       library's global set-up, whose libraries the C library finalises after the exit handlers),
       and for that at most a bound. However many instances the module has made, the C
       runtime's list holds this one handler of it, so the exit loop (which takes the C runtime's
       lock between handlers, and which a child forked at that moment inherits taken) runs one
       handler of this module rather than hundreds.

    3. Unloading the module destroys what it holds. As a host unloads the module (dlclose, with no
       pin), the module's destructor function runs the list, last in first, before the C runtime's
       finalisation of the module. A module that ever started a thread of its own is pinned first
       (QRVPlatformLibraryPin, as the job pools' starter thread starts): a host's unload is then a
       no-op, the code of a thread still running (or parked) stays mapped, and a later load finds
       the same module, so what was never destroyed exists once, not once per load. A module that
       never started one has no thread of its own left, and gives back everything it made. (As
       built, a format wrapper cannot be unloaded at all: code of the C++ library in it has symbols
       that the loader keeps for the life of the process. The unload matters for a module without
       them, and tests/exit-handlers-probe/ shows it.) A module that pins itself as it loads says so
       (markNeverUnloaded), and its destructor then destroys nothing: a process end that overtakes
       the load on another thread finalises the module before the end is marked, and the C library
       offers no way to tell that from an unload. Each module of the plug-in does so.

    4. No part in a fork. The module registers no fork handler: a fork handler registered while the
       host holds a lock that its own fork handler takes (a host that loads plug-ins under its
       plug-in list lock) would wait for the fork that waits for that lock. A registration here takes
       no lock (the list is a lock-free stack), so a fork at any moment copies the list whole or
       without the newest handler, never half changed. A child forked from the process has the
       state of every thread of the parent and none of the threads: its exit runs the one handler,
       which waits for nothing, and the few locks a child may use of ours are made again by the
       child's first use of them (QRVPlatformPerProcessLock) rather than by a fork handler. (One
       hazard is the C library's own: as it finalises the loaded libraries, after the exit
       handlers, it holds its list of exit handlers locked while it waits for a fork under way, and
       a child copied then hangs in its exit, plug-in or not; bench/notes/process-exit.md.)

    What code of this module registers with std::atexit therefore runs only if the module is
    unloaded; a test that wants a function run at the process's end registers it with the C runtime
    itself (on_exit).

    Windows has no fork, and as a process ends there it stops every other thread before a library's
    exit handlers run: nothing is wrapped, the C runtime keeps the module's exit handlers, and
    nothing here is used.

    Threading: a registration on any thread, a forked child's included; the list is run only by
    the unload, when no thread of the module is left.
*/
namespace QRVPlatformExitHandlers
{
    /** How many exit handlers the module holds now: registered, not run. 0 where nothing is wrapped. */
    int getNumHeld() noexcept;

    /** Tells the module's exit handling that this module is never unloaded (it has pinned itself):
        its destructor then runs only as the process ends, and then destroys nothing. Called as the
        module loads, before the loader lets go of it; any thread, no lock. */
    void markNeverUnloaded() noexcept;

    /** For tests: called inside every registration, before the handler is added to the list;
        null for none. Set before the registrations it concerns. */
    void setRegistrationHookForTests (void (*hook)());
}
