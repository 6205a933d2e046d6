#pragma once

#include <juce_core/juce_core.h>

/**
    Ties a web stream to the pool job running on the constructing thread: when the job is told to
    exit (its pool is being stopped), the stream is cancelled at once, so a request blocked in a
    connection or a read returns within moments instead of at its time-out. On a thread that runs
    no pool job it watches nothing.

    Lives on the request's thread, on the stack, for one exchange; the stream must be detached
    (setStream (nullptr)) before it is destroyed.
*/
class QRVJobExitWatch : private juce::Thread::Listener
{
public:
    QRVJobExitWatch();
    ~QRVJobExitWatch() override;

    /** Watches this stream from now on (null: none). A stream attached after the job was told to
        exit is cancelled at once. */
    void setStream (juce::WebInputStream* streamToCancel);

    /** Whether the watched job has been told to exit; false when there is no job. */
    bool shouldExit() const noexcept;

    /** Whether the pool job running on the calling thread has been told to exit. */
    static bool currentJobShouldExit() noexcept;

private:
    void exitSignalSent() override;

    juce::ThreadPoolJob* const job;
    juce::CriticalSection streamLock;
    juce::WebInputStream* stream = nullptr;

    JUCE_DECLARE_NON_COPYABLE (QRVJobExitWatch)
};
