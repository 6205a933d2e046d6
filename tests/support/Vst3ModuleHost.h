#pragma once

// Opens a VST3 module the way a host does, for the small hosts of the tests and benchmarks that
// load the built plug-in with nothing but the VST3 interfaces (no JUCE): dlopen, ModuleEntry,
// GetPluginFactory and the class ID of the module's audio component. Header only.

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstring>
#include <dlfcn.h>

struct Vst3ModuleHost
{
    /** Opens the module and finds its audio component; the reason on failure. */
    const char* open (const char* path)
    {
        handle = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return ::dlerror();

        using EntryProc = bool (*) (void*);
        using FactoryProc = Steinberg::IPluginFactory* (*) ();
        auto moduleEntry = reinterpret_cast<EntryProc> (::dlsym (handle, "ModuleEntry"));
        auto getFactory = reinterpret_cast<FactoryProc> (::dlsym (handle, "GetPluginFactory"));
        moduleExit = reinterpret_cast<ExitProc> (::dlsym (handle, "ModuleExit"));

        if (moduleEntry == nullptr || getFactory == nullptr || moduleExit == nullptr || ! moduleEntry (handle))
            return "the module does not open as a VST3";

        factory = getFactory();

        for (Steinberg::int32 i = 0; factory != nullptr && i < factory->countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};

            if (factory->getClassInfo (i, &info) == Steinberg::kResultOk
                && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (audioComponent, info.cid, sizeof (Steinberg::TUID));
                return nullptr;
            }
        }

        return "the module has no audio component";
    }

    /** A new, initialised audio component, or null. */
    Steinberg::Vst::IComponent* createComponent() const
    {
        void* object = nullptr;

        if (factory->createInstance (audioComponent, Steinberg::Vst::IComponent_iid, &object) != Steinberg::kResultOk
            || object == nullptr)
            return nullptr;

        auto* component = static_cast<Steinberg::Vst::IComponent*> (object);

        if (component->initialize (nullptr) != Steinberg::kResultOk)
        {
            component->release();
            return nullptr;
        }

        return component;
    }

    /** Releases the factory, calls ModuleExit and closes the module, as a host that unloads it. */
    void close()
    {
        factory->release();
        moduleExit();
        ::dlclose (handle);
    }

    using ExitProc = bool (*)();

    void* handle = nullptr;
    ExitProc moduleExit = nullptr;
    Steinberg::IPluginFactory* factory = nullptr;
    Steinberg::TUID audioComponent {};
};
