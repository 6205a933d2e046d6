#pragma once

/**
    Keeps fork() from copying the process while code of this module registers an exit handler.

    The C runtime guards its list of exit handlers with one lock of its own, which fork() leaves as
    it was. A child forked while another thread of its parent was registering one (an atexit call,
    or a function's static object with a destructor, made on its first use) has that lock taken for
    good by a thread it lacks, and its exit() waits for it forever. A host that forks (to start a
    helper, a scanner) while an instance sets itself up on its background threads (the JUCE
    threads starting, the first request's worker reaching JUCE's network statics and the exit
    waits) leaves such children behind.

    On Linux every registration that the code linked with this module makes, ours and JUCE's alike,
    the compiler's for static objects included, goes through here: the link wraps the C runtime's
    registration (--wrap=__cxa_atexit, which std::atexit calls too). A registration and fork() then
    exclude each other through fork handlers: a fork waits for a registration under way, and a
    registration waits for a fork under way, so that every child inherits the list's lock free.
    What the excluded section runs is the C runtime's registration alone, which takes no lock that a
    forking thread may hold (the loader's above all): neither side waits for anything but the
    other's short step. A registration that the forking thread makes itself during the fork (in a
    fork handler) goes through at once. Registrations by other libraries are not ours to guard.

    Elsewhere (Windows has no fork) nothing is wrapped and nothing here is used.

    Threading: any thread, a forked child's included.
*/
namespace QRVPlatformExitHandlers
{
    /** How many registrations are inside the section that excludes fork right now. In a child
        forked from a process, what its parent's count was at the fork. */
    int getNumRegistrationsUnderWay() noexcept;

    /** For tests: inRegistration is called inside the excluded section of every registration,
        before the C runtime's; forkWaits by a fork that finds a registration under way, before it
        waits for it. Either may be null. Set before the registrations they concern. */
    void setHooksForTests (void (*inRegistration)(), void (*forkWaits)());
}
