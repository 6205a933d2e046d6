/*
 * Adapts a C instance handle and the function table that drives it to the HostedPlugin interface.
 * The object owns the handle and destroys it, but it borrows the table, so the loader and its
 * library have to outlive it.
 */
#pragma once

#include "HostedPlugin.h"

#include "TarvexAAXStandIn.h"

/** One instance of the AAX stand-in, driven through its class factory. */
class AAXStandInPlugin final : public HostedPlugin
{
public:
    /* Takes over the instance: the caller must not destroy it afterwards. */
    AAXStandInPlugin (const TarvexAAXClassFactory&, TarvexAAXInstance*, int numInputs, int numOutputs);
    ~AAXStandInPlugin() override;

    juce::String getName() override;
    int getNumInputChannels() override;
    int getNumOutputChannels() override;
    int getNumParameters() override;
    Parameter getParameter (int index) override;
    bool setParameterValue (int index, float value) override;
    int getLatencySamples() override;
    std::optional<int> getWrapperType() override;

    juce::String prepare (double sampleRate, int maxBlockSize) override;
    void process (juce::AudioBuffer<float>& block) override;
    void release() override {}

    juce::MemoryBlock getState() override;
    void setState (const juce::MemoryBlock& state) override;

    juce::String openEditor (juce::Component& window) override;
    juce::Rectangle<int> getEditorBounds() override;
    void resizeEditor (int width, int height) override;
    void closeEditor() override;

private:
    using StringGetter = int32_t (*) (TarvexAAXInstance*, int32_t, char*, int32_t);
    /* The getter is one of the factory's indexed text functions, which share this signature; the
       last argument is the buffer's size in bytes. */
    juce::String readString (StringGetter, int index) const;

    const TarvexAAXClassFactory& factory;
    TarvexAAXInstance* instance;
    const int numInputs, numOutputs;
    /* The last known size, with its corner at 0, 0. It is empty until an editor opens and is kept
       after it closes. */
    juce::Rectangle<int> editorBounds;
    bool editorOpen = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AAXStandInPlugin)
};
