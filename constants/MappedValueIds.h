#pragma once

#include <juce_core/juce_core.h>

/** Properties of one parameter's child in the saved "Parameters" section. */
namespace MappedValueIds
{
    extern const juce::Identifier unmappedValue; ///< the normalised value
    extern const juce::Identifier mappedValue;   ///< the mapped value, which restores use
}
