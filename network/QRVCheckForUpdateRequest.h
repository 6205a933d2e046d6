#pragma once

#include "network/QRVRequestBase.h"

/**
    Asks the API host for the product's latest-version record: a GET of
    "/api/v2/products/tarvex/versions/latest". Does not change the connection state; its user
    installs the callbacks and runs it on the user's own pool thread.
*/
class QRVCheckForUpdateRequest : public QRVRequestBase
{
public:
    explicit QRVCheckForUpdateRequest (QRVProcessorInterface* processorInterface);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVCheckForUpdateRequest)
};
