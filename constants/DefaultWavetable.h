#pragma once

#include <juce_core/juce_core.h>

/** Identity of the content library's default wavetable. One definition for the library, built at load. */
namespace DefaultWavetable
{
    extern const juce::String displayName;
    extern const juce::String uuid;
    extern const juce::String alternateUuid;
    extern const juce::String key;
}
