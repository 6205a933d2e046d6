#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "bench/BenchDataRoot.h"
#include "bench/BenchPercentile.h"
#include "bench/BenchProbe.h"
#include "tests/support/BuildPaths.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

// How long a host's own threads wait while the plug-in sets the HTTP library up (once per process,
// tens of milliseconds with the dynamic loader's lock held): the longest creation of a thread and
// the longest load of an unrelated library by two host threads, from the first instance's creation
// to just after the library is in. Each iteration is a new process running tarvex-teardown-probe's
// "hostwait" mode with the closed network and 1 or 2 instances (the argument), so every run sets the
// library up afresh. Counters over the iterations: the median, 99th percentile and largest of each
// process's longest thread creation (thread_*) and library load (dlopen_*), in ms, wall-clock.
// Read them beside the set-up's own duration, which a lone instance's longest wait about equals;
// run it once quiet and once with every other core busy (stress-ng), where a set-up that ran below
// the host's priority would hold the lock for far longer.

static void BM_HostWaitDuringHttpSetUp (benchmark::State& state)
{
    const auto instances = (int) state.range (0);
    state.SetLabel (instances == 1 ? "1 instance" : juce::String (instances).toStdString() + " instances");
    dataRoot();
    std::vector<double> threadMs, dlopenMs;

    for (auto _ : state)
    {
        const auto output = runProbeProgram ({ BuildPaths::teardownProbe(),
                                               BuildPaths::builtVst3Module(),
                                               "closed",
                                               "hostwait",
                                               juce::String (instances) },
                                             60000);
        double thread = -1, dlopen = -1;

        for (const auto& fields : output.lines)
        {
            if (fields.size() != 2)
                continue;

            if (fields[0] == "hostwait-thread")
                thread = fields[1].getDoubleValue() / 1000.0;
            else if (fields[0] == "hostwait-dlopen")
                dlopen = fields[1].getDoubleValue() / 1000.0;
        }

        if (! output.ok || thread < 0 || dlopen < 0)
        {
            state.SkipWithError ("tarvex-teardown-probe failed");
            return;
        }

        threadMs.push_back (thread);
        dlopenMs.push_back (dlopen);
        state.SetIterationTime (std::max (thread, dlopen) / 1000.0);
    }

    for (const auto& [name, values] : { std::pair { "thread", &threadMs }, std::pair { "dlopen", &dlopenMs } })
    {
        state.counters[std::string (name) + "_p50_ms"] = benchPercentile (*values, 0.5);
        state.counters[std::string (name) + "_p99_ms"] = benchPercentile (*values, 0.99);
        state.counters[std::string (name) + "_max_ms"] = *std::max_element (values->begin(), values->end());
    }
}

// A process per iteration: 30 of them for a lone instance and for two.
BENCHMARK (BM_HostWaitDuringHttpSetUp)
    ->DenseRange (1, 2)
    ->UseManualTime()
    ->Iterations (30)
    ->Unit (benchmark::kMillisecond);
