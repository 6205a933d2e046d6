#include "QRVManagerStandIns.h"

//==============================================================================
// QRVActionableIssueManager
//==============================================================================

void QRVActionableIssueManager::addIssue (std::shared_ptr<QRVIssues::IssueBase> issue, bool, bool)
{
    const juce::ScopedLock sl (lock);

    for (auto& queued : issues)
        if (queued->identifier == issue->identifier)
            return;

    issues.push_back (std::move (issue));
}

std::vector<std::shared_ptr<QRVIssues::IssueBase>> QRVActionableIssueManager::getIssues()
{
    const juce::ScopedLock sl (lock);
    return issues;
}

//==============================================================================
// createProcessingGraph
//==============================================================================

void createProcessingGraph (QRVAudioGraphManager*) {}
