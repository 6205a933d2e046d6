#pragma once

#include <juce_core/juce_core.h>

/** The 42 wavetable shape names, upper case, 0 "SINE" to 41 "CHAIN SQUARE". One definition,
    built at load. */
extern const juce::StringArray WavetableShapeNames;
