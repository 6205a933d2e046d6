#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Checks on rendered audio that tests of different rooms share. */
namespace AudioBufferChecks
{
    /** True when no sample of the buffer is NaN or infinite. */
    bool allFinite (const juce::AudioBuffer<float>& buffer);
}
