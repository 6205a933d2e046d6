#pragma once

#include <juce_core/juce_core.h>
#include <functional>
#include "foundation/services/QRVMessage.h"

class QRVProcessorInterface;

/**
    Mixed into every class that receives bus messages. The owner assigns the handler once in its
    constructor and subscribes to the IDs it wants; the destructor unsubscribes from all of them,
    so a listener never outlives its subscriptions.
*/
class QRVMessageListener
{
public:
    /** A listener with an empty handler and no subscriptions. */
    explicit QRVMessageListener (QRVProcessorInterface* processorInterface);

    /** Unsubscribes from every ID it subscribed through subscribe(); deliveries already under way
        then skip it. */
    virtual ~QRVMessageListener();

    /** Calls the handler with the message when one is set. */
    virtual void handleMessage (const QRVMessage* message);

    /** Subscribes to the ID on the processor's bus and remembers it for the destructor. */
    void subscribe (const juce::String& messageId);

    /** The IDs subscribed through subscribe(), in order of first subscription. */
    const juce::StringArray& getSubscribedIds() const noexcept { return subscribedIds; }

    /** Called by handleMessage; assigned once by the owner. */
    std::function<void (const QRVMessage*)> handler;

private:
    juce::StringArray subscribedIds;
    QRVProcessorInterface* processor = nullptr;

    JUCE_DECLARE_WEAK_REFERENCEABLE (QRVMessageListener)
};
