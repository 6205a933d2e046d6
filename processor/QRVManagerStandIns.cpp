#include "QRVManagerStandIns.h"

#include "constants/ProductParameterIds.h"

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
