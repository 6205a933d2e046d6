/*
 * Gives the lost-connection notice constant texts; two instances therefore share one identifier,
 * and the queue keeps only the first.
 */
#include "notices/QRVIssueConnectionFailed.h"

namespace QRVIssues
{
    ConnectionFailed::ConnectionFailed (QRVProcessorInterface* processorInterface) : IssueBase (processorInterface) {}

    std::vector<IssueBase::ButtonDescription> ConnectionFailed::getButtonDescriptions() { return { dismissButton() }; }

    juce::String ConnectionFailed::getTitle() { return "Connection Failed"; }
    juce::String ConnectionFailed::getMessage() { return "Please check your internet connection."; }
    juce::String ConnectionFailed::getQuestion() { return {}; }
}
