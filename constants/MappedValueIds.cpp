/*
 * Defines two property identifiers whose texts differ only in the "un" prefix.
 */
#include "constants/MappedValueIds.h"

namespace MappedValueIds
{
    const juce::Identifier unmappedValue { "unmapped_value" };
    const juce::Identifier mappedValue { "mapped_value" };
}
