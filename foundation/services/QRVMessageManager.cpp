/*
 * Keeps a list of weak listener references for each message ID and hands posted messages to them
 * on the message thread. Both post methods end in deliver: directly when the caller is already on
 * that thread, otherwise through JUCE's asynchronous queue. One lock guards the subscription map
 * for delivery, for changes to it and for the queries.
 */
#include "foundation/services/QRVMessageManager.h"

QRVMessageManager::QRVMessageManager (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
    // Create the shared weak-reference handle now, so that the first posts from several threads
    // at once do not race to create it.
    juce::WeakReference<QRVMessageManager> handle (this);
    juce::ignoreUnused (handle);
}

QRVMessageManager::~QRVMessageManager()
{
    // Comes first: queued callbacks hold only a weak reference, so from here on they find null and
    // do nothing.
    masterReference.clear();

    const juce::ScopedLock sl (busLock);
    subscriptions.clear();
}

void QRVMessageManager::postMessage (juce::String messageId,
                                     juce::var value1,
                                     juce::var value2,
                                     juce::var value3,
                                     juce::var value4)
{
    postMessageIgnoringListener (nullptr,
                                 std::move (messageId),
                                 std::move (value1),
                                 std::move (value2),
                                 std::move (value3),
                                 std::move (value4));
}

void QRVMessageManager::postMessageIgnoringListener (QRVMessageListener* excluded,
                                                     juce::String messageId,
                                                     juce::var value1,
                                                     juce::var value2,
                                                     juce::var value3,
                                                     juce::var value4)
{
    QRVMessage message { std::move (messageId),
                         std::move (value1),
                         std::move (value2),
                         std::move (value3),
                         std::move (value4) };

    // On the message thread the handlers have run before the post returns, so a post made inside a
    // handler is delivered completely before the outer message reaches its next listener.
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
    {
        deliver (message, excluded);
        return;
    }

    juce::WeakReference<QRVMessageManager> bus (this);

    juce::MessageManager::callAsync ([bus, message = std::move (message), excluded] {
        if (auto* target = bus.get())
            target->deliver (message, excluded);
    });
}

void QRVMessageManager::deliver (const QRVMessage& message, QRVMessageListener* excluded)
{
    const juce::ScopedLock sl (busLock);

    // operator[] returns a copy, and an empty list for an unknown ID without adding it to the map.
    // With A and B subscribed, if A's handler unsubscribes B, B still gets this message but not
    // the next.
    const auto subscribers = subscriptions[message.messageId];

    for (const auto& subscriber : subscribers)
        if (auto* listener = subscriber.get())
            if (listener != excluded)
                listener->handleMessage (&message);
}

void QRVMessageManager::addListener (juce::String messageId, QRVMessageListener* listener)
{
    const juce::ScopedLock sl (busLock);

    auto& subscribers = subscriptions.getReference (messageId); // creates an empty entry when missing

    // A repeated subscription to the same ID is ignored, so one post calls a listener once.
    for (const auto& subscriber : subscribers)
        if (subscriber == listener)
            return;

    subscribers.add (listener);
}

void QRVMessageManager::removeListener (juce::String messageId, QRVMessageListener* listener)
{
    const juce::ScopedLock sl (busLock);

    auto& subscribers = subscriptions.getReference (messageId); // creates an empty entry when missing

    // Walks backwards because remove shifts the later elements down; the indices still to visit
    // stay valid.
    for (int i = subscribers.size(); --i >= 0;)
        if (subscribers.getReference (i) == listener)
            subscribers.remove (i);
}

int QRVMessageManager::getNumSubscriptions (const juce::String& messageId) const
{
    const juce::ScopedLock sl (busLock);
    return subscriptions[messageId].size();
}

bool QRVMessageManager::hasEntry (const juce::String& messageId) const
{
    const juce::ScopedLock sl (busLock);
    // Stays true after the last listener is removed, since removeListener empties the list but
    // keeps the entry.
    return subscriptions.contains (messageId);
}
