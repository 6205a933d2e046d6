#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <vector>

/**
    The deliverables of this build, loaded through JUCE's own hosting (VST3PluginFormat,
    VSTPluginFormat) as a host loads them, and what the tests feed them.
    Threading: load and describe on the message thread; instances render on any one thread.
*/
namespace BuiltPlugins
{
    enum class Format
    {
        vst3,
        vst2
    };

    /** The description a host's scan records for the built plug-in; fails the current test and
        gives an empty description when the scan does not find exactly one plug-in. */
    juce::PluginDescription describe (Format format);

    /** A new instance of the built plug-in, prepared for the given rate and maximum block size;
        fails the current test and gives null when it cannot be made. */
    std::unique_ptr<juce::AudioPluginInstance> load (Format format, double sampleRate, int blockSize);

    /** The same, not yet prepared: a host restores a session's state here, before it activates. */
    std::unique_ptr<juce::AudioPluginInstance> create (Format format, double sampleRate, int blockSize);

    /** The VST3 instance's own audio component (IComponent*, not counted up), or null for an
        instance of another format. */
    void* getVst3Component (juce::AudioPluginInstance& instance);

    /** Sets every OversamplingFactor attribute of a state blob to the factor (0 1x, 1 2x, 2 4x)
        in place; the attribute keeps its length, so the blob's length fields stay right. Gives
        how many attributes it set. */
    int setOversamplingFactor (juce::MemoryBlock& state, int factor);

    /** Sets the bypass of the compressor node (the product's processing, which the state keeps
        as a node's Bypassed attribute) in a state blob in place, the same way. Gives how many
        attributes it set. */
    int setCompressorNodeBypassed (juce::MemoryBlock& state, bool bypassed);

    /** Gives the instance its own state back with the oversampling factor changed, as a host
        restores a session: through the VST3 component's setState, or the VST2 effect's chunk.
        False when the state cannot be read, has no factor or is not taken. */
    bool restoreWithOversamplingFactor (juce::AudioPluginInstance& instance, int factor);

    /** The same stereo signal on every call for a length: noise under a tone, peaks near 0.5. */
    juce::AudioBuffer<float> makeSignal (int numSamples);

    /** Renders the signal through the instance in host blocks of the given lengths, one after the
        other (the lengths are repeated until the signal ends), and gives the output. */
    juce::AudioBuffer<float> render (juce::AudioPluginInstance& instance,
                                     const juce::AudioBuffer<float>& signal,
                                     const std::vector<int>& blockLengths);
}
