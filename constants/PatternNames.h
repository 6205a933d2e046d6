#pragma once

#include <juce_core/juce_core.h>

/** Names of the trigger patterns, 0 "Even" to 4 "Strike". One definition, built at load. */
extern const juce::StringArray PatternNames;
