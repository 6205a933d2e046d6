#pragma once

#include <juce_core/juce_core.h>
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The log writer of one processor instance. Its start trims an oversized log file, records the
    threshold from LOG_LEVEL and writes the BEGIN LOG banner; its end writes END LOG. With CRASH_LOG
    set it holds the library's crash hook for its life.

    writeLine may be called from any thread; the threshold, crash flag and ID are fixed once the
    constructor has returned.
*/
class QRVLogger : public QRVProcessorAccess
{
public:
    /** Starts the logger: may take some milliseconds because it may rewrite the log file, but waits
        for no other process that holds the log file's lock beyond a short bound. */
    explicit QRVLogger (QRVProcessorInterface* processorInterface);

    /** Writes the END LOG footer as an INFO record and releases the crash hook it held. */
    ~QRVLogger();

    /** Writes one record when its level passes the threshold: L >= T, and L is FOCUS exactly when T
        is FOCUS. The record carries the processor's wrapper name and this logger's ID. */
    void writeLine (const juce::String& text, int level);

    /** The 8 lower-case hexadecimal digits that end every record prefix of this logger. */
    const juce::String& getLoggerId() const noexcept { return loggerId; }

    /** The record threshold read from LOG_LEVEL at the start. */
    int getThreshold() const noexcept { return threshold; }

    /** Whether this logger installed the crash hook (CRASH_LOG was true at its start). */
    bool isCrashLogInstalled() const noexcept { return crashFilterInstalled; }

    /** True when a record of that level passes the threshold. */
    static bool passesThreshold (int level, int threshold) noexcept;

private:
    juce::String buildBanner() const;
    juce::String getWrapperName() const;

    juce::CriticalSection lock;
    bool crashFilterInstalled = false;
    int threshold = 2;
    juce::String loggerId;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVLogger)
};
