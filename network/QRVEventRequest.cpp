/*
 * Prepares a complete usage event in the constructor: address, form fields and both callbacks are
 * set there, so the caller has nothing left to fill in. The outcome, good or bad, ends in a debug
 * log line and is not passed back to the caller.
 */
#include "network/QRVEventRequest.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "foundation/interfaces/QRVThreadPoolType.h"

QRVEventRequest::QRVEventRequest (QRVProcessorInterface* processorInterface,
                                  const juce::String& eventName,
                                  const juce::String& eventValue)
    : QRVRequestBase ("Event Request", processorInterface)
{
    poolType = QRVThreadPoolType::backgroundDownload;
    url = QRVServiceEndpoints::getEventsBaseUrl (processor) + "/api/v2/events";
    usePost = true;
    requestType = textRequest;
    affectsConnectionState = false;

    parameters.set ("user_identifier", "-1");
    parameters.set ("product_identifier", QRVServiceEndpoints::productIdentifier);
    parameters.set ("product_version", JucePlugin_VersionString);
    // Without a processor the two identifiers are sent as empty strings, so the set of fields
    // stays the same.
    parameters.set ("instance_id", processor != nullptr ? processor->getInstanceId() : juce::String());
    parameters.set ("session_id", processor != nullptr ? processor->getSessionId() : juce::String());
    parameters.set ("event_name", eventName);
    parameters.set ("event_value", eventValue);

    // The name and value are copied into the callbacks, because the constructor's references may
    // be gone by the time an answer arrives. Capturing this gives access to processor and requires
    // the request to outlive its callbacks.
    onSuccess = [this, eventName, eventValue] (int, const juce::String&) {
        QRVLogStream::write (processor,
                             QRVLogLevel::debug,
                             "EVENT POST SUCCESS: NAME: " + eventName + " VALUE: " + eventValue);
    };

    onFailure = [this, eventName, eventValue] (int status, const juce::String& responseText) {
        // Status and response text are logged here and not on success, since they help to explain
        // a failure.
        QRVLogStream::write (processor,
                             QRVLogLevel::debug,
                             "EVENT POST FAILURE: NAME: " + eventName + " VALUE: " + eventValue
                                 + " RESPONSE: " + juce::String (status) + " " + responseText);
    };
}

bool QRVEventRequest::isSilent() { return true; }
