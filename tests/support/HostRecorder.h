#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <vector>

/** Counts the host gestures and the values the host is told of, as a host's parameter listener. */
struct HostRecorder : juce::AudioProcessorParameter::Listener
{
    void parameterValueChanged (int, float value) override { values.push_back (value); }
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    std::vector<float> values;
    int begins = 0, ends = 0;
};
