#pragma once

/**
    Whether this machine can make HTTP requests through JUCE at all. On Linux JUCE loads libcurl
    only when the first request is made and fails hard when it is missing, so requests ask first;
    on Windows the system's HTTP library is always there. On Linux the library found is kept
    loaded until the process ends.
*/
namespace QRVPlatformHttp
{
    /** At what scheduling priority the first call sets the library up. */
    enum class SetUpPriority
    {
        asCaller,   ///< on the calling thread
        belowCaller ///< on a thread of its own, ten nice steps below the caller, while the caller waits
    };

    /** Checked once per process; callable from any thread. The first call sets the library up,
        which loads libraries and may take a moment, at the priority it asks for; later calls
        return at once, whatever they ask. */
    bool isAvailable (SetUpPriority priority = SetUpPriority::asCaller);

    /** Whether the first call to isAvailable() has finished, whatever it found. Any thread. */
    bool isSetUp();

    /** For tests: a function the set-up calls on its thread before it loads anything (to hold a
        load under way as long as a test needs); null for none. Set before the first request. Only
        where the library is set up at run time (Linux). */
    void setSetUpHookForTests (void (*hook)());
}
