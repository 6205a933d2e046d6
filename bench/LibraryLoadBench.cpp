#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "bench/BenchDataRoot.h"
#include "bench/BenchProbe.h"
#include "tests/support/BuildPaths.h"

#include <cstdlib>
#include <dlfcn.h>
#include <vector>

// Opening the built VST3 and creating its instances, as a host does: each iteration runs
// tarvex-load-probe (bench/load) in a new process on the module, so every run starts cold.
//
//   BM_LibraryLoadAndFirstInstance   what a host waits for before it has the first instance: the
//                                    module's opening (dlopen, ModuleEntry, GetPluginFactory;
//                                    counter load_ms) and the first component's createInstance
//                                    and initialize (counter first_instance_ms)
//   BM_FurtherInstance               each further component while the earlier ones stay alive
//                                    (the mean of instances 2 to 9 of one run)
//
// Wall-clock times, reported per iteration (manual time); the counter cpu_ms is the CPU time the
// host's thread itself spent in the same steps, which a busy machine does not inflate. The
// product folder is the benchmarks' temporary one; after the first run it holds the settings file,
// as on a user's machine. The service address points at a closed loopback port, so the health ping
// and the usage events fail at once without leaving the machine but still load the HTTP library.
//
// While the benchmarks run, this program keeps a connection to the X display open, as the host and
// the desktop do on a user's machine. An X server that loses its last client resets itself (Xvfb as
// xvfb-run starts it does, which reloads its keymaps), and the next probe's first instance would
// wait 150-500 ms in JUCE's message thread for the display to accept it: a figure of the test set-up,
// not of the plug-in.

namespace
{
    /** One connection to the X display named by DISPLAY, open from first use to the end of the
        program; nothing when there is no display. Opened through libX11 at run time, so the
        benchmarks need no X library to link. */
    class DisplayConnection
    {
    public:
        static void keepOpen() { static DisplayConnection connection; }

    private:
        DisplayConnection()
        {
            const char* name = std::getenv ("DISPLAY");

            if (name == nullptr || *name == 0)
                return;

            library = ::dlopen ("libX11.so.6", RTLD_NOW | RTLD_LOCAL);

            if (library == nullptr)
                return;

            using OpenDisplay = void* (*) (const char*);

            if (auto openDisplay = reinterpret_cast<OpenDisplay> (::dlsym (library, "XOpenDisplay")))
                display = openDisplay (nullptr);
        }

        ~DisplayConnection()
        {
            using CloseDisplay = int (*) (void*);

            if (display != nullptr)
                if (auto closeDisplay = reinterpret_cast<CloseDisplay> (::dlsym (library, "XCloseDisplay")))
                    closeDisplay (display);

            if (library != nullptr)
                ::dlclose (library);
        }

        void* library = nullptr;
        void* display = nullptr;
    };

    /** Wall-clock and creating-thread CPU milliseconds of one step. */
    struct StepTime
    {
        double wallMs = 0, cpuMs = 0;
    };

    struct ProbeRun
    {
        StepTime load;
        std::vector<StepTime> instances;
        bool ok = false;
    };

    ProbeRun runProbe (int numInstances)
    {
        dataRoot();
        DisplayConnection::keepOpen();
        ::setenv ("TARVEX_SERVICE_BASE_URL", "http://127.0.0.1:9", 1);

        ProbeRun run;
        const auto output =
            runProbeProgram ({ BuildPaths::loadProbe(), BuildPaths::builtVst3Module(), juce::String (numInstances) },
                             60000);
        run.ok = output.ok;

        for (const auto& fields : output.lines)
        {
            if (fields.size() != 3)
                continue;

            const StepTime time { fields[1].getDoubleValue() / 1000.0, fields[2].getDoubleValue() / 1000.0 };

            if (fields[0] == "load")
                run.load = time;
            else if (fields[0] == "instance")
                run.instances.push_back (time);
        }

        run.ok = run.ok && (int) run.instances.size() == numInstances;
        return run;
    }

    /** The benchmark's times are per iteration: each counter is the mean over the iterations. */
    benchmark::Counter meanMs (double totalMs)
    {
        return benchmark::Counter (totalMs, benchmark::Counter::kAvgIterations);
    }
}

static void BM_LibraryLoadAndFirstInstance (benchmark::State& state)
{
    StepTime load, first;

    for (auto _ : state)
    {
        const auto run = runProbe (1);

        if (! run.ok)
        {
            state.SkipWithError ("tarvex-load-probe failed");
            return;
        }

        load.wallMs += run.load.wallMs;
        load.cpuMs += run.load.cpuMs;
        first.wallMs += run.instances[0].wallMs;
        first.cpuMs += run.instances[0].cpuMs;
        state.SetIterationTime ((run.load.wallMs + run.instances[0].wallMs) / 1000.0);
    }

    state.counters["load_ms"] = meanMs (load.wallMs);
    state.counters["first_instance_ms"] = meanMs (first.wallMs);
    state.counters["cpu_ms"] = meanMs (load.cpuMs + first.cpuMs);
}

static void BM_FurtherInstance (benchmark::State& state)
{
    constexpr int furtherInstances = 8;
    double cpuMs = 0;

    for (auto _ : state)
    {
        const auto run = runProbe (1 + furtherInstances);

        if (! run.ok)
        {
            state.SkipWithError ("tarvex-load-probe failed");
            return;
        }

        StepTime further;

        for (size_t i = 1; i < run.instances.size(); ++i)
        {
            further.wallMs += run.instances[i].wallMs / furtherInstances;
            further.cpuMs += run.instances[i].cpuMs / furtherInstances;
        }

        cpuMs += further.cpuMs;
        state.SetIterationTime (further.wallMs / 1000.0);
    }

    state.counters["cpu_ms"] = meanMs (cpuMs);
}

// Each iteration is a whole process, so a fixed, modest count; the median of the repetitions is
// the figure to read on a busy machine.
BENCHMARK (BM_LibraryLoadAndFirstInstance)
    ->UseManualTime()
    ->Iterations (5)
    ->Repetitions (3)
    ->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FurtherInstance)->UseManualTime()->Iterations (5)->Repetitions (3)->Unit (benchmark::kMillisecond);
