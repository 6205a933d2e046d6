#pragma once

#include <juce_core/juce_core.h>
#include <memory>

class QRVRequestBase;

/**
    The processor's owner of running HTTP requests. The order of the operations is the order of
    their virtual slots.
*/
class QRVRequestManagerInterface
{
public:
    QRVRequestManagerInterface() = default;
    virtual ~QRVRequestManagerInterface() = default;

    /** Starts the request unless one with the same data string is active, and answers the request
        active under that data string afterwards. Any thread. */
    virtual std::shared_ptr<QRVRequestBase> addRequest (std::shared_ptr<QRVRequestBase> request) = 0;

    /** Posts one usage event (a name and a value) to the service. Any thread. */
    virtual void postEvent (const juce::String& eventName, const juce::String& eventValue) = 0;

    /** The last known connection state: true when the service answered. */
    virtual bool isConnected() = 0;

    /** Whether a request that tracks the connection state has reported yet. */
    virtual bool isConnectionStateKnown() = 0;

    /** Called by a request at the end of its run, on its pool thread. */
    virtual void onRequestFinished (QRVRequestBase* request) = 0;

private:
    JUCE_DECLARE_NON_COPYABLE (QRVRequestManagerInterface)
};
