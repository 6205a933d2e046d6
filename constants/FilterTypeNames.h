#pragma once

#include <juce_core/juce_core.h>

/** Names of filter types. One definition for the library, built at load, never changed. */
namespace FilterTypeNames
{
    extern const juce::StringArray FilterTypeShortNames;

    extern const juce::StringArray FilterTypeLongNames;
}
