#pragma once

#include <juce_core/juce_core.h>

class QRVMessageListener;
class QRVProcessorInterface;

/**
    The processor's message bus. Handlers always run on the message thread: a post made there is
    delivered before it returns, a post from any other thread is delivered later on the message
    thread. Subscribers of one ID are called in the order they subscribed. The order of the
    operations is the order of their virtual slots.
*/
class QRVMessageManagerInterface
{
public:
    virtual ~QRVMessageManagerInterface() = default;

    /** Delivers the message to every subscriber of the ID. */
    virtual void postMessage (juce::String messageId,
                              juce::var value1 = {},
                              juce::var value2 = {},
                              juce::var value3 = {},
                              juce::var value4 = {}) = 0;

    /** Delivers the message to every subscriber of the ID except the listener at `excluded`
        (null excludes nobody). */
    virtual void postMessageIgnoringListener (QRVMessageListener* excluded,
                                              juce::String messageId,
                                              juce::var value1 = {},
                                              juce::var value2 = {},
                                              juce::var value3 = {},
                                              juce::var value4 = {}) = 0;

    /** Subscribes the listener to one ID; a listener subscribed twice is still called once. */
    virtual void addListener (juce::String messageId, QRVMessageListener* listener) = 0;

    /** Unsubscribes the listener from one ID. */
    virtual void removeListener (juce::String messageId, QRVMessageListener* listener) = 0;

    /** Posts the message, with only its first value filled, on that processor's bus; does nothing
        without a processor or a bus. */
    static void postTo (QRVProcessorInterface* processor, const juce::String& messageId, const juce::var& value1 = {});
};
