#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "bench/BenchDataRoot.h"
#include "bench/LockNames.h"
#include "foundation/platform/QRVProductFolders.h"
#include "tests/support/ProcessorHarness.h"

// Creating an instance next to a hostile global.settings: one with many attributes (and none of
// the defaults, which creation then adds), or a folder in the file's place. Creation should cost
// about what it costs with an ordinary file.

namespace
{
    juce::File settingsFile() { return getProductFolder().getChildFile ("global.settings"); }

    /** A settings file of numAttributes attributes with names new to the process, in random order. */
    juce::String settingsText (int numAttributes, int generation)
    {
        juce::MemoryOutputStream text;
        text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GLOBAL_INFO";

        for (const auto& name :
             LockNames::make (numAttributes, LockNames::Order::random, "KEY_G" + juce::String (generation) + "_"))
            text << ' ' << name << "=\"1\"";

        text << "/>\r\n";
        return text.toString();
    }
}

static void BM_CreateInstanceWithLargeSettings (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    const auto numAttributes = (int) state.range (0);
    int generation = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        juce::StringPool::getGlobalPool().garbageCollect();
        settingsFile().replaceWithText (settingsText (numAttributes, generation++));
        state.ResumeTiming();

        auto processor = createTarvexProcessor();

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }

    if (! settingsFile().loadFileAsString().contains ("DARK_MODE_ACTIVE=\"1\""))
        state.SkipWithError ("the defaults were not written");
}
BENCHMARK (BM_CreateInstanceWithLargeSettings)
    ->Arg (0)
    ->Arg (10000)
    ->Arg (100000)
    ->Unit (benchmark::kMillisecond)
    ->Iterations (3);

static void BM_CreateInstanceWithSettingsFolder (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    settingsFile().deleteRecursively();
    settingsFile().createDirectory();
    settingsFile().getChildFile ("a").replaceWithText ("the user's");

    for (auto _ : state)
    {
        auto processor = createTarvexProcessor();

        state.PauseTiming();
        processor.reset();
        state.ResumeTiming();
    }

    settingsFile().deleteRecursively();
}
BENCHMARK (BM_CreateInstanceWithSettingsFolder)->Unit (benchmark::kMillisecond)->Iterations (3);
