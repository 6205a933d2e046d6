/*
 * Turns a plug-in path into a description, the identifying codes and, on request, running
 * instances. Opening scans the file with the one format registered for it and insists on a single
 * plug-in. The codes then come from the scan's unique ID for VST2, or from the module's own
 * factory for VST3. Instances are later created from the stored description, so a loader only
 * leaves open once all of this has succeeded.
 */
#include "JucePluginLoader.h"

#include "HostMessageLoop.h"
#include "JuceHostedPlugin.h"

#include <pluginterfaces/base/ipluginbase.h>

#if ! JUCE_WINDOWS
#include <sys/utsname.h>
#endif

JucePluginLoader::JucePluginLoader (Format f, juce::File pluginFile) : format (f), file (std::move (pluginFile))
{
    // Exactly one format is registered, which is why open can take format 0 without searching.
    if (format == Format::vst3)
        formatManager.addFormat (new juce::VST3PluginFormat());
    else
        formatManager.addFormat (new juce::VSTPluginFormat());
}

std::unique_ptr<PluginLoader> JucePluginLoader::open (const juce::File& file, Format format, juce::String& error)
{
    // The constructor is private, so std::make_unique could not call it.
    std::unique_ptr<JucePluginLoader> loader (new JucePluginLoader (format, file));
    auto& pluginFormat = *loader->formatManager.getFormat (0);
    auto fileOrIdentifier = file.getFullPathName();

#if JUCE_WINDOWS
    // JUCE 7.0.5 on Windows only takes the DLL inside a VST3 bundle, which its folder scan finds.
    if (format == Format::vst3 && file.isDirectory())
    {
        const auto found =
            pluginFormat.searchPathsForPlugins (juce::FileSearchPath (file.getFullPathName()), true, false);

        if (found.size() != 1)
        {
            error = "expected one VST3 module in the bundle, found " + juce::String (found.size()) + ": "
                    + fileOrIdentifier;
            return nullptr;
        }

        fileOrIdentifier = found[0];
    }
#endif

    juce::OwnedArray<juce::PluginDescription> types;
    pluginFormat.findAllTypesForFile (types, fileOrIdentifier);

    if (types.size() != 1)
    {
        error = "expected one " + pluginFormat.getName() + " plug-in in " + fileOrIdentifier + ", found "
                + juce::String (types.size());
        return nullptr;
    }

    // Copied, because the scan's array deletes its descriptions when open returns.
    loader->description = *types[0];

    if (format == Format::vst3)
    {
        if (! loader->readVST3ClassCodes (error))
            return nullptr;
    }
    else
    {
        // For VST2 the unique ID is the plug-in's four-character code; no manufacturer code is
        // available, so that one stays empty.
        loader->pluginCode = codeToString ((uint32_t) loader->description.uniqueId);
    }

    return loader;
}

bool JucePluginLoader::readVST3ClassCodes (juce::String& error)
{
#if JUCE_WINDOWS
    const auto module =
        file.isDirectory() ? file.getChildFile ("Contents/x86_64-win").getChildFile (file.getFileName()) : file;
#else
    struct utsname machine
    {};
    const auto architecture = uname (&machine) == 0 ? juce::String (machine.machine) : juce::String ("x86_64");
    // On an x86_64 machine, Name.vst3 leads to Name.vst3/Contents/x86_64-linux/Name.so.
    const auto module = file.getChildFile ("Contents")
                            .getChildFile (architecture + "-linux")
                            .getChildFile (file.getFileNameWithoutExtension() + ".so");
#endif

    // JUCE's scan above has loaded and initialised the module: this only takes another reference.
    juce::DynamicLibrary library;

    if (! library.open (module.getFullPathName()))
    {
        error = "cannot open the VST3 module " + module.getFullPathName();
        return false;
    }

    auto getFactory = reinterpret_cast<GetFactoryProc> (library.getFunction ("GetPluginFactory"));
    auto* factory = getFactory != nullptr ? getFactory() : nullptr;

    if (factory == nullptr)
    {
        error = "the VST3 module has no plug-in factory: " + module.getFullPathName();
        return false;
    }

    // Stops at the first audio class; a factory may also list others, such as edit controllers.
    for (Steinberg::int32 i = 0; i < factory->countClasses(); ++i)
    {
        Steinberg::PClassInfo info;

        if (factory->getClassInfo (i, &info) == Steinberg::kResultOk
            && juce::String (info.category) == "Audio Module Class")
        {
            // Joins four bytes with the first as the highest: 0x41, 0x42, 0x43, 0x44 give
            // 0x41424344. The uint8_t casts keep a byte of 0x80 or more from being sign-extended
            // over the others.
            const auto readCode = [&] (int offset) {
                return (uint32_t) (((uint8_t) info.cid[offset] << 24) | ((uint8_t) info.cid[offset + 1] << 16)
                                   | ((uint8_t) info.cid[offset + 2] << 8) | (uint8_t) info.cid[offset + 3]);
            };

            manufacturerCode = codeToString (readCode (8));
            pluginCode = codeToString (readCode (12));
            break;
        }
    }

    // GetPluginFactory hands out a counted reference, given back before the library handle closes
    // at the end of this method.
    factory->release();

    // Still empty when the loop met no matching class.
    if (pluginCode.isEmpty())
    {
        error = "the VST3 factory lists no audio module class";
        return false;
    }

    return true;
}

PluginLoader::Identity JucePluginLoader::getIdentity()
{
    // JUCE names a VST2 plug-in after its file; the name the plug-in itself reports is the descriptive name.
    return { format == Format::vst3 ? "VST3" : "VST2",
             description.descriptiveName,
             description.manufacturerName,
             manufacturerCode,
             pluginCode,
             {},
             description.version,
             juce::File (description.fileOrIdentifier).getVersion() };
}

std::unique_ptr<HostedPlugin> JucePluginLoader::createInstance (juce::String& error)
{
    // The rate and block size here are only starting values; JuceHostedPlugin::prepare sets those
    // of the render.
    auto instance = formatManager.createPluginInstance (description, 44100.0, 512, error);

    if (instance == nullptr)
    {
        // Guarantees a non-empty text on failure, since PluginCheck takes an empty one for
        // success.
        if (error.isEmpty())
            error = "the plug-in could not be created";

        return nullptr;
    }

    return std::make_unique<JuceHostedPlugin> (std::move (instance));
}

void JucePluginLoader::idle (int milliseconds) { HostMessageLoop::runFor (milliseconds); }
