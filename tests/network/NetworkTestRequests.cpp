/*
 * Turns a request's success and failure callbacks into stored outcomes that another thread can
 * wait for and copy, and presets the result of a request that is not run.
 */
#include "tests/network/NetworkTestRequests.h"

ProbeRequest::ProbeRequest (QRVProcessorInterface* processorInterface,
                            const juce::String& address,
                            bool shouldRetryOnce)
    : QRVRequestBase ("Probe", processorInterface), retry (shouldRetryOnce)
{
    url = address;
    onSuccess = [this] (int status, const juce::String& text) { record (true, status, text); };
    onFailure = [this] (int status, const juce::String& text) { record (false, status, text); };
}

void ProbeRequest::record (bool success, int status, const juce::String& text)
{
    {
        std::lock_guard<std::mutex> lock (mutex);
        outcomes.push_back ({ success, status, text });
    }

    // Signalled after the lock's scope has ended, so a woken waiter finds the outcome already
    // stored.
    called.signal();
}

std::vector<RequestOutcome> ProbeRequest::getOutcomes()
{
    std::lock_guard<std::mutex> lock (mutex);
    return outcomes;
}

// The event resets itself when a wait succeeds: two callbacks before the first wait satisfy only
// that one, and the next waits for a further signal.
bool ProbeRequest::waitForOutcome (int timeoutMs) { return called.wait (timeoutMs); }

FinishedRequest::FinishedRequest (QRVProcessorInterface* processorInterface,
                                  int status,
                                  bool tracksConnection,
                                  bool suppressNotice)
    : QRVRequestBase ("Finished", processorInterface)
{
    statusCode = status;
    affectsConnectionState = tracksConnection;
    suppressConnectionNotice = suppressNotice;
}
