#pragma once

#include <juce_core/juce_core.h>

/** Names of the soft and stacked waveforms, 0 "Smooth" to 6 "Stacked Multi". One definition,
    built at load. */
extern const juce::StringArray WaveformNames;
