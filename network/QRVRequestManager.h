#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <memory>
#include <unordered_map>
#include "foundation/interfaces/QRVRequestManagerInterface.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    Starts the processor's requests as pool jobs, turns usage events into event requests, tracks
    whether the web service answers, and reaps finished requests.

    Requests are filed by their data string while active: from addRequest until the first 100 ms
    timer tick (message thread) that finds their job gone from the pools, which posts
    REQUEST_FINISHED with the request ID and, when none is left, ALL_NETWORKING_REQUESTS_COMPLETED.

    The connection state changes only through onRequestFinished, called on pool threads; the check,
    the change and its effects (a connection notice, NETWORK_CONNECTION_LOST or _GAINED) happen
    together under the manager's connection lock, so two requests finishing at once never post the
    same change twice. The state itself is readable from any thread without a lock.
*/
class QRVRequestManager : public QRVProcessorAccess,
                          public QRVRequestManagerInterface,
                          public juce::Timer
{
public:
    /** No requests, timer stopped, connection state unknown. */
    explicit QRVRequestManager (QRVProcessorInterface* processorInterface);

    /** Stops the timer and releases the requests still filed. The processor stops the pools
        first, so none of them runs any more. */
    ~QRVRequestManager() override;

    std::shared_ptr<QRVRequestBase> addRequest (std::shared_ptr<QRVRequestBase> request) override;
    void postEvent (const juce::String& eventName, const juce::String& eventValue) override;
    bool isConnected() override;
    bool isConnectionStateKnown() override;
    void onRequestFinished (QRVRequestBase* request) override;

    /** Reaps the requests whose jobs have left the pools. Message thread. */
    void timerCallback() override;

    /** The number of requests filed as active. */
    int getNumActiveRequests();

private:
    struct StringHash
    {
        size_t operator() (const juce::String& s) const noexcept { return (size_t) s.hash(); }
    };

    void startRequest (std::shared_ptr<QRVRequestBase> request);

    std::unordered_map<juce::String, std::shared_ptr<QRVRequestBase>, StringHash> activeRequests;
    juce::CriticalSection lock;
    std::atomic<bool> connected { false };
    std::atomic<bool> connectionStateKnown { false };

    // Serialises onRequestFinished's check and update of the connection state with its effects.
    juce::CriticalSection connectionLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVRequestManager)
};
