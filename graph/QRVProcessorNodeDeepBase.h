#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    A juce::AudioProcessor that answers everything but processBlock with a neutral default: no
    name, no tail, no editor, one program, no state of its own (a node keeps its state in its
    state tree) and MIDI in and out. A bypassed block passes unchanged.
*/
class QRVProcessorNodeDeepBase : public juce::AudioProcessor
{
public:
    explicit QRVProcessorNodeDeepBase (const BusesProperties& buses);
    ~QRVProcessorNodeDeepBase() override;

    const juce::String getName() const override;
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlockBypassed;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorNodeDeepBase)
};
