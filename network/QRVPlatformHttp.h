#pragma once

/**
    Whether this machine can make HTTP requests through JUCE at all. On Linux JUCE loads libcurl
    only when the first request is made and fails hard when it is missing, so requests ask first;
    on Windows the system's HTTP library is always there. On Linux the library found is kept
    loaded until the process ends.
*/
namespace QRVPlatformHttp
{
    /** Checked once per process; callable from any thread. The first call sets the library up,
        which loads libraries and may take a moment; later calls return at once. */
    bool isAvailable();

    /** Whether the first call to isAvailable() has finished, whatever it found. Any thread. */
    bool isSetUp();

    /** For tests: a function the set-up calls on its thread before it loads anything (to hold a
        load under way as long as a test needs); null for none. Set before the first request. Only
        where the library is set up at run time (Linux). */
    void setSetUpHookForTests (void (*hook)());
}
