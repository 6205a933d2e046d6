#include "QRVManagerStandIns.h"

#include "constants/ProductParameterIds.h"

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

//==============================================================================
// makeNodeParameterDefinition, QRVParameter
//==============================================================================

QRVParameterDefinition makeNodeParameterDefinition (int index)
{
    static const char* const names[] { "Depth", "Tone", "Mix" };
    static const float defaults[] { 0.5f, 0.5f, 1.0f };

    if (! juce::isPositiveAndBelow (index, 3))
        return {};

    return { ProductParameterIds[index], names[index], 1, defaults[index] };
}

QRVParameter::QRVParameter (QRVProcessorInterface* p, QRVParameterDefinition d, int index)
    : juce::AudioProcessorParameterWithID (juce::ParameterID (d.id, d.versionHint), d.name),
      QRVProcessorAccess (p),
      productIndex (index),
      definition (std::move (d)),
      normalisedValue (juce::jlimit (0.0f, 1.0f, definition.defaultValue))
{
}
