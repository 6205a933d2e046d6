/*
 * Offers a null-tolerant way to post on a processor's bus.
 */
#include "foundation/interfaces/QRVMessageManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

void QRVMessageManagerInterface::postTo (QRVProcessorInterface* processor,
                                         const juce::String& messageId,
                                         const juce::var& value1)
{
    // The bus is fetched anew on each call; the three unused values go out as void.
    if (processor != nullptr)
        if (auto* bus = processor->getMessageManager())
            bus->postMessage (messageId, value1, {}, {}, {});
}
