#include <benchmark/benchmark.h>
#include <juce_core/juce_core.h>

#include "bench/BenchDataRoot.h"
#include "bench/LockNames.h"
#include "foundation/session/QRVSessionInfo.h"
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

// A hostile host's state: up to a million lock entries whose names the process has never seen, in
// ascending, descending or random order. Saved and restored, the lock set must come back whole.

namespace
{
    /** The processor's own state with the locks added to its "SessionInfo". */
    juce::MemoryBlock blobWithLocks (TarvexAudioProcessor& processor, const juce::StringArray& names)
    {
        juce::MemoryOutputStream locks;

        for (const auto& name : names)
            locks << ' ' << name << "=\"1\"";

        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);
        return blobOf (text.replace ("<SessionInfo", "<SessionInfo" + locks.toString()));
    }

    /** Drops the locks a restore brought, so that the next names are new to JUCE's name pool. */
    void forgetLocks (TarvexAudioProcessor& processor, const juce::MemoryBlock& freshState)
    {
        processor.setStateInformation (freshState.getData(), (int) freshState.getSize());
        juce::StringPool::getGlobalPool().garbageCollect();
    }
}

static void BM_RestoreNewLocks (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    auto processor = createTarvexProcessor();
    const auto numLocks = (int) state.range (0);
    const auto order = (LockNames::Order) state.range (1);

    juce::MemoryBlock freshState;
    processor->getStateInformation (freshState);
    int generation = 0;

    for (auto _ : state)
    {
        state.PauseTiming();
        forgetLocks (*processor, freshState);
        const auto blob =
            blobWithLocks (*processor,
                           LockNames::make (numLocks, order, "PARAM_LOCK_G" + juce::String (generation++) + "_"));
        state.ResumeTiming();

        processor->setStateInformation (blob.getData(), (int) blob.getSize());
    }

    if (processor->getSessionInfo()->tree.getNumProperties() != numLocks)
        state.SkipWithError ("the locks were not restored");
}
BENCHMARK (BM_RestoreNewLocks)
    ->ArgsProduct ({ { 100000, 1000000 }, { 0, 1, 2 } })
    ->ArgNames ({ "locks", "order" })
    ->Unit (benchmark::kMillisecond)
    ->Iterations (2);

static void BM_SaveStateWithLocks (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    auto processor = createTarvexProcessor();
    const auto numLocks = (int) state.range (0);

    const auto blob = blobWithLocks (*processor, LockNames::make (numLocks, LockNames::Order::random, "PARAM_LOCK_S"));
    processor->setStateInformation (blob.getData(), (int) blob.getSize());
    const auto restored = processor->getSessionInfo()->tree.createCopy();

    juce::MemoryBlock saved;

    for (auto _ : state)
        processor->getStateInformation (saved);

    // Nothing lost: what was saved restores to the same locks, in the same order.
    processor->setStateInformation (saved.getData(), (int) saved.getSize());

    if (! processor->getSessionInfo()->tree.isEquivalentTo (restored) || restored.getNumProperties() != numLocks)
        state.SkipWithError ("the saved locks differ from the restored ones");
}
BENCHMARK (BM_SaveStateWithLocks)->Arg (100000)->Arg (1000000)->Unit (benchmark::kMillisecond)->Iterations (2);

// A hostile state whose connection list repeats the default connections: the whole restore,
// parse included, should stay well under half a second at 100,000 repeats.

namespace
{
    /** The processor's own state with its "Connections" children repeated until there are numConnections. */
    juce::MemoryBlock blobWithRepeatedConnections (TarvexAudioProcessor& processor, int numConnections)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        auto* connections = xml->getChildByName ("App_State")->getChildByName ("Connections");
        juce::Array<juce::XmlElement*> children;

        for (auto* child : connections->getChildIterator())
            children.add (child);

        for (int i = children.size(); i < numConnections; ++i)
            connections->prependChildElement (
                new juce::XmlElement (*children[i % children.size()])); // appending walks the list

        juce::MemoryBlock hostile;
        juce::AudioProcessor::copyXmlToBinary (*xml, hostile);
        return hostile;
    }
}

static void BM_RestoreRepeatedConnections (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    auto processor = createTarvexProcessor();
    const auto blob = blobWithRepeatedConnections (*processor, (int) state.range (0));

    for (auto _ : state)
        processor->setStateInformation (blob.getData(), (int) blob.getSize());

    if (processor->getAudioGraphManager()->getConnectionsState ("Connections").getNumChildren() != 4)
        state.SkipWithError ("the repeats did not collapse to the four connections");
}
BENCHMARK (BM_RestoreRepeatedConnections)->Arg (4)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

static void BM_ParseXmlOfRepeatedConnections (benchmark::State& state)
{
    dataRoot();
    juce::MessageManager::getInstance();
    auto processor = createTarvexProcessor();
    const auto blob = blobWithRepeatedConnections (*processor, (int) state.range (0));
    const auto text = juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9);

    for (auto _ : state)
        benchmark::DoNotOptimize (juce::parseXML (text));

    state.SetBytesProcessed ((int64_t) state.iterations() * (int64_t) text.getNumBytesAsUTF8());
}
BENCHMARK (BM_ParseXmlOfRepeatedConnections)->Arg (4)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);
