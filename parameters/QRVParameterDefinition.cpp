/*
 * Looks up the node-state property name for a modulation setting, with a slot's own name
 * overriding the numbered form.
 */
#include "parameters/QRVParameterDefinition.h"

juce::Identifier QRVParameterDefinition::getModulationPropertyName (int kind, int modulatorIndex) const
{
    jassert (kind >= 0 && kind < (int) modulationPropertyPrefixes.size());

    // jassert does nothing in release builds, so this check keeps a bad kind from indexing outside
    // the five-entry arrays.
    if (kind < 0 || kind >= (int) modulationPropertyPrefixes.size())
        return juce::Identifier (juce::String (modulatorIndex));

    if (modulatorIndex >= 0 && modulatorIndex < (int) modulationSlotNames.size())
    {
        const auto& slotName = modulationSlotNames[(size_t) modulatorIndex][(size_t) kind];

        if (slotName.isNotEmpty())
            return juce::Identifier (slotName);
    }

    // A modulator index outside the slot list also ends here: prefix "x" and index 3 give "x3".
    return juce::Identifier (modulationPropertyPrefixes[(size_t) kind] + juce::String (modulatorIndex));
}
