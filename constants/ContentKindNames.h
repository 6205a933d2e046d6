#pragma once

#include <juce_core/juce_core.h>

/** Names of the content kinds of the maker's content library. One definition for the library, built at load. */
extern const juce::StringArray ContentKindNames;
