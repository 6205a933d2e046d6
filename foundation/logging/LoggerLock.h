#pragma once

#include <juce_core/juce_core.h>

/**
    The lock of the log file: exactly one per loaded library, shared by every plug-in instance that
    library serves. Held for each append of a record and while a starting logger creates and trims
    the file; nothing else takes it. Never destroyed: a thread of an instance still open as the
    process ends may write a record while the library's static objects are destroyed.

    Every thread that logs waits behind it, host threads that create or delete an instance among
    them. A holder may wait under it for another process to let go of the file's lock, for
    QRVPlatformLogAppend::lockWaitMs at most and only the first time that lock is found held; the
    appends behind it then try that lock once and go on without it. A child forked while another
    thread held it gets it made again, free: that thread does not exist in the child.
*/
extern juce::CriticalSection& LoggerLock;
