/*
 * Adapts an instance JUCE has already created to the interface the checks use, so they need not
 * know the plug-in's format. It owns both the instance and its editor, and the prepared flag ties
 * release to an earlier prepare.
 */
#pragma once

#include "HostedPlugin.h"

/** A VST3 or VST2 instance created by JUCE's hosting classes. */
class JuceHostedPlugin final : public HostedPlugin
{
public:
    explicit JuceHostedPlugin (std::unique_ptr<juce::AudioPluginInstance>);
    ~JuceHostedPlugin() override;

    juce::String getName() override;
    int getNumInputChannels() override;
    int getNumOutputChannels() override;
    int getNumParameters() override;
    Parameter getParameter (int index) override;
    bool setParameterValue (int index, float value) override;
    int getLatencySamples() override;

    juce::String prepare (double sampleRate, int maxBlockSize) override;
    void process (juce::AudioBuffer<float>& block) override;
    void release() override;

    juce::MemoryBlock getState() override;
    void setState (const juce::MemoryBlock& state) override;

    juce::String openEditor (juce::Component& window) override;
    juce::Rectangle<int> getEditorBounds() override;
    void resizeEditor (int width, int height) override;
    void closeEditor() override;

private:
    std::unique_ptr<juce::AudioPluginInstance> instance;
    std::unique_ptr<juce::AudioProcessorEditor> editor; // after the instance, so it goes first
    // Kept between blocks so that its storage is reused.
    juce::MidiBuffer midi;
    // True from prepare until release; releaseResources is only called while it is set.
    bool prepared = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JuceHostedPlugin)
};
