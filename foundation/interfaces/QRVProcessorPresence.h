#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

/**
    Counts the processors of the library that exist. Each processor holds one of these from before
    its first manager is built until after its last one is destroyed, so a processor being torn
    down still counts until its own teardown has ended (unlike an open QRVProcessorGate, which
    closes as the teardown begins).

    Threading: any thread.
*/
class QRVProcessorPresence
{
public:
    /** Counts one more processor. */
    QRVProcessorPresence() noexcept;

    /** Counts one fewer, and notes when. */
    ~QRVProcessorPresence();

    /** How many processors exist in the whole library now, those being built or torn down
        included. With a grace in milliseconds, the last one that went counts as well for that
        long after it went: the plug-in wrapper around a processor goes on tearing itself down
        for a moment after the processor has gone. Only a hint: the answer may be out of date at
        once. */
    static int count (int graceMs = 0) noexcept;

private:
    static std::atomic<int> numPresent;
    static std::atomic<juce::int64> lastWentAtTicks;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorPresence)
};
