#pragma once

#include <juce_events/juce_events.h>
#include "foundation/services/QRVMessage.h"
#include "foundation/services/QRVMessageListener.h"
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVProcessorAccess.h"

/**
    The message bus of one processor instance: string-named messages delivered to the listeners
    subscribed to that name, in subscription order, always on the message thread.

    Subscriptions are weak: a listener destroyed during a delivery is skipped. A delivery walks a
    copy of the subscriber list taken when it starts. The bus lock is re-entrant and held for the
    whole delivery, so handlers may post, subscribe and unsubscribe. A post from another thread
    never blocks on the lock; it is dropped when the bus is gone before the message thread gets to
    it. Every post allocates: the bus is for notices, not for per-block or per-frame data.
*/
class QRVMessageManager : public QRVProcessorAccess,
                          public QRVMessageManagerInterface
{
public:
    explicit QRVMessageManager (QRVProcessorInterface* processorInterface);

    /** Queued deliveries become no-ops first; then the subscriptions go. */
    ~QRVMessageManager() override;

    void postMessage (juce::String messageId,
                      juce::var value1 = {},
                      juce::var value2 = {},
                      juce::var value3 = {},
                      juce::var value4 = {}) override;

    void postMessageIgnoringListener (QRVMessageListener* excluded,
                                      juce::String messageId,
                                      juce::var value1 = {},
                                      juce::var value2 = {},
                                      juce::var value3 = {},
                                      juce::var value4 = {}) override;

    void addListener (juce::String messageId, QRVMessageListener* listener) override;
    void removeListener (juce::String messageId, QRVMessageListener* listener) override;

    /** The number of subscriptions held for the ID (those of destroyed listeners included). */
    int getNumSubscriptions (const juce::String& messageId) const;

    /** Whether the ID has an entry, possibly empty. Posting never creates one. */
    bool hasEntry (const juce::String& messageId) const;

private:
    using Subscribers = juce::Array<juce::WeakReference<QRVMessageListener>>;

    void deliver (const QRVMessage& message, QRVMessageListener* excluded);

    juce::CriticalSection busLock;
    juce::HashMap<juce::String, Subscribers, juce::DefaultHashFunctions, juce::DummyCriticalSection> subscriptions {
        101
    };

    JUCE_DECLARE_WEAK_REFERENCEABLE (QRVMessageManager)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVMessageManager)
};
