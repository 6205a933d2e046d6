/*
 * Describes the plug-in to its host as an audio processor with no MIDI input or output, no tail,
 * one unnamed program and no editor. These answers are fixed inline, while the name, bus layouts,
 * audio callbacks and state are defined out of line.
 */
#pragma once

#include <JuceHeader.h>

/**
    The product's processor: the object every format wrapper creates through createPluginFilter().

    One stereo "Input" and one stereo "Output" bus.
*/
class TarvexAudioProcessor : public juce::AudioProcessor
{
public:
    TarvexAudioProcessor();
    ~TarvexAudioProcessor() override;

    const juce::String getName() const override;
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }

    /* Stays at 1 although there are no real programs, because some hosts cope badly with a count
       of zero. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;

    /* Must agree with createEditor(), which returns null: answering true would promise hosts a
       window that never comes. */
    bool hasEditor() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexAudioProcessor)
};
