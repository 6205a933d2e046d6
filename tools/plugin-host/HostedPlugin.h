#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <optional>

/** One plug-in instance as the test host drives it, whatever its format.

    All calls are made on the host's main thread; process() renders one block in place.
*/
class HostedPlugin
{
public:
    virtual ~HostedPlugin() = default;

    /** What the host shows for one parameter. */
    struct Parameter
    {
        juce::String id, name, text;
        float value = 0.0f;    // normalised 0..1
        bool isBypass = false; // the host-side bypass switch (JUCE's VST3 wrapper adds one)
    };

    virtual juce::String getName() = 0;
    virtual int getNumInputChannels() = 0;
    virtual int getNumOutputChannels() = 0;
    virtual int getNumParameters() = 0;
    virtual Parameter getParameter (int index) = 0;
    /** Sets a normalised value; false when the index does not exist. */
    virtual bool setParameterValue (int index, float value) = 0;
    virtual int getLatencySamples() = 0;
    /** The JUCE wrapper type of the processor, where the format lets the host see it. */
    virtual std::optional<int> getWrapperType() { return {}; }

    /** Prepares for blocks of up to maxBlockSize samples; an error text, or empty on success. */
    virtual juce::String prepare (double sampleRate, int maxBlockSize) = 0;
    /** Processes one block in place; the buffer has max (inputs, outputs) channels. */
    virtual void process (juce::AudioBuffer<float>& block) = 0;
    virtual void release() = 0;

    virtual juce::MemoryBlock getState() = 0;
    virtual void setState (const juce::MemoryBlock& state) = 0;

    /** Shows the plug-in's editor at the top left of the host's window, which is on the desktop;
        an error text, or empty on success. */
    virtual juce::String openEditor (juce::Component& window) = 0;
    /** The open editor's size in pixels. */
    virtual juce::Rectangle<int> getEditorBounds() = 0;
    /** Asks the open editor for a new size in pixels; it may take another. */
    virtual void resizeEditor (int width, int height) = 0;
    /** Closes the editor; nothing happens when none is open. */
    virtual void closeEditor() = 0;
};
