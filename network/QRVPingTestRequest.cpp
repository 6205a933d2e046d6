#include "network/QRVPingTestRequest.h"
#include "processor/settings/QRVServiceEndpoints.h"
#include "processor/logging/QRVLogLevel.h"
#include "processor/logging/QRVLogStream.h"

QRVPingTestRequest::QRVPingTestRequest (QRVProcessorInterface* processorInterface)
    : QRVRequestBase ("Ping Test", processorInterface)
{
    requestType = textRequest;
    url = QRVServiceEndpoints::getApiBaseUrl (processor) + "/api/v1/health";
    suppressConnectionNotice = true;

    onSuccess = [] (int, const juce::String&) {};
    onFailure = [this] (int status, const juce::String&) {
        QRVLogStream::write (processor, QRVLogLevel::debug, "PING TEST FAILURE: " + juce::String (status));
    };
}
