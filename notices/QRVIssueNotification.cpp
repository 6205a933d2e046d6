/*
 * Holds texts and an icon fixed at construction and hands them back through the IssueBase getters.
 * Subclasses pass their own texts to the constructor and override getButtonDescriptions() when
 * Dismiss does not suit them.
 */
#include "notices/QRVIssueNotification.h"

namespace QRVIssues
{
    Notification::Notification (QRVProcessorInterface* processorInterface,
                                IssueIcon iconToShow,
                                juce::String titleText,
                                juce::String messageText,
                                juce::String questionText)
        : IssueBase (processorInterface),
          icon (iconToShow),
          title (std::move (titleText)),
          message (std::move (messageText)),
          question (std::move (questionText))
    {
    }

    std::vector<IssueBase::ButtonDescription> Notification::getButtonDescriptions() { return { dismissButton() }; }

    juce::String Notification::getTitle() { return title; }
    juce::String Notification::getMessage() { return message; }
    juce::String Notification::getQuestion() { return question; }
    IssueIcon Notification::getIcon() { return icon; }
    // Applies to subclasses too unless they override it, even to a popup that offers Dismiss.
    bool Notification::isForced() { return true; }
}
