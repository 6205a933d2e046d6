#include "network/QRVJobExitWatch.h"

QRVJobExitWatch::QRVJobExitWatch()
    : job (juce::ThreadPoolJob::getCurrentThreadPoolJob())
{
    if (job != nullptr)
        job->addListener (this);
}

QRVJobExitWatch::~QRVJobExitWatch()
{
    // Once removeListener has returned, no exit signal is being delivered to this watch.
    if (job != nullptr)
        job->removeListener (this);
}

void QRVJobExitWatch::setStream (juce::WebInputStream* streamToCancel)
{
    const juce::ScopedLock sl (streamLock);
    stream = streamToCancel;

    // The signal may have come before this stream was attached.
    if (stream != nullptr && shouldExit())
        stream->cancel();
}

bool QRVJobExitWatch::shouldExit() const noexcept
{
    return job != nullptr && job->shouldExit();
}

bool QRVJobExitWatch::currentJobShouldExit() noexcept
{
    auto* current = juce::ThreadPoolJob::getCurrentThreadPoolJob();
    return current != nullptr && current->shouldExit();
}

void QRVJobExitWatch::exitSignalSent()
{
    const juce::ScopedLock sl (streamLock);

    if (stream != nullptr)
        stream->cancel();
}
