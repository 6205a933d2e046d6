/*
 * Forwards the HostedPlugin calls through the factory's table of C functions, passing the instance
 * to each, and turns character buffers, status codes and sizes into JUCE strings, blocks and
 * rectangles. Errors come back as text, with an empty string for success. The editor functions may
 * be absent from the table, so they are tested before use, and editorOpen keeps resize, size query
 * and close from reaching the factory without an open editor.
 */
#include "AAXStandInPlugin.h"

#include <cstddef>

AAXStandInPlugin::AAXStandInPlugin (const TarvexAAXClassFactory& f, TarvexAAXInstance* i, int ins, int outs)
    : factory (f), instance (i), numInputs (ins), numOutputs (outs)
{
}

AAXStandInPlugin::~AAXStandInPlugin()
{
    // The editor goes first, while the instance it belongs to still exists.
    closeEditor();
    factory.destroyInstance (instance);
}

// A negative result from the getter gives an empty string. The buffer starts zeroed, so a getter
// that writes nothing gives one too.
juce::String AAXStandInPlugin::readString (StringGetter getter, int index) const
{
    char buffer[1024] = {};
    return getter (instance, index, buffer, (int32_t) sizeof (buffer)) >= 0 ? juce::String::fromUTF8 (buffer)
                                                                            : juce::String();
}

juce::String AAXStandInPlugin::getName()
{
    char buffer[1024] = {};
    factory.getName (instance, buffer, (int32_t) sizeof (buffer));
    return juce::String::fromUTF8 (buffer);
}

// The stand-in describes its channels per effect; instances follow the description.
int AAXStandInPlugin::getNumInputChannels() { return numInputs; }
int AAXStandInPlugin::getNumOutputChannels() { return numOutputs; }
int AAXStandInPlugin::getNumParameters() { return factory.getNumParameters (instance); }
int AAXStandInPlugin::getLatencySamples() { return factory.getLatencySamples (instance); }
std::optional<int> AAXStandInPlugin::getWrapperType() { return factory.getWrapperType (instance); }

// Each string is read by its own call, so one that fails leaves just its own field empty.
HostedPlugin::Parameter AAXStandInPlugin::getParameter (int index)
{
    return { readString (factory.getParameterID, index),
             readString (factory.getParameterName, index),
             readString (factory.getParameterText, index),
             factory.getParameterValue (instance, index) };
}

bool AAXStandInPlugin::setParameterValue (int index, float value)
{
    return factory.setParameterValue (instance, index, value) == TarvexAAX_OK;
}

juce::String AAXStandInPlugin::prepare (double sampleRate, int maxBlockSize)
{
    return factory.prepare (instance, sampleRate, maxBlockSize) == TarvexAAX_OK ? juce::String()
                                                                                : juce::String ("prepare failed");
}

void AAXStandInPlugin::process (juce::AudioBuffer<float>& block)
{
    // The same block is input and output, so the plug-in renders in place. The channel count
    // passed is the block's, not numInputs or numOutputs.
    factory.process (instance,
                     block.getArrayOfReadPointers(),
                     block.getArrayOfWritePointers(),
                     block.getNumChannels(),
                     block.getNumSamples());
}

juce::MemoryBlock AAXStandInPlugin::getState()
{
    int32_t size = 0;
    // The first call passes no buffer and only asks for the size; the second fills a block of that
    // size.
    factory.getState (instance, nullptr, 0, &size);

    // A negative size cast straight to size_t would ask for an enormous block, so it is raised to
    // 0 first.
    juce::MemoryBlock state ((size_t) juce::jmax (0, (int) size));

    if (factory.getState (instance, state.getData(), size, &size) != TarvexAAX_OK)
        return {};

    return state;
}

void AAXStandInPlugin::setState (const juce::MemoryBlock& state)
{
    factory.setState (instance, state.getData(), (int32_t) state.getSize());
}

namespace
{
    /** Whether the stand-in's factory is new enough to show an editor. */
    bool hasEditorCalls (const TarvexAAXClassFactory& factory)
    {
        // The size test has to come first: in a table that ends earlier, reading the pointers
        // would run past its end.
        return factory.structSize >= offsetof (TarvexAAXClassFactory, getEditorSize) && factory.openEditor != nullptr
               && factory.resizeEditor != nullptr && factory.closeEditor != nullptr;
    }
}

juce::String AAXStandInPlugin::openEditor (juce::Component& window)
{
    if (! hasEditorCalls (factory))
        return "the AAX stand-in predates editors (interface version 1)";

    int32_t width = 0, height = 0;

    // The window must already be on the desktop, because JUCE gives a null handle for a component
    // that has no native window.
    if (factory.openEditor (instance, window.getWindowHandle(), &width, &height) != TarvexAAX_OK)
        return "the AAX stand-in could not open its editor";

    // Set only after success, so closeEditor() never passes on an editor that failed to open.
    editorOpen = true;
    editorBounds = { 0, 0, (int) width, (int) height };
    return {};
}

juce::Rectangle<int> AAXStandInPlugin::getEditorBounds()
{
    // A stand-in of version 3 tells the size its editor gave itself.
    const auto hasSizeQuery =
        factory.structSize >= offsetof (TarvexAAXClassFactory, getEditorSize) + sizeof (factory.getEditorSize)
        && factory.getEditorSize != nullptr;
    int32_t width = 0, height = 0;

    // If the editor is closed, the query is absent or the call fails, the bounds stay as the last
    // open, resize or query left them.
    if (editorOpen && hasSizeQuery && factory.getEditorSize (instance, &width, &height) == TarvexAAX_OK)
        editorBounds = { 0, 0, (int) width, (int) height };

    return editorBounds;
}

void AAXStandInPlugin::resizeEditor (int width, int height)
{
    // The wanted size goes in by address and is read back afterwards, so the bounds record what
    // the call left there, which may differ from the request.
    int32_t w = width, h = height;

    if (editorOpen && factory.resizeEditor (instance, &w, &h) == TarvexAAX_OK)
        editorBounds = { 0, 0, (int) w, (int) h };
}

// May be called repeatedly: once the flag is cleared, a further call, such as the destructor's,
// does nothing.
void AAXStandInPlugin::closeEditor()
{
    if (editorOpen)
        factory.closeEditor (instance);

    editorOpen = false;
}
