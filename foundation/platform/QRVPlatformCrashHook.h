#pragma once

#include <juce_core/juce_core.h>

/**
    The process-wide hook through which a logger with CRASH_LOG set records a crash. Windows uses
    the unhandled-exception filter; elsewhere a std::terminate handler stands in. No signal handler
    is ever installed: the process belongs to the host.

    The hook is shared by every logger of this library that asked for it. The first acquire records
    the handler that was installed before and chains to it after writing the report; the last
    release puts that handler back (unless someone else has replaced ours meanwhile, whose handler
    then stays).
*/
namespace QRVPlatformCrashHook
{
    using ReportFunction = void (*)();

    /** Installs the hook for one more holder; the report function of the first holder is used. */
    void acquire (ReportFunction writeReport);

    /** Drops one holder; the last one restores the previous handler. */
    void release();

    /** Whether this library's hook is currently held by at least one logger. */
    bool isHeld();
}
