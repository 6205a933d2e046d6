#pragma once

/**
    A name lookup that never answers, for the tests of requests that meet one: this test program
    provides its own getaddrinfo (the HTTP library, loaded at run time, finds it before the C
    library's), which holds every lookup of a name ending in `suffix` until release() and then
    fails it, as a resolver that never answers ends after its time-outs. Every other name goes to
    the system's resolver unchanged.

    Threading: any thread.
*/
namespace BlockingResolver
{
    /** Names ending in this are held; the ".test" domain is reserved and never resolves anyway. */
    constexpr const char* suffix = ".unanswered.test";

    /** Lookups being held now. */
    int getNumHeld();

    /** Waits until at least count lookups are held; false after timeoutMs. */
    bool waitForHeld (int count, int timeoutMs);

    /** Fails every held lookup at once, and the later ones without holding them, until arm(). */
    void release();

    /** Holds lookups again (the state at the start of the program). */
    void arm();
}
