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
}
