#pragma once

#include <juce_core/juce_core.h>

/** Names of the clipper modes, upper case as shown, 0 "OFF" to 4 "SINE FOLD". One definition,
    built at load. */
extern const juce::StringArray ClipModeNames;
