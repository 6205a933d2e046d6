#pragma once

#include "notices/QRVIssueBase.h"

namespace QRVIssues
{
    /** The web service could not be reached. Queued by the request manager when the connection
        is lost, removed again (with MaintenanceMode, which derives from it) when it is back. */
    class ConnectionFailed : public IssueBase
    {
    public:
        explicit ConnectionFailed (QRVProcessorInterface* processorInterface);

        /** "Dismiss": does nothing and answers true. */
        std::vector<ButtonDescription> getButtonDescriptions() override;
        juce::String getTitle() override;
        juce::String getMessage() override;

        /** Empty: no prompt line. */
        juce::String getQuestion() override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConnectionFailed)
    };
}
