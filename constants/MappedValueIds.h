#pragma once

#include <juce_core/juce_core.h>

/** Properties of one parameter's child in the saved "Parameters" section. */
namespace MappedValueIds
{
    static const juce::Identifier unmappedValue { "unmapped_value" }; ///< the normalised value
    static const juce::Identifier mappedValue   { "mapped_value" };   ///< the mapped value, which restores use
}
