#pragma once

#include "HostedPlugin.h"

/** A loaded deliverable (VST3 bundle, VST2 library or AAX stand-in) that creates instances.

    open() picks the format from the file name: ".vst3" is VST3, ".aaxplugin" is the AAX
    stand-in, ".so" / ".dll" is VST2.
*/
class PluginLoader
{
public:
    virtual ~PluginLoader() = default;

    /** What the deliverable tells a host about itself before any instance exists. An empty
        code or version means the format does not carry it; the file version is the version
        resource of the module file (Windows only). */
    struct Identity
    {
        juce::String format, name, manufacturer, manufacturerCode, pluginCode, identifier, version, fileVersion;
    };

    /** Loads the deliverable at an absolute path; null with an error text on failure. */
    static std::unique_ptr<PluginLoader> open (const juce::File& file, juce::String& error);

    virtual Identity getIdentity() = 0;
    /** A fresh instance; null with an error text on failure. */
    virtual std::unique_ptr<HostedPlugin> createInstance (juce::String& error) = 0;
    /** Runs the plug-in's and the host's message loops for the time given, as a host's event loop
        runs: what is pending and whatever arrives is dispatched, and the thread sleeps while there
        is nothing to do. Returns once the time is over. */
    virtual void idle (int milliseconds) = 0;
    /** Lets pending work of the message loops run, and what follows from it within a moment. */
    void idle() { idle (5); }
    /** Called once every instance is gone: an error text when the deliverable objects to being
        unloaded, or empty. */
    virtual juce::String unload() { return {}; }

    /** The four-character text of a big-endian code ('Crvn' -> "Crvn"). */
    static juce::String codeToString (uint32_t code);
};
