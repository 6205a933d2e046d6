#include <benchmark/benchmark.h>
#include <JuceHeader.h>

#include "BenchDataRoot.h"

#include <cstdlib>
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
// Wall-clock times, reported per iteration (manual time). The product folder is the benchmarks'
// temporary one; after the first run it holds the settings file, as on a user's machine. The
// service address points at a closed loopback port, so the health ping and the usage events fail
// at once without leaving the machine but still load the HTTP library.

namespace
{
    struct ProbeRun
    {
        double loadMs = 0;
        std::vector<double> instanceMs;
        bool ok = false;
    };

    ProbeRun runProbe (int numInstances)
    {
        dataRoot();
        ::setenv ("TARVEX_SERVICE_BASE_URL", "http://127.0.0.1:9", 1);

        juce::ChildProcess probe;
        ProbeRun run;

        if (! probe.start (juce::StringArray { TARVEX_LOAD_PROBE_PATH, TARVEX_VST3_MODULE_PATH, juce::String (numInstances) },
                           juce::ChildProcess::wantStdOut))
            return run;

        const auto output = probe.readAllProcessOutput();
        run.ok = probe.waitForProcessToFinish (60000) && probe.getExitCode() == 0;

        for (const auto& line : juce::StringArray::fromLines (output))
        {
            const auto step = line.upToFirstOccurrenceOf (" ", false, false);
            const auto ms = line.fromFirstOccurrenceOf (" ", false, false).getDoubleValue() / 1000.0;

            if (step == "load")
                run.loadMs = ms;
            else if (step == "instance")
                run.instanceMs.push_back (ms);
        }

        run.ok = run.ok && (int) run.instanceMs.size() == numInstances;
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
    double loadMs = 0, firstMs = 0;

    for (auto _ : state)
    {
        const auto run = runProbe (1);

        if (! run.ok)
        {
            state.SkipWithError ("tarvex-load-probe failed");
            return;
        }

        loadMs += run.loadMs;
        firstMs += run.instanceMs[0];
        state.SetIterationTime ((run.loadMs + run.instanceMs[0]) / 1000.0);
    }

    state.counters["load_ms"] = meanMs (loadMs);
    state.counters["first_instance_ms"] = meanMs (firstMs);
}

static void BM_FurtherInstance (benchmark::State& state)
{
    constexpr int furtherInstances = 8;

    for (auto _ : state)
    {
        const auto run = runProbe (1 + furtherInstances);

        if (! run.ok)
        {
            state.SkipWithError ("tarvex-load-probe failed");
            return;
        }

        double totalMs = 0;

        for (size_t i = 1; i < run.instanceMs.size(); ++i)
            totalMs += run.instanceMs[i];

        state.SetIterationTime (totalMs / furtherInstances / 1000.0);
    }
}

// Each iteration is a whole process, so a fixed, modest count; the median of the repetitions is
// the figure to read on a busy machine.
BENCHMARK (BM_LibraryLoadAndFirstInstance)->UseManualTime()->Iterations (5)->Repetitions (3)->Unit (benchmark::kMillisecond);
BENCHMARK (BM_FurtherInstance)->UseManualTime()->Iterations (5)->Repetitions (3)->Unit (benchmark::kMillisecond);
