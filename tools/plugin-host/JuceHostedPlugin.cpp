/*
 * Forwards each host request to a JUCE plug-in instance and keeps the state JUCE leaves to its
 * host: the open editor, a reusable MIDI buffer and whether the instance is prepared. Audio goes
 * through prepare, then process for each block, then release. An editor can be opened and closed
 * independently of that cycle, but has to be gone before the instance is.
 */
#include "JuceHostedPlugin.h"

JuceHostedPlugin::JuceHostedPlugin (std::unique_ptr<juce::AudioPluginInstance> i) : instance (std::move (i)) {}

JuceHostedPlugin::~JuceHostedPlugin()
{
    // The editor refers to the processor, so it is deleted while the instance still exists.
    closeEditor();
    release();
}

juce::String JuceHostedPlugin::getName()
{
    // JUCE names a VST2 instance after its file; the descriptive name is what the plug-in reports.
    const auto description = instance->getPluginDescription();
    return description.descriptiveName.isNotEmpty() ? description.descriptiveName : instance->getName();
}

int JuceHostedPlugin::getNumInputChannels() { return instance->getTotalNumInputChannels(); }
int JuceHostedPlugin::getNumOutputChannels() { return instance->getTotalNumOutputChannels(); }
int JuceHostedPlugin::getNumParameters() { return instance->getParameters().size(); }
int JuceHostedPlugin::getLatencySamples() { return instance->getLatencySamples(); }

HostedPlugin::Parameter JuceHostedPlugin::getParameter (int index)
{
    // JUCE's array returns null for an index out of range, which here gives a default Parameter
    // with empty texts and value 0.
    auto* parameter = instance->getParameters()[index];

    if (parameter == nullptr)
        return {};

    auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);

    // A parameter without a hosted ID is identified by its index as text, so index 3 gives "3".
    return { hosted != nullptr ? hosted->getParameterID() : juce::String (index),
             parameter->getName (1024),
             parameter->getCurrentValueAsText(),
             parameter->getValue(),
             parameter == instance->getBypassParameter() };
}

bool JuceHostedPlugin::setParameterValue (int index, float value)
{
    auto* parameter = instance->getParameters()[index];

    if (parameter == nullptr)
        return false;

    // Also tells the parameter's listeners, which a plain setValue would not do.
    parameter->setValueNotifyingHost (value);
    return true;
}

juce::String JuceHostedPlugin::prepare (double sampleRate, int maxBlockSize)
{
    instance->setRateAndBufferSizeDetails (sampleRate, maxBlockSize);
    instance->prepareToPlay (sampleRate, maxBlockSize);
    midi.ensureSize (256);
    prepared = true;
    return {};
}

void JuceHostedPlugin::process (juce::AudioBuffer<float>& block)
{
    // The buffer carries events both ways, so anything the plug-in wrote during the last block
    // would otherwise come back as input.
    midi.clear();
    instance->processBlock (block, midi);
}

void JuceHostedPlugin::release()
{
    // Makes a second release harmless, such as the destructor's after a render that has already
    // released.
    if (prepared)
        instance->releaseResources();

    prepared = false;
}

juce::MemoryBlock JuceHostedPlugin::getState()
{
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    return state;
}

void JuceHostedPlugin::setState (const juce::MemoryBlock& state)
{
    instance->setStateInformation (state.getData(), (int) state.getSize());
}

juce::String JuceHostedPlugin::openEditor (juce::Component& window)
{
    // A second call keeps the editor already open and only places it again.
    if (editor == nullptr)
        editor.reset (instance->createEditorIfNeeded());

    if (editor == nullptr)
        return "the plug-in has no editor";

    // The window only shows the editor; ownership stays with this object, and deleting the editor
    // takes it out of the window.
    window.addAndMakeVisible (*editor);
    editor->setTopLeftPosition (0, 0);
    return {};
}

juce::Rectangle<int> JuceHostedPlugin::getEditorBounds()
{
    return editor != nullptr ? editor->getBounds() : juce::Rectangle<int>();
}

void JuceHostedPlugin::resizeEditor (int width, int height)
{
    // The format's window hands the new size to the plug-in's view, which may correct it.
    if (editor != nullptr)
        editor->setSize (width, height);
}

void JuceHostedPlugin::closeEditor() { editor.reset(); }
