#pragma once

#include "PluginLoader.h"

/** Loads a VST3 bundle or a VST2 library through JUCE's own hosting classes. */
class JucePluginLoader final : public PluginLoader
{
public:
    enum class Format
    {
        vst3,
        vst2
    };

    static std::unique_ptr<PluginLoader> open (const juce::File& file, Format format, juce::String& error);

    Identity getIdentity() override;
    std::unique_ptr<HostedPlugin> createInstance (juce::String& error) override;
    void idle (int milliseconds) override;

private:
    JucePluginLoader (Format, juce::File);

    /** The codes in the class ID of the VST3 "Audio Module Class": JUCE's VST3 wrapper puts the
        manufacturer code and the plug-in code in its last eight bytes. */
    bool readVST3ClassCodes (juce::String& error);

    Format format;
    juce::File file;
    juce::AudioPluginFormatManager formatManager;
    juce::PluginDescription description;
    juce::String manufacturerCode, pluginCode;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (JucePluginLoader)
};
