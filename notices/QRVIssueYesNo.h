#pragma once

#include "notices/QRVIssueBase.h"

namespace QRVIssues
{
    /**
        A forced notice that asks a question: two buttons, the no label first, then the yes label.
        Pressing one runs its action (onNo may be empty) and answers true.
    */
    class YesNo : public IssueBase
    {
    public:
        /** onYes must hold a function; onNo may be empty. */
        YesNo (QRVProcessorInterface* processorInterface,
               juce::String title,
               juce::String message,
               juce::String question,
               std::function<void()> onYes,
               std::function<void()> onNo,
               juce::String yesText,
               juce::String noText,
               IssueIcon icon);

        std::vector<ButtonDescription> getButtonDescriptions() override;
        juce::String getTitle() override;
        juce::String getMessage() override;
        juce::String getQuestion() override;
        IssueIcon getIcon() override;
        bool isForced() override;

    private:
        const juce::String title, message, question;
        const std::function<void()> onYes, onNo;
        const juce::String yesText, noText;
        const IssueIcon icon;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (YesNo)
    };
}
