#pragma once

#include "notices/QRVIssueConnectionFailed.h"

namespace QRVIssues
{
    /** The web service answered 503: it is being maintained. A kind of ConnectionFailed with its
        own texts, so both can be queued at once and both go when the connection is back. */
    class MaintenanceMode : public ConnectionFailed
    {
    public:
        explicit MaintenanceMode (QRVProcessorInterface* processorInterface);

        juce::String getTitle() override;
        juce::String getMessage() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MaintenanceMode)
    };
}
