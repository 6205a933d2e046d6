#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

/**
    Finds and creates the two plug-ins the peer benchmark compares, with JUCE's own hosting: the
    built Tarvex VST3 bundle, and Debian's ZaMultiCompX2 LV2 plug-in from the system's LV2 folders
    (tools/setup-bench.sh installs it).

    Threading: the message thread only (JUCE creates plug-ins and reads their descriptions there).
*/
class PeerPlugins
{
public:
    /** The LV2 identifier of ZaMultiCompX2 and the bundle Debian's zam-plugins installs it in. */
    static constexpr const char* zamUri = "urn:zamaudio:ZaMultiCompX2";
    static constexpr const char* zamBundle = "/usr/lib/lv2/ZaMultiCompX2.lv2";

    PeerPlugins();

    /** Reads the description of the one plug-in in the VST3 bundle at path; false with the
        reason in error when there is not exactly one. */
    bool findTarvex (const juce::File& vst3Bundle, juce::String& error);

    /** The same for the pass-through VST3 (PassThroughPlugin.cpp) that measures JUCE's VST3
        hosting and wrapper alone. */
    bool findPassThrough (const juce::File& vst3Bundle, juce::String& error);

    /** Finds ZaMultiCompX2 among the LV2 plug-ins JUCE's LV2 world loaded; false with the reason
        in error when the bundle is missing or JUCE does not list the plug-in from it. */
    bool findZam (juce::String& error);

    /** A new stereo instance of Tarvex or of ZaMultiCompX2, prepared at sampleRate for blocks of
        blockSize; nullptr with the reason in error. */
    std::unique_ptr<juce::AudioPluginInstance> createTarvex (double sampleRate, int blockSize, juce::String& error);
    std::unique_ptr<juce::AudioPluginInstance> createZam (double sampleRate, int blockSize, juce::String& error);
    std::unique_ptr<juce::AudioPluginInstance> createPassThrough (double sampleRate,
                                                                  int blockSize,
                                                                  juce::String& error);

    const juce::PluginDescription& getTarvexDescription() const noexcept { return tarvex; }
    const juce::PluginDescription& getZamDescription() const noexcept { return zam; }

private:
    static bool findOneVst3 (const juce::File& vst3Bundle, juce::PluginDescription& found, juce::String& error);

    std::unique_ptr<juce::AudioPluginInstance> create (const juce::PluginDescription&,
                                                       double sampleRate,
                                                       int blockSize,
                                                       juce::String& error);

    juce::AudioPluginFormatManager formats;
    juce::PluginDescription tarvex, zam, passThrough;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeerPlugins)
};
