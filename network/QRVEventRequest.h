#pragma once

#include "network/QRVRequestBase.h"

/**
    One usage event: a form-encoded POST of "/api/v2/events" on the events host with seven fields
    in a fixed order (user, product, version, instance, session, event name, event value). Runs on
    the background-download pool, never announces network activity and never changes the
    connection state; its outcome is only logged at DEBUG level.
*/
class QRVEventRequest : public QRVRequestBase
{
public:
    QRVEventRequest (QRVProcessorInterface* processorInterface,
                     const juce::String& eventName,
                     const juce::String& eventValue);

    /** Always true: events are background traffic. */
    bool isSilent() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVEventRequest)
};
