#pragma once

#include <juce_core/juce_core.h>

/** Names of analysis window shapes. One definition for the library, built at load, never changed. */
extern const juce::StringArray WindowShapeNames;
