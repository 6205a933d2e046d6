#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "bench/BenchDataRoot.h"
#include "processor/session/QRVSessionInfo.h"
#include "tests/support/ProcessorHarness.h"

// Restoring a host state whose "SessionInfo" holds many lock entries, next to a plain parse of
// the same XML text: restoring should cost a small multiple of the parse, at any entry count.

namespace
{
    /** The processor's own state with numLocks lock properties added to its "SessionInfo". */
    juce::String stateTextWithLocks (TarvexAudioProcessor& processor, int numLocks)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);

        juce::MemoryOutputStream locks;

        for (int i = 0; i < numLocks; ++i)
            locks << " PARAM_LOCK_P" << i << "=\"1\"";

        return text.replace ("<SessionInfo", "<SessionInfo" + locks.toString());
    }

    juce::MemoryBlock blobOf (const juce::String& text)
    {
        juce::MemoryOutputStream out;
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
        return out.getMemoryBlock();
    }
}

static void BM_RestoreStateWithLocks (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    auto processor = createTarvexProcessor();
    const auto numLocks = (int) state.range (0);
    const auto blob = blobOf (stateTextWithLocks (*processor, numLocks));

    for (auto _ : state)
        processor->setStateInformation (blob.getData(), (int) blob.getSize());

    if (processor->getSessionInfo()->tree.getNumProperties() < numLocks)
        state.SkipWithError ("the locks were not restored");

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) blob.getSize());
}
BENCHMARK (BM_RestoreStateWithLocks)->Arg (25000)->Arg (50000)->Arg (100000)->Unit (benchmark::kMillisecond);

static void BM_ParseXmlOfTheSameState (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    auto processor = createTarvexProcessor();
    const auto text = stateTextWithLocks (*processor, (int) state.range (0));

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::parseXML (text));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}
BENCHMARK (BM_ParseXmlOfTheSameState)->Arg (25000)->Arg (50000)->Arg (100000)->Unit (benchmark::kMillisecond);
