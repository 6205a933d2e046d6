#pragma once

#include "network/QRVRequestBase.h"

/**
    The health ping: a GET of "/api/v1/health" on the API host, made once per processor at
    creation. Its answer sets the first connection state without ever queuing a notice; a failure
    only logs "PING TEST FAILURE: " and the status at DEBUG level.
*/
class QRVPingTestRequest : public QRVRequestBase
{
public:
    explicit QRVPingTestRequest (QRVProcessorInterface* processorInterface);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVPingTestRequest)
};
