#pragma once

#include "notices/QRVIssueBase.h"

namespace QRVIssues
{
    /** A forced notice that only informs: its texts and icon as given, one "Dismiss" button. */
    class Notification : public IssueBase
    {
    public:
        Notification (QRVProcessorInterface* processorInterface,
                      IssueIcon icon,
                      juce::String title,
                      juce::String message,
                      juce::String question);

        /** "Dismiss": does nothing and answers true. */
        std::vector<ButtonDescription> getButtonDescriptions() override;
        juce::String getTitle() override;
        juce::String getMessage() override;
        juce::String getQuestion() override;
        IssueIcon getIcon() override;
        bool isForced() override;

    private:
        const IssueIcon icon;
        const juce::String title, message, question;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Notification)
    };
}
