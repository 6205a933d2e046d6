#pragma once

/**
    Whether this machine can make HTTP requests through JUCE at all. On Linux JUCE loads libcurl
    only when the first request is made and fails hard when it is missing, so requests ask first;
    on Windows the system's HTTP library is always there. On Linux the library found is kept
    loaded until the process ends.

    On Linux the set-up (loading the library and its TLS library, and their global set-up) runs once
    per process, on a thread of its own at the priority of the thread that starts it. Nothing ever
    joins that thread or waits for its load but those who ask for its result: a processor's
    teardown, the last one's included, never does, nor does the process's end. The thread runs
    nothing of JUCE and touches no object that a teardown or JUCE's shutdown destroys, and the
    module is pinned before it starts, so its code stays mapped for as long as the thread runs. What
    the process's end destroys is the loaded libraries' own state: the C library finalises them
    after the exit handlers. The libraries' global set-up therefore runs only while it holds the
    end off (QRVProcessEnd::HoldOff), a few milliseconds, and not at all once the end has begun, so
    that no finaliser meets it half done. The TLS library is set up without an exit handler of its
    own. A child forked meanwhile has none of the thread, and its requests learn nothing from it
    until they are told to exit.

    Threading: every member may be called from any thread.
*/
namespace QRVPlatformHttp
{
    /** Starts the set-up unless it has been started; returns at once. */
    void startSetUp();

    /** Whether the set-up has finished, whatever it found. */
    bool isSetUp();

    /** Starts the set-up unless it has been started, waits for it to finish and answers whether
        the library was found. */
    bool isAvailable();

    /** For tests: a function the set-up calls on its thread before it loads anything (to hold a
        load under way as long as a test needs); null for none. Set before the first request. Only
        where the library is set up at run time (Linux). */
    void setSetUpHookForTests (void (*hook)());

    /** For tests: a function the set-up calls on its thread once the library is loaded, as the
        first step of its global set-up (which the process's end waits for); null for none. Set
        before the first request. Only where the library is set up at run time (Linux). */
    void setLoadedHookForTests (void (*hook)());
}
