#pragma once

#include <juce_core/juce_core.h>

/**
    The lock of the log file: exactly one per loaded library, shared by every plug-in instance that
    library serves. Held for each append of a record and while a starting logger creates and trims
    the file; nothing else takes it. Never destroyed: a thread of an instance still open as the
    process ends may still write a record.

    Every thread that logs waits behind it, host threads that create or delete an instance among
    them. A holder may wait under it for another process to let go of the file's lock, for
    QRVPlatformLogAppend::lockWaitMs at most and only the first time that lock is found held; the
    appends behind it then try that lock once and go on without it.
*/
extern juce::CriticalSection& LoggerLock;

/** LoggerLock, as the log takes it: a child forked while another thread of its parent held it
    first makes it again, free, as that thread does not exist in the child. What it guards stays
    usable wherever the fork fell: a count, flags, and strings assigned by swapping a pointer (at
    worst one string is never freed). */
juce::CriticalSection& getLoggerLock() noexcept;
