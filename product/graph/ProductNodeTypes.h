#pragma once

#include <juce_core/juce_core.h>

/** Class names of the product's processing nodes. One definition for the library, built at load, never changed. */
extern const juce::StringArray ProductNodeTypes;
