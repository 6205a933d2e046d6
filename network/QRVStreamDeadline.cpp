/*
 * Races a waiting thread against the owner: whichever comes first under the mutex, the limit or
 * the destructor's finished flag, decides whether the stream is cancelled.
 */
#include "network/QRVStreamDeadline.h"

QRVStreamDeadline::QRVStreamDeadline (int limitMs)
    : limit (std::chrono::steady_clock::now() + std::chrono::milliseconds (juce::jmax (0, limitMs))),
      watcher ([this] { watch(); })
{
}

QRVStreamDeadline::~QRVStreamDeadline()
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        finished = true;
    }

    wake.notify_all();
    watcher.join();
}

void QRVStreamDeadline::watch()
{
    std::unique_lock<std::mutex> lock (mutex);

    // The predicate is tested before sleeping too, so a destructor that ran first is not missed.
    // True means the owner finished in time, and nothing is cancelled.
    if (wake.wait_until (lock, limit, [this] { return finished; }))
        return;

    passed = true;

    if (stream != nullptr)
        stream->cancel();
}

void QRVStreamDeadline::setStream (juce::WebInputStream* streamToCancel)
{
    const std::lock_guard<std::mutex> lock (mutex);
    stream = streamToCancel;

    if (stream != nullptr && passed)
        stream->cancel();
}

bool QRVStreamDeadline::hasPassed() const
{
    const std::lock_guard<std::mutex> lock (mutex);
    // The clock is compared as well, since the watcher may not have woken yet when the limit
    // passes.
    return passed || std::chrono::steady_clock::now() >= limit;
}
