#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    Reads and changes Tarvex's oversampling through its host state, the way a host restores a
    saved session: the plug-in offers oversampling as a processing option stored with its state
    (the "OversamplingFactor" of "Global_Properties", the number of 2x stages), not as a parameter.

    JUCE's VST3 hosting wraps the plug-in's own state ("VC2!" binary XML, possibly followed by
    JUCE's private data) as base64 in the "IComponent" element of a "VST3PluginState" XML; both
    functions unwrap it, and the setter writes back everything it did not change.

    Threading: the message thread only, as JUCE's VST3 hosting asks of state calls.
*/
namespace TarvexHostState
{
    /** The number of 2x oversampling stages in the instance's state, or -1 with the reason in
        error when the state cannot be read. */
    int getOversamplingStages (juce::AudioPluginInstance& tarvex, juce::String& error);

    /** Restores the instance's own state with stages 2x oversampling stages (0, 1 or 2); false
        with the reason in error when the state cannot be read or rewritten. The plug-in prepares
        again before its next block. */
    bool setOversamplingStages (juce::AudioPluginInstance& tarvex, int stages, juce::String& error);
}
