#pragma once

#include <juce_core/juce_core.h>

/** Names of the harmonic modes, 0 "Tilt" to 4 "Mix". One definition, built at load. */
extern const juce::StringArray HarmonicModeNames;
