#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <optional>

/** The stereo signals the test host renders, and WAV input and output. */
namespace TestSignal
{
    /** A 440 Hz / 660 Hz sine pair at half scale, with a burst of noise in the middle fifth;
        the same samples on every run. */
    juce::AudioBuffer<float> generate (double sampleRate, int numSamples);

    /** Reads a WAV (or other registered format) file as stereo: mono is duplicated, channels
        beyond two are dropped. Sets the file's sample rate. Nothing, with an error text, on failure. */
    std::optional<juce::AudioBuffer<float>> read (const juce::File& file, double& sampleRate, juce::String& error);

    /** Writes 32-bit float WAV; false with an error text on failure. */
    bool write (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate, juce::String& error);
}
