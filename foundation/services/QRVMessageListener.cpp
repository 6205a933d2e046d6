/*
 * Ties subscriptions on the processor's message bus to this object's lifetime: subscribing records
 * each id, and the destructor walks that record to unsubscribe.
 */
#include "foundation/services/QRVMessageListener.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

QRVMessageListener::QRVMessageListener (QRVProcessorInterface* processorInterface) : processor (processorInterface) {}

QRVMessageListener::~QRVMessageListener()
{
    if (processor != nullptr)
        if (auto* bus = processor->getMessageManager())
            for (const auto& id : subscribedIds)
                bus->removeListener (id, this);

    // Weak references to this object turn null only here, after the unsubscribing.
    masterReference.clear();
}

void QRVMessageListener::handleMessage (const QRVMessage* message)
{
    if (handler)
        handler (message);
}

void QRVMessageListener::subscribe (const juce::String& messageId)
{
    if (processor != nullptr)
        if (auto* bus = processor->getMessageManager())
            bus->addListener (messageId, this);

    // Recorded even without a bus; an id subscribed twice is removed once.
    subscribedIds.addIfNotAlreadyThere (messageId);
}
