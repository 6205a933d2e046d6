/*
 * Sends a path that exists to the loader for its extension, passing that loader's result and error
 * text straight back, and unpacks 32-bit codes into text.
 */
#include "PluginLoader.h"

#include "AAXStandInLoader.h"
#include "JucePluginLoader.h"

std::unique_ptr<PluginLoader> PluginLoader::open (const juce::File& file, juce::String& error)
{
    // A directory passes too, which a VST3 bundle may be.
    if (! file.exists())
    {
        error = "no such file: " + file.getFullPathName();
        return nullptr;
    }

    if (file.hasFileExtension (".aaxplugin"))
        return AAXStandInLoader::open (file, error);

    if (file.hasFileExtension (".vst3"))
        return JucePluginLoader::open (file, JucePluginLoader::Format::vst3, error);

    if (file.hasFileExtension (".so;.dll"))
        return JucePluginLoader::open (file, JucePluginLoader::Format::vst2, error);

    error = "unknown plug-in format (expected .vst3, .so, .dll or .aaxplugin): " + file.getFullPathName();
    return nullptr;
}

juce::String PluginLoader::codeToString (uint32_t code)
{
    // Highest byte first: 0x4372766e gives 0x43 'C', then 'r', 'v' and 'n'.
    char text[5] = { (char) ((code >> 24) & 0xff),
                     (char) ((code >> 16) & 0xff),
                     (char) ((code >> 8) & 0xff),
                     (char) (code & 0xff),
                     0 };
    return juce::String::fromUTF8 (text, 4);
}
