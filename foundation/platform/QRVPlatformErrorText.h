#pragma once

#include <juce_core/juce_core.h>

/**
    The system's own words for the last failed call of the calling thread, for log records:
    Windows: FormatMessageW of GetLastError(); POSIX: strerror of errno. Read it right after the
    call that failed, before anything else can change the error. Callable from any thread but the
    audio thread (it allocates).
*/
namespace QRVPlatformErrorText
{
    /** "No space left on device", "Access is denied.", ... never empty. */
    juce::String lastError();
}
