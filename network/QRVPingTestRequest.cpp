#include "QRVPingTestRequest.h"
#include "QRVServiceEndpoints.h"
#include "processor/QRVLogLevel.h"
#include "processor/QRVLogStream.h"

QRVPingTestRequest::QRVPingTestRequest (QRVProcessorInterface* processorInterface)
    : QRVRequestBase ("Ping Test", processorInterface)
{
    requestType = textRequest;
    url = QRVServiceEndpoints::getApiBaseUrl (processor) + "/api/v1/health";
    suppressConnectionNotice = true;

    onSuccess = [] (int, const juce::String&) {};
    onFailure = [this] (int status, const juce::String&)
    {
        QRVLogStream::write (processor, QRVLogLevel::debug, "PING TEST FAILURE: " + juce::String (status));
    };
}
