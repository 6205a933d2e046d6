#pragma once

#include <juce_core/juce_core.h>

/**
    The lock of the log file: exactly one per loaded library, shared by every plug-in instance that
    library serves. Held for each append of a record and while a starting logger creates and trims
    the file; nothing else takes it. Never destroyed: a thread of an instance still open as the
    process ends may write a record while the library's static objects are destroyed.
*/
extern juce::CriticalSection& LoggerLock;
