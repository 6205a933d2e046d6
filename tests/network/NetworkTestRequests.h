#pragma once

#include <juce_core/juce_core.h>
#include <mutex>
#include <vector>
#include "network/QRVRequestBase.h"

/** What one callback of a request was called with. */
struct RequestOutcome
{
    bool success = false;
    int status = 0;
    juce::String text;
};

/** A text request to any URL that records its callbacks; it can be told to retry and whether it
    tracks the connection state. */
class ProbeRequest : public QRVRequestBase
{
public:
    ProbeRequest (QRVProcessorInterface* processorInterface, const juce::String& address, bool retry = false);

    bool shouldRetry (int, const juce::String&) override { return retry; }

    /** The callbacks so far (they run on the request's thread). */
    std::vector<RequestOutcome> getOutcomes();

    /** Waits (without pumping messages) until a callback has run. */
    bool waitForOutcome (int timeoutMs);

private:
    void record (bool success, int status, const juce::String& text);

    const bool retry;
    std::mutex mutex;
    std::vector<RequestOutcome> outcomes;
    juce::WaitableEvent called;
};

/** A request that never runs: only its result and flags, for driving the request manager. */
class FinishedRequest : public QRVRequestBase
{
public:
    FinishedRequest (QRVProcessorInterface* processorInterface,
                     int status,
                     bool tracksConnection = true,
                     bool suppressNotice = false);
};
