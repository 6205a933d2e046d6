#pragma once

#include "PluginLoader.h"

#include "TarvexAAXStandIn.h"

/** Loads Tarvex.aaxplugin, the AAX stand-in, through its seven entry points.

    open() calls ACFGetSDKVersion, ACFStartup, ACFRegisterPlugin, ACFRegisterComponent and
    ACFGetClassFactory, as an AAX host does at registration; unload() checks ACFCanUnloadNow
    and calls ACFShutdown.
*/
class AAXStandInLoader final : public PluginLoader
{
public:
    static std::unique_ptr<PluginLoader> open (const juce::File& file, juce::String& error);
    ~AAXStandInLoader() override;

    Identity getIdentity() override;
    std::unique_ptr<HostedPlugin> createInstance (juce::String& error) override;
    void idle (int milliseconds) override;
    juce::String unload() override;

private:
    AAXStandInLoader() = default;

    juce::DynamicLibrary library;
    TarvexAAXShutdownProc shutdown = nullptr;
    TarvexAAXCanUnloadNowProc canUnloadNow = nullptr;
    const TarvexAAXPluginDescription* plugin = nullptr;
    const TarvexAAXComponentDescription* component = nullptr;
    const TarvexAAXClassFactory* factory = nullptr;
    bool started = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AAXStandInLoader)
};
