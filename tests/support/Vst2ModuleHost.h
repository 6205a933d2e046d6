#pragma once

// Opens a VST2 module the way a host does, for the small hosts of the tests that load the built
// plug-in with nothing but our VST 2.4 interface declaration (no JUCE between): dlopen,
// VSTPluginMain, the effect's dispatcher and its process call. Header only.

#include <cstddef>
#include <cstdint>
#include <dlfcn.h>
#include <functional>
#include <vector>

namespace Vst2
{
#include "pluginterfaces/vst2.x/aeffect.h"
#include "pluginterfaces/vst2.x/aeffectx.h"
}

/**
    One instance of a VST2 module, opened and closed as a host does; the host answers the version
    request, and every other request through answer when a test sets it. Threading: open, close
    and the dispatcher on the host's thread; process calls on any one other thread, as a host's
    audio thread makes them; answer on whichever thread the effect calls the host from, set before
    open.
*/
class Vst2ModuleHost
{
public:
    Vst2ModuleHost() = default;
    ~Vst2ModuleHost() { close(); }

    Vst2ModuleHost (const Vst2ModuleHost&) = delete;
    Vst2ModuleHost& operator= (const Vst2ModuleHost&) = delete;

    /** Loads the module and opens an instance of its effect; the reason on failure. */
    const char* open (const char* path)
    {
        handle = ::dlopen (path, RTLD_NOW | RTLD_LOCAL);

        if (handle == nullptr)
            return ::dlerror();

        using MainProc = Vst2::AEffect* (*) (Vst2::audioMasterCallback);
        auto pluginMain = reinterpret_cast<MainProc> (::dlsym (handle, "VSTPluginMain"));

        if (pluginMain == nullptr)
            return "the module has no VSTPluginMain";

        effect = pluginMain (&answerHost);

        if (effect == nullptr || effect->magic != Vst2::kEffectMagic)
        {
            effect = nullptr;
            return "the module makes no VST2 effect";
        }

        // The field the interface keeps for the host: how the effect's calls find this host.
        effect->resvd1 = reinterpret_cast<Vst2::VstIntPtr> (this);

        dispatch (Vst2::effOpen);
        return nullptr;
    }

    /** Sends one dispatcher opcode to the open effect. */
    std::intptr_t dispatch (Vst2::VstInt32 opcode, std::intptr_t value = 0, float option = 0.0f)
    {
        return effect->dispatcher (effect, opcode, 0, value, nullptr, option);
    }

    /** Sets the rate and the largest block and resumes the effect, as a host starting playback. */
    void start (float sampleRate, int blockSize)
    {
        dispatch (Vst2::effSetSampleRate, 0, sampleRate);
        dispatch (Vst2::effSetBlockSize, blockSize);
        dispatch (Vst2::effMainsChanged, 1);
    }

    /** The effect's whole state (its bank chunk), copied out of the effect's memory. */
    std::vector<char> getChunk()
    {
        void* data = nullptr;
        const auto size = effect->dispatcher (effect, Vst2::effGetChunk, 0, 0, &data, 0.0f);
        return data != nullptr && size > 0 ? std::vector<char> ((const char*) data, (const char*) data + size)
                                           : std::vector<char>();
    }

    /** Gives the effect a whole state (a bank chunk), as a host restores a session or a preset. */
    void setChunk (const void* data, size_t size)
    {
        effect->dispatcher (effect, Vst2::effSetChunk, 0, (Vst2::VstIntPtr) size, const_cast<void*> (data), 0.0f);
    }

    /** One processReplacing call. */
    void process (float** inputs, float** outputs, int numSamples)
    {
        effect->processReplacing (effect, inputs, outputs, numSamples);
    }

    /** Closes the instance and unloads the module; nothing when nothing is open. */
    void close()
    {
        if (effect != nullptr)
            dispatch (Vst2::effClose);

        effect = nullptr;

        if (handle != nullptr)
            ::dlclose (handle);

        handle = nullptr;
    }

    Vst2::AEffect* effect = nullptr;

    /** The host's answer to a request from the effect other than the version, by opcode; 0 when
        not set. */
    std::function<Vst2::VstIntPtr (Vst2::VstInt32 opcode)> answer;

private:
    static Vst2::VstIntPtr answerHost (Vst2::AEffect* calling,
                                       Vst2::VstInt32 opcode,
                                       Vst2::VstInt32,
                                       Vst2::VstIntPtr,
                                       void*,
                                       float)
    {
        if (opcode == Vst2::audioMasterVersion)
            return 2400;

        // Requests made while the module makes its effect come before the host knows the effect.
        const auto* host = calling != nullptr ? reinterpret_cast<const Vst2ModuleHost*> (calling->resvd1) : nullptr;
        return host != nullptr && host->answer ? host->answer (opcode) : 0;
    }

    void* handle = nullptr;
};
