#include "foundation/logging/LoggerLock.h"
#include "foundation/platform/QRVPlatformPerProcessLock.h"

namespace
{
    // Made as the module loads, on the thread loading it, before any thread can log; never
    // destroyed. (On Linux the process's end destroys nothing of the module anyway; on Windows a
    // program that links the framework destroys its static objects as it ends, while threads of
    // an instance still open may log.)
    auto& loggerLock = *new QRVPlatformPerProcessLock<juce::CriticalSection>();
}

juce::CriticalSection& LoggerLock = loggerLock.getAsMade();

juce::CriticalSection& getLoggerLock() noexcept { return loggerLock.get(); }
