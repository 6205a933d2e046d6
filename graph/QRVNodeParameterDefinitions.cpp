/*
 * Turns an index into a finished parameter definition: the common fields are filled first, then
 * one mapping is added from a template that varies only in text style and default value.
 */
#include "graph/QRVNodeParameterDefinitions.h"

#include "parameters/QRVTextToValue_Percent.h"
#include "parameters/QRVTextToValue_PercentScaledBipolar.h"
#include "constants/ProductParameterIds.h"

namespace
{
    // Matches the ID under which buildProcessingGraph adds the main node; a lookup by another ID
    // would not reach that node's parameters.
    constexpr int compressorNodeId = 3;

    template <typename Style>
    QRVParameterMapping makeMapping (float defaultValue)
    {
        QRVParameterMapping mapping;
        mapping.valueStyle = juce::Identifier (Style::styleName);
        mapping.singleRange = { 0.0f, 1.0f, 0.0f, 1.0f };
        mapping.defaultValue = defaultValue;
        // Set before the text functors below copy it. Interval 0 and skew 1 make it linear and
        // unstepped, so a normalised 0.25 converts to 0.25.
        mapping.range = juce::NormalisableRange<double> (0.0, 1.0, 0.0, 1.0);

        // Each text function holds its own functor with its own copy of the range.
        mapping.valueToText = Style (mapping.range);
        mapping.unitText = Style (mapping.range);
        mapping.textToValue = Style (mapping.range);
        return mapping;
    }
}

QRVParameterDefinition makeNodeParameterDefinition (int index)
{
    static constexpr const char* names[] { "Depth", "Tone", "Mix" };

    QRVParameterDefinition definition;

    // Checked before the index reaches the name and ID tables.
    if (index < 0 || index > 2)
        return definition;

    const juce::String name (names[index]);

    definition.name = name;
    definition.hostName = name;
    definition.parameterId = ProductParameterIds[index];
    definition.nodeId = compressorNodeId;
    definition.indexInNode = index;
    definition.shortName = name;
    definition.versionHint = 1;
    definition.isModulatable = true;

    if (index == 2)
        definition.mappings.add (makeMapping<QRVTextToValue_Percent> (1.0f));
    else
        definition.mappings.add (makeMapping<QRVTextToValue_PercentScaledBipolar> (0.5f));

    return definition;
}
