/*
 * Supplies the defaults a notice falls back on, so that a subclass must provide only its title and
 * buttons.
 */
#include "notices/QRVIssueBase.h"

namespace QRVIssues
{
    IssueBase::IssueBase (QRVProcessorInterface* processorInterface) : QRVProcessorAccess (processorInterface) {}

    IssueBase::~IssueBase() = default;

    juce::String IssueBase::getMessage() { return {}; }
    juce::String IssueBase::getQuestion() { return "What would you like to do?"; }
    IssueIcon IssueBase::getIcon() { return WarningIcon; }
    bool IssueBase::isForced() { return false; }
    bool IssueBase::shouldShow() { return true; }
    bool IssueBase::isUpdateIssue() { return false; }

    IssueBase::ButtonDescription IssueBase::dismissButton()
    {
        return { "Dismiss", [] { return true; } };
    }

    // Calls the overridden texts with no separator between them, so two notices with the same
    // title and message count as duplicates whatever their classes.
    std::string IssueBase::getIdentifier() { return (getTitle() + getMessage()).toStdString(); }
}
