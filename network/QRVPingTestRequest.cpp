/*
 * Sets up a text request to the health address and its callbacks; constructing it sends nothing by
 * itself.
 */
#include "network/QRVPingTestRequest.h"
#include "foundation/settings/QRVServiceEndpoints.h"
#include "foundation/logging/QRVLogLevel.h"
#include "foundation/logging/QRVLogStream.h"

QRVPingTestRequest::QRVPingTestRequest (QRVProcessorInterface* processorInterface)
    : QRVRequestBase ("Ping Test", processorInterface)
{
    requestType = textRequest;
    url = QRVServiceEndpoints::getApiBaseUrl (processor) + "/api/v1/health";
    suppressConnectionNotice = true;

    onSuccess = [] (int, const juce::String&) {};
    // Captures this, so the callback may be used only while the request exists.
    onFailure = [this] (int status, const juce::String&) {
        QRVLogStream::write (processor, QRVLogLevel::debug, "PING TEST FAILURE: " + juce::String (status));
    };
}
