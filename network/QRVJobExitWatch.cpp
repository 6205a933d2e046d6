/*
 * Cancels a blocked web stream when its job must exit or a deadline passes. The exit signal and
 * setDeadline only change fields under deadlineMutex and wake watchDeadline, whose thread does the
 * cancelling; streamLock guards the stream pointer separately.
 */
#include "network/QRVJobExitWatch.h"
#include "foundation/services/QRVJobPool.h"
#include "foundation/interfaces/QRVProcessEnd.h"

QRVJobExitWatch::QRVJobExitWatch() : job (QRVJobPool::getCurrentJob())
{
    if (job != nullptr)
        job->addListener (this);
}

QRVJobExitWatch::~QRVJobExitWatch()
{
    {
        const std::lock_guard<std::mutex> lock (deadlineMutex);
        ending = true;
    }

    deadlineMoved.notify_all();

    // Joined without holding deadlineMutex, which the thread needs to leave its wait.
    if (deadlineThread.joinable())
        deadlineThread.join();

    // Once removeListener has returned, no exit signal is being delivered to this watch.
    if (job != nullptr)
        job->removeListener (this);
}

void QRVJobExitWatch::setStream (juce::WebInputStream* streamToCancel)
{
    // Waits for a cancel under way, so once setStream (nullptr) returns the old stream may be
    // destroyed.
    const juce::ScopedLock sl (streamLock);
    stream = streamToCancel;

    // The signal or the deadline may have come before this stream was attached.
    if (stream != nullptr && (shouldExit() || hasMissedDeadline()))
        stream->cancel();
}

void QRVJobExitWatch::setDeadline (Clock::time_point newDeadline)
{
    {
        const std::lock_guard<std::mutex> lock (deadlineMutex);
        deadline = newDeadline;

        if (! deadlineThread.joinable())
            deadlineThread = std::thread ([this] { watchDeadline(); });
    }

    deadlineMoved.notify_all();
}

void QRVJobExitWatch::watchDeadline()
{
    std::unique_lock<std::mutex> lock (deadlineMutex);

    while (! ending)
    {
        const bool missed = Clock::now() >= deadline;

        if (missed || exitRequested)
        {
            // Set before the cancel, so the request's thread finds the reason once it is released.
            // The mutex is let go first because exitSignalSent needs it and a cancel can block.
            deadlinePassed = missed;
            lock.unlock();
            cancelStream();
            return;
        }

        // An early wake just repeats the loop, which reads the deadline anew.
        deadlineMoved.wait_until (lock, deadline);
    }
}

bool QRVJobExitWatch::shouldExit() const noexcept
{
    return (job != nullptr && job->shouldExit()) || QRVProcessEnd::hasBegun();
}

bool QRVJobExitWatch::currentJobShouldExit() noexcept
{
    auto* current = QRVJobPool::getCurrentJob();
    return (current != nullptr && current->shouldExit()) || QRVProcessEnd::hasBegun();
}

void QRVJobExitWatch::exitSignalSent()
{
    {
        const std::lock_guard<std::mutex> lock (deadlineMutex);
        exitRequested = true;
    }

    deadlineMoved.notify_all();
}

void QRVJobExitWatch::cancelStream()
{
    const juce::ScopedLock sl (streamLock);

    if (stream != nullptr)
        stream->cancel();
}
