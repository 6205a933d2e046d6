#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

/**
    Ties a web stream to the pool job running on the constructing thread and to a deadline: when
    the job is told to exit (its pool is being stopped) or the deadline passes, the stream is
    cancelled at once, so a request blocked in a connection or a read returns within moments
    instead of at its time-out or never. On a thread that runs no pool job only the deadline is
    watched; without a deadline, nothing.

    Lives on the request's thread, on the stack, for one exchange; the stream must be detached
    (setStream (nullptr)) before it is destroyed. The deadline and the exit request are acted on by
    a thread of the watch's own, which setDeadline starts and the destructor ends: cancelling a
    stream can block (it waits for a name lookup in progress), and the exit request comes from the
    thread that destroys the processor, which must never wait for the network. That thread only
    notes the request.
*/
class QRVJobExitWatch : private juce::Thread::Listener
{
public:
    using Clock = std::chrono::steady_clock;

    QRVJobExitWatch();
    ~QRVJobExitWatch() override;

    /** Watches this stream from now on (null: none). A stream attached after the job was told to
        exit or after the deadline passed is cancelled at once. */
    void setStream (juce::WebInputStream* streamToCancel);

    /** Cancels the watched stream when the time comes; a later call moves the deadline, earlier
        or later, unless it has passed already. */
    void setDeadline (Clock::time_point deadline);

    /** Whether the watched job has been told to exit, or the process has begun to end (see
        QRVProcessEnd): a request then stops as its job would, delivering nothing. */
    bool shouldExit() const noexcept;

    /** Whether the deadline passed (and the stream, if any, was cancelled). */
    bool hasMissedDeadline() const noexcept { return deadlinePassed.load(); }

    /** Whether the pool job running on the calling thread has been told to exit, or the process
        has begun to end. */
    static bool currentJobShouldExit() noexcept;

private:
    void exitSignalSent() override;
    void cancelStream();
    void watchDeadline();

    juce::ThreadPoolJob* const job;
    juce::CriticalSection streamLock;
    juce::WebInputStream* stream = nullptr;

    std::mutex deadlineMutex;
    std::condition_variable deadlineMoved;
    Clock::time_point deadline;
    bool ending = false;
    bool exitRequested = false;
    std::atomic<bool> deadlinePassed { false };
    std::thread deadlineThread;

    JUCE_DECLARE_NON_COPYABLE (QRVJobExitWatch)
};
