// Loads a VST3 module the way a host does and reports how long each step took, for the library
// load benchmarks: they run this program once per measurement, so every run starts from a process
// that has never loaded the module (static objects, JUCE's singletons and the lazily loaded system
// libraries all start cold).
//
//     tarvex-load-probe <module.so> <instances>
//
// Opens the module (dlopen, ModuleEntry, GetPluginFactory), then creates and initialises
// <instances> audio components one after the other, all kept alive, then tears everything down.
// Prints one "<step> <wall-clock microseconds> <microseconds of this thread's CPU time>" line per
// step on stdout. The CPU time is the work done on the host's thread itself; on a busy machine the
// wall-clock time also holds the time the thread waited for a processor.
//
//     load        dlopen, ModuleEntry and GetPluginFactory
//     instance    createInstance and initialize of one component, once per instance
//     teardown    terminate and release of every component, ModuleExit and dlclose
//
// Exits with 0 when every step succeeded, 1 otherwise (with the reason on stderr).

#include <pluginterfaces/base/ipluginbase.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <time.h>
#include <vector>

namespace
{
    using Clock = std::chrono::steady_clock;

    long long threadCpuMicroseconds()
    {
        timespec t {};
        ::clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
        return (long long) t.tv_sec * 1000000 + t.tv_nsec / 1000;
    }

    /** Wall-clock and thread CPU time from its start to report(). */
    struct StepTimer
    {
        void report (const char* step) const
        {
            const auto wall = std::chrono::duration_cast<std::chrono::microseconds> (Clock::now() - wallStart).count();
            std::printf ("%s %lld %lld\n", step, (long long) wall, threadCpuMicroseconds() - cpuStart);
        }

        Clock::time_point wallStart = Clock::now();
        long long cpuStart = threadCpuMicroseconds();
    };

    int fail (const char* what)
    {
        std::fprintf (stderr, "tarvex-load-probe: %s\n", what);
        return 1;
    }

    /** The class ID of the module's audio component, or false when it has none. */
    bool findAudioComponent (Steinberg::IPluginFactory& factory, Steinberg::TUID& cid)
    {
        for (Steinberg::int32 i = 0; i < factory.countClasses(); ++i)
        {
            Steinberg::PClassInfo info {};

            if (factory.getClassInfo (i, &info) == Steinberg::kResultOk
                && std::strcmp (info.category, kVstAudioEffectClass) == 0)
            {
                std::memcpy (cid, info.cid, sizeof (Steinberg::TUID));
                return true;
            }
        }

        return false;
    }
}

int main (int argc, char** argv)
{
    if (argc != 3)
        return fail ("usage: tarvex-load-probe <module.so> <instances>");

    const int numInstances = std::atoi (argv[2]);

    if (numInstances < 1)
        return fail ("the number of instances must be at least 1");

    using EntryProc = bool (*) (void*);
    using ExitProc = bool (*)();
    using FactoryProc = Steinberg::IPluginFactory* (*) ();

    StepTimer timer;
    void* handle = ::dlopen (argv[1], RTLD_NOW | RTLD_LOCAL);

    if (handle == nullptr)
        return fail (::dlerror());

    auto moduleEntry = reinterpret_cast<EntryProc> (::dlsym (handle, "ModuleEntry"));
    auto moduleExit = reinterpret_cast<ExitProc> (::dlsym (handle, "ModuleExit"));
    auto getFactory = reinterpret_cast<FactoryProc> (::dlsym (handle, "GetPluginFactory"));

    if (moduleEntry == nullptr || moduleExit == nullptr || getFactory == nullptr)
        return fail ("the module lacks ModuleEntry, ModuleExit or GetPluginFactory");

    if (! moduleEntry (handle))
        return fail ("ModuleEntry failed");

    auto* factory = getFactory();

    if (factory == nullptr)
        return fail ("the module has no plug-in factory");

    timer.report ("load");

    Steinberg::TUID cid {};

    if (! findAudioComponent (*factory, cid))
        return fail ("the module has no audio component");

    std::vector<Steinberg::Vst::IComponent*> components;

    for (int i = 0; i < numInstances; ++i)
    {
        timer = {};
        void* object = nullptr;

        if (factory->createInstance (cid, Steinberg::Vst::IComponent_iid, &object) != Steinberg::kResultOk
            || object == nullptr)
            return fail ("createInstance failed");

        auto* component = static_cast<Steinberg::Vst::IComponent*> (object);
        components.push_back (component);

        if (component->initialize (nullptr) != Steinberg::kResultOk)
            return fail ("initialize failed");

        timer.report ("instance");
    }

    std::fflush (stdout);
    timer = {};

    for (auto* component : components)
    {
        component->terminate();
        component->release();
    }

    factory->release();
    moduleExit();
    ::dlclose (handle);

    timer.report ("teardown");
    return 0;
}
