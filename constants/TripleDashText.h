#pragma once

#include <juce_core/juce_core.h>

/** Three hyphen-minus characters. One definition for the library, built at load, never changed. */
extern const juce::String TripleDashText;
