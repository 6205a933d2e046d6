/*
 * Sets up the latest-version request entirely in its constructor; the path brings its own leading
 * slash, so the base address is joined without one.
 */
#include "network/QRVCheckForUpdateRequest.h"
#include "foundation/settings/QRVServiceEndpoints.h"

QRVCheckForUpdateRequest::QRVCheckForUpdateRequest (QRVProcessorInterface* processorInterface)
    : QRVRequestBase ("Update Request", processorInterface)
{
    requestType = textRequest;
    url = QRVServiceEndpoints::getApiBaseUrl (processor) + "/api/v2/products/" + QRVServiceEndpoints::productIdentifier
          + "/versions/latest";
    affectsConnectionState = false;
}
