#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "bench/BenchDataRoot.h"
#include "bench/BenchPercentile.h"
#include "bench/BenchProbe.h"
#include "tests/support/BuildPaths.h"

#include <algorithm>
#include <vector>

// How fast an instance of the built VST3 goes, and how fast a host's scan reaches the first
// processed block, whatever the plug-in's web service does. Each iteration runs
// tarvex-teardown-probe (bench/load) in a new process: a scan (create, destroy, create, set up,
// one block), then 200 create/destroy cycles while another instance lives, then 200 more with each
// instance the only one, all while the requests meet the network named by the benchmark's argument
// (all of it on this machine):
//
//   0 closed     a closed loopback port
//   1 silent     a server that accepts and never answers
//   2 trickle    a server that answers one byte a second
//   3 headers    a server that sends a 200's headers and then nothing
//   4 resolver   the shipped address, with a name lookup that never answers
//
// Counters: scan_ms (create, destroy, create to the first processed block), destroy_p50_ms,
// destroy_p99_ms and destroy_max_ms over the cycles beside another instance, last_p99_ms over the
// cycles of a lone instance, whose destruction also stops what the JUCE wrapper shares between
// instances (its message thread on Linux). Wall-clock times of the host's thread.

namespace
{
    const char* const networks[] { "closed", "silent", "trickle", "headers", "resolver" };
    constexpr int cycles = 200;

    struct ProbeRun
    {
        double scanMs = 0;
        std::vector<double> destroyMs, lastMs;
        bool ok = false;
    };

    ProbeRun runProbe (const char* network)
    {
        dataRoot();
        ProbeRun run;
        const auto output = runProbeProgram (
            { BuildPaths::teardownProbe(), BuildPaths::builtVst3Module(), network, juce::String (cycles) },
            120000);
        run.ok = output.ok;

        for (const auto& fields : output.lines)
        {
            if (fields.size() != 2)
                continue;

            const auto ms = fields[1].getDoubleValue() / 1000.0;

            if (fields[0] == "scan")
                run.scanMs = ms;
            else if (fields[0] == "destroy")
                run.destroyMs.push_back (ms);
            else if (fields[0] == "destroy-last")
                run.lastMs.push_back (ms);
        }

        run.ok = run.ok && (int) run.destroyMs.size() == cycles && (int) run.lastMs.size() == cycles;
        return run;
    }

}

static void BM_InstanceTeardown (benchmark::State& state)
{
    const auto* network = networks[state.range (0)];
    state.SetLabel (network);
    double scanMs = 0, p50 = 0, p99 = 0, slowest = 0, lastP99 = 0;

    for (auto _ : state)
    {
        const auto run = runProbe (network);

        if (! run.ok)
        {
            state.SkipWithError ("tarvex-teardown-probe failed");
            return;
        }

        scanMs += run.scanMs;
        p50 += benchPercentile (run.destroyMs, 0.5);
        p99 += benchPercentile (run.destroyMs, 0.99);
        lastP99 += benchPercentile (run.lastMs, 0.99);
        slowest = std::max (slowest, *std::max_element (run.destroyMs.begin(), run.destroyMs.end()));
        state.SetIterationTime (benchPercentile (run.destroyMs, 0.99) / 1000.0);
    }

    const auto mean = [] (double total) { return benchmark::Counter (total, benchmark::Counter::kAvgIterations); };
    state.counters["scan_ms"] = mean (scanMs);
    state.counters["destroy_p50_ms"] = mean (p50);
    state.counters["destroy_p99_ms"] = mean (p99);
    state.counters["destroy_max_ms"] = slowest;
    state.counters["last_p99_ms"] = mean (lastP99);
}

// Each iteration is a whole process of 200 cycles: a few iterations per network.
BENCHMARK (BM_InstanceTeardown)->DenseRange (0, 4)->UseManualTime()->Iterations (3)->Unit (benchmark::kMillisecond);

// How long the first instance of a process takes to go, destroyed 0, 50, 100 or 200 ms after it was
// created: from about 50 ms on, its requests set the HTTP library up (once per process), and no
// teardown beside another instance may wait for that. Each iteration is a new process running
// tarvex-teardown-probe's "first" (another instance lives beside it) or "lone" (the only instance:
// its destruction also stops the JUCE wrapper's shared message thread) with the closed network.
// Arguments: the delay in ms, then 1 for the lone instance. Counters over the iterations:
// destroy_p50_ms, destroy_p99_ms and destroy_max_ms, wall-clock times of the host's thread.
// With TARVEX_TEARDOWN_REFERENCE_VST3 naming another VST3 module, that module is measured instead
// (for a reference figure in the same host).
static void BM_FirstInstanceTeardown (benchmark::State& state)
{
    const auto delayMs = (int) state.range (0);
    const bool alone = state.range (1) != 0;
    const auto reference = juce::SystemStats::getEnvironmentVariable ("TARVEX_TEARDOWN_REFERENCE_VST3", {});
    const juce::String module = reference.isNotEmpty() ? reference : juce::String (BuildPaths::builtVst3Module());
    state.SetLabel (((alone ? "lone, " : "beside another, ") + juce::String (delayMs) + " ms"
                     + (reference.isNotEmpty() ? ", " + juce::File (reference).getFileName() : juce::String()))
                        .toStdString());
    dataRoot();
    std::vector<double> destroyMs;

    for (auto _ : state)
    {
        const auto output = runProbeProgram (
            { BuildPaths::teardownProbe(), module, "closed", alone ? "lone" : "first", juce::String (delayMs) },
            60000);
        double ms = -1;

        for (const auto& fields : output.lines)
            if (fields.size() == 2 && fields[0].startsWith ("destroy-"))
                ms = fields[1].getDoubleValue() / 1000.0;

        if (! output.ok || ms < 0)
        {
            state.SkipWithError ("tarvex-teardown-probe failed");
            return;
        }

        destroyMs.push_back (ms);
        state.SetIterationTime (ms / 1000.0);
    }

    state.counters["destroy_p50_ms"] = benchPercentile (destroyMs, 0.5);
    state.counters["destroy_p99_ms"] = benchPercentile (destroyMs, 0.99);
    state.counters["destroy_max_ms"] = *std::max_element (destroyMs.begin(), destroyMs.end());
}

// A process per iteration: 100 of them per delay and kind of instance.
BENCHMARK (BM_FirstInstanceTeardown)
    ->ArgsProduct ({ { 0, 50, 100, 200 }, { 0, 1 } })
    ->UseManualTime()
    ->Iterations (100)
    ->Unit (benchmark::kMillisecond);
