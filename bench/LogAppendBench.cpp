#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "bench/BenchDataRoot.h"
#include "foundation/logging/QRVLogFile.h"
#include "foundation/logging/QRVLogLevel.h"
#include "tests/support/LockHoldingProcess.h"

#include <memory>

// One log record's append while another process holds the log's lock, stopped: the first append
// that finds it held waits the short bound once; the ones after it try the lock once and write
// without it. Beside them the append with nobody else holding the lock.

namespace
{
    const juce::String benchRecord = formatLogLine ("a record of an ordinary length, as the framework writes them",
                                                    QRVLogLevel::info,
                                                    std::nullopt,
                                                    std::nullopt);

    enum Holder
    {
        nobody,
        exclusiveStopped,
        sharedStopped
    };

    std::unique_ptr<LockHoldingProcess> holdTheLog (int holder)
    {
        if (holder == nobody)
            return nullptr;

        return std::make_unique<LockHoldingProcess> (getLogFile(),
                                                     holder == exclusiveStopped ? LockHoldingProcess::Mode::exclusive
                                                                                : LockHoldingProcess::Mode::shared,
                                                     LockHoldingProcess::State::stopped);
    }

    void startEmptyLog()
    {
        dataRoot();
        getLogFile().getParentDirectory().createDirectory();
        getLogFile().deleteFile();

        // With the lock free, this append gets it, so the next one that finds it held waits again.
        appendLogLine (benchRecord);
    }
}

static void BM_LogAppend (benchmark::State& state)
{
    startEmptyLog();
    auto holder = holdTheLog ((int) state.range (0));

    if (holder != nullptr && ! holder->isHolding())
    {
        state.SkipWithError (holder->whyNot().toRawUTF8());
        return;
    }

    appendLogLine (benchRecord);

    for (auto _ : state)
        appendLogLine (benchRecord);

    if (holder != nullptr)
        holder->release();
}
BENCHMARK (BM_LogAppend)
    ->ArgName ("holder")
    ->Arg (nobody)
    ->Arg (exclusiveStopped)
    ->Arg (sharedStopped)
    ->Unit (benchmark::kMicrosecond);

static void BM_FirstLogAppendToFindTheLockHeld (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        startEmptyLog();
        auto holder = holdTheLog ((int) state.range (0));
        state.ResumeTiming();

        appendLogLine (benchRecord);

        state.PauseTiming();
        holder->release();
        state.ResumeTiming();
    }
}
BENCHMARK (BM_FirstLogAppendToFindTheLockHeld)
    ->ArgName ("holder")
    ->Arg (exclusiveStopped)
    ->Arg (sharedStopped)
    ->Iterations (10)
    ->Unit (benchmark::kMillisecond);
