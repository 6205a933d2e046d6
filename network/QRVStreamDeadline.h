#pragma once

#include <juce_core/juce_core.h>
#include <condition_variable>
#include <mutex>
#include <thread>

/**
    Holds a whole transfer to a time limit: when the limit passes, the attached web stream is
    cancelled at once, even while its thread is blocked in a connection or a read, and
    hasPassed() turns true. A small waiting thread does the watching while the deadline lives.

    Made, used and destroyed on the transferring thread; the stream must be detached
    (setStream (nullptr)) before it is destroyed.
*/
class QRVStreamDeadline
{
public:
    /** Starts the clock: the limit passes limitMs milliseconds from now. */
    explicit QRVStreamDeadline (int limitMs);

    /** Stops the watching thread and waits for it. */
    ~QRVStreamDeadline();

    /** Watches this stream from now on (null: none). A stream attached after the limit passed is
        cancelled at once. */
    void setStream (juce::WebInputStream* streamToCancel);

    /** Whether the limit has passed. */
    bool hasPassed() const;

private:
    void watch();

    const std::chrono::steady_clock::time_point limit;
    mutable std::mutex mutex;
    std::condition_variable wake;
    juce::WebInputStream* stream = nullptr;
    bool passed = false;
    bool finished = false;
    std::thread watcher;

    JUCE_DECLARE_NON_COPYABLE (QRVStreamDeadline)
};
