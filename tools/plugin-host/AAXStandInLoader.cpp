#include "AAXStandInLoader.h"

#include <cmath>
#include <cstddef>

#include "AAXStandInPlugin.h"
#include "HostMessageLoop.h"

std::unique_ptr<PluginLoader> AAXStandInLoader::open (const juce::File& file, juce::String& error)
{
    // The constructor is private, so std::make_unique could not reach it.
    std::unique_ptr<AAXStandInLoader> loader (new AAXStandInLoader());

    if (! loader->library.open (file.getFullPathName()))
    {
        error = "cannot load the AAX stand-in library " + file.getFullPathName();
        return nullptr;
    }

    juce::StringArray missing;
    // Takes the function type from the variable it fills, so each pointer is cast to its own
    // signature. A missing name is collected instead of ending the search, so a single error lists
    // them all.
    const auto find = [&] (auto& proc, const char* name) {
        proc = reinterpret_cast<std::remove_reference_t<decltype (proc)>> (loader->library.getFunction (name));

        if (proc == nullptr)
            missing.add (name);
    };

    TarvexAAXStartupProc startup = nullptr;
    TarvexAAXRegisterPluginProc registerPlugin = nullptr;
    TarvexAAXRegisterComponentProc registerComponent = nullptr;
    TarvexAAXGetClassFactoryProc getClassFactory = nullptr;
    TarvexAAXGetSDKVersionProc getSDKVersion = nullptr;

    find (registerPlugin, "ACFRegisterPlugin");
    find (registerComponent, "ACFRegisterComponent");
    find (getClassFactory, "ACFGetClassFactory");
    find (loader->canUnloadNow, "ACFCanUnloadNow");
    find (startup, "ACFStartup");
    find (loader->shutdown, "ACFShutdown");
    find (getSDKVersion, "ACFGetSDKVersion");

    if (! missing.isEmpty())
    {
        error = "the AAX stand-in lacks the entry points " + missing.joinIntoString (", ");
        return nullptr;
    }

    uint64_t version = 0;

    // This comes before ACFStartup, so a version mismatch leaves nothing to shut down.
    if (getSDKVersion (&version) != TarvexAAX_OK || version != TARVEX_AAX_STANDIN_VERSION)
    {
        error = "the AAX stand-in speaks interface version " + juce::String ((juce::int64) version) + ", this host "
                + juce::String (TARVEX_AAX_STANDIN_VERSION);
        return nullptr;
    }

    if (startup (nullptr) != TarvexAAX_OK)
    {
        error = "ACFStartup failed";
        return nullptr;
    }

    // From here on a failing return also calls ACFShutdown, by way of the destructor.
    loader->started = true;

    // The null test precedes the size test, which reads through the pointer. A structSize at least
    // that of the struct compiled here means the fields read later lie within what the library
    // describes.
    if (registerPlugin (nullptr, &loader->plugin) != TarvexAAX_OK || loader->plugin == nullptr
        || loader->plugin->structSize < sizeof (TarvexAAXPluginDescription) || loader->plugin->numComponents < 1)
    {
        error = "ACFRegisterPlugin gave no plug-in description";
        return nullptr;
    }

    if (registerComponent (nullptr, 0, &loader->component) != TarvexAAX_OK || loader->component == nullptr
        || loader->component->structSize < sizeof (TarvexAAXComponentDescription))
    {
        error = "ACFRegisterComponent gave no effect description";
        return nullptr;
    }

    // The table need only reach up to openEditor. The editor calls from there on are optional, and
    // AAXStandInPlugin tests for them before it uses them.
    if (getClassFactory (nullptr, loader->component->componentID, &loader->factory) != TarvexAAX_OK
        || loader->factory == nullptr || loader->factory->structSize < offsetof (TarvexAAXClassFactory, openEditor))
    {
        error = "ACFGetClassFactory gave no factory for " + juce::String (loader->component->componentID);
        return nullptr;
    }

    return loader;
}

AAXStandInLoader::~AAXStandInLoader() { unload(); }

PluginLoader::Identity AAXStandInLoader::getIdentity()
{
    return { "AAX stand-in",
             juce::String::fromUTF8 (plugin->name),
             juce::String::fromUTF8 (plugin->manufacturerName),
             codeToString (component->manufacturerCode),
             codeToString (component->productCode),
             juce::String::fromUTF8 (plugin->identifier),
             {},
             {} };
}

std::unique_ptr<HostedPlugin> AAXStandInLoader::createInstance (juce::String& error)
{
    auto* instance = factory->createInstance();

    if (instance == nullptr)
    {
        error = "the AAX stand-in could not create an instance";
        return nullptr;
    }

    // No wrapper owns the instance yet, so a rejected one has to be destroyed here by hand.
    if (const auto type = factory->getWrapperType (instance); type != TARVEX_AAX_WRAPPER_TYPE)
    {
        factory->destroyInstance (instance);
        error = "the AAX stand-in created a processor of wrapper type " + juce::String (type) + ", not AAX ("
                + juce::String (TARVEX_AAX_WRAPPER_TYPE) + ")";
        return nullptr;
    }

    // The wrapper takes over the instance but only refers to the factory, and its destructor calls
    // into the library. It must be gone before unload().
    return std::make_unique<AAXStandInPlugin> (*factory,
                                               instance,
                                               component->numInputChannels,
                                               component->numOutputChannels);
}

void AAXStandInLoader::idle (int milliseconds)
{
    // The stand-in runs its own message loop, which the host cannot wait on: it is asked to do its
    // pending work every few milliseconds, as an AAX host calls its plug-ins' idle.
    constexpr int standInPeriod = 5;

    // With 12 ms and quick calls the waits are 5, 5 and 2 ms, and the loop ends after the one that
    // covers the rest. A time of 0 still gives one idle call and one dispatch. Rounding up keeps a
    // fraction of a millisecond from counting as none.
    for (const auto end = juce::Time::getMillisecondCounterHiRes() + milliseconds;;)
    {
        factory->idle();
        const auto remaining = juce::roundToInt (std::ceil (end - juce::Time::getMillisecondCounterHiRes()));
        HostMessageLoop::runFor (juce::jlimit (0, standInPeriod, remaining));

        if (remaining <= standInPeriod)
            return;
    }
}

juce::String AAXStandInLoader::unload()
{
    if (! started)
        return {};

    juce::String error;

    // Living instances are reported but do not stop the shut-down. If ACFShutdown fails as well,
    // its message replaces this one.
    if (canUnloadNow (nullptr) != TarvexAAX_OK)
        error = "ACFCanUnloadNow says instances are still alive";

    // Cleared before the call, so the destructor's unload() after an explicit one does nothing,
    // even when ACFShutdown failed.
    started = false;

    if (shutdown (nullptr) != TarvexAAX_OK)
        error = "ACFShutdown failed";

    library.close();
    return error;
}
