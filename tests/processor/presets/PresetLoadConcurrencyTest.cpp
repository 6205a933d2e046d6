#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <ostream>
#include <thread>

#include "foundation/interfaces/QRVPresetManagerInterface.h"
#include "foundation/interfaces/QRVScopedRebuildSuspension.h"
#include "foundation/state/QRVStateBlob.h"
#include "processor/presets/QRVPresetActions.h"
#include "tests/support/ProcessorRig.h"

// A state load beside an audio thread that is starved (a host's non-real-time thread, a loaded
// machine): the load must come back while a block of a node it writes is still under way, and
// never race that block.

namespace
{
    /** Puts the product's compressor node (3) in the signal path before the spy, so that a load
        writes a node that renders: audio input -> compressor -> spy -> audio output. */
    void chainCompressorBeforeSpy (ProcessorRig& rig)
    {
        auto& graph = rig.graph();
        const auto spy = (juce::uint32) rig.spy.getNodeId();
        const QRVScopedRebuildSuspension rebuilds { graph };
        graph.removeConnectionsTo (spy, 0);
        graph.removeConnectionsTo (spy, 1);
        graph.addConnection (3, 0, spy, 0, true);
    }

    /** The processor's state with Depth, Tone and Mix at the given value. */
    juce::MemoryBlock stateWithValues (ProcessorRig& rig, float value)
    {
        for (int i = 0; i < 3; ++i)
            rig.processor->getParameters()[i]->setValueNotifyingHost (value);

        juce::MemoryBlock state;
        rig.processor->getStateInformation (state);
        return state;
    }

    /** Renders blocks of a sine at half full scale on a thread of its own, back to back, until
        destroyed; keeps the last block's output peak. */
    class ToneThread
    {
    public:
        explicit ToneThread (ProcessorRig& r)
            : rig (r), thread ([this] {
                  constexpr int blockSize = 256;
                  juce::AudioBuffer<float> buffer (2, blockSize);

                  while (! stop.load())
                  {
                      for (int channel = 0; channel < 2; ++channel)
                          for (int i = 0; i < blockSize; ++i)
                              buffer.setSample (channel, i, 0.5f * std::sin (0.1f * (float) i));

                      rig.harness.process (buffer);
                      lastPeak = buffer.getMagnitude (0, blockSize);
                      ++blocks;
                  }
              })
        {
        }

        ~ToneThread()
        {
            stop = true;
            thread.join();
        }

        /** Waits, counted in blocks rather than time, until a block's output is clearly not
            silent (the tone through the compressor at any setting); false when it was not within
            that many blocks. */
        bool waitForTone (int maximumBlocks)
        {
            const auto until = blocks.load() + maximumBlocks;

            while (blocks.load() < until)
                if (lastPeak.load() >= 0.05f)
                    return true;
                else
                    std::this_thread::yield();

            return false;
        }

        std::atomic<int> blocks { 0 };
        std::atomic<float> lastPeak { 0.0f };

    private:
        ProcessorRig& rig;
        std::atomic<bool> stop { false };
        std::thread thread;
    };

    struct StarvedLoadCase
    {
        const char* name;
        /** Loads the state on the calling thread, a host's restore or an editor's preset load. */
        std::function<void (ProcessorRig&, const juce::MemoryBlock&)> load;
        /** Loads on JUCE's message thread, where the graph rebuilds as soon as the load lets it
            (an editor; a Windows host's UI thread), rather than on a host thread of its own. */
        bool onMessageThread;
    };

    void PrintTo (const StarvedLoadCase& row, std::ostream* os) { *os << row.name; }

    void restoreFromHost (ProcessorRig& rig, const juce::MemoryBlock& state)
    {
        rig.processor->setStateInformation (state.getData(), (int) state.getSize());
    }

    void loadAsPreset (ProcessorRig& rig, const juce::MemoryBlock& state)
    {
        // The state's own section, as a preset file holds it.
        const auto blob = QRVStateBlob::read (state.getData(), (int) state.getSize());
        auto tree = juce::ValueTree::fromXml (*blob.element);
        rig.processor->getPresetManager()->getPresetActions()->loadPresetFromValueTree (tree,
                                                                                        false,
                                                                                        {},
                                                                                        "Starved",
                                                                                        "uid",
                                                                                        "User");
    }

    class PresetLoadBesideAStarvedAudioThread : public ::testing::TestWithParam<StarvedLoadCase>
    {
    };
}

// The audio thread is held inside the spy's block, which the load suspends, for as long as the
// test likes: the load must return while it is still held, and have applied the state.
TEST_P (PresetLoadBesideAStarvedAudioThread, ReturnsWhileANodesBlockIsStillHeld)
{
    ASSERT_TRUE (! GetParam().onMessageThread || juce::MessageManager::existsAndIsCurrentThread());

    ProcessorRig rig;
    chainCompressorBeforeSpy (rig);
    const auto state = stateWithValues (rig, 0.2f);
    stateWithValues (rig, 0.7f);
    rig.harness.prepare (48000.0, 256);

    juce::WaitableEvent blockEntered, blockMayFinish, loadReturned;
    std::atomic<bool> holdNextBlock { false }, blockHeld { false };

    rig.spy.duringBlock = [&] {
        if (holdNextBlock.exchange (false))
        {
            blockHeld = true;
            blockEntered.signal();
            blockMayFinish.wait (-1);
            blockHeld = false;
        }
    };

    bool returnedWhileHeld = false, returned = false;

    {
        ToneThread audio (rig);
        ASSERT_TRUE (audio.waitForTone (100000)) << "the tone never came through before the load";

        holdNextBlock = true;
        blockEntered.wait (-1);

        // Only a load that waits for the held block keeps it from returning; the block is let
        // go after 60 s either way, so that a fault fails here rather than hanging the test.
        std::thread watchdog ([&] {
            returned = loadReturned.wait (60000);
            returnedWhileHeld = returned && blockHeld.load();
            blockMayFinish.signal();
        });

        const auto load = [&] {
            GetParam().load (rig, state);
            loadReturned.signal();
        };

        if (GetParam().onMessageThread)
        {
            load();
        }
        else
        {
            std::thread (load).join();
        }

        watchdog.join();

        // Once the audio thread renders again, the output comes back with the tone.
        EXPECT_TRUE (audio.waitForTone (100000)) << "the output stayed silent after the load";
    }

    EXPECT_TRUE (returned) << "the load waited for the audio thread's block";
    EXPECT_TRUE (returnedWhileHeld) << "the load returned only once the held block had ended";

    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR (rig.processor->getParameters()[i]->getValue(), 0.2f, 1.0e-6f) << "parameter " << i;

    EXPECT_FALSE (rig.spy.isRenderingHeld());
}

INSTANTIATE_TEST_SUITE_P (Loads,
                          PresetLoadBesideAStarvedAudioThread,
                          ::testing::Values (StarvedLoadCase { "HostRestore", restoreFromHost, false },
                                             StarvedLoadCase { "EditorPreset", loadAsPreset, false },
                                             StarvedLoadCase { "HostRestoreOnTheMessageThread", restoreFromHost, true },
                                             StarvedLoadCase { "EditorPresetOnTheMessageThread", loadAsPreset, true }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

// Loads one after the other from a host thread while blocks run back to back through a node the
// loads write: under ThreadSanitizer (tools/tsan.sh) no load races a block of the node, with no
// lock between them; in the ordinary build the output comes back after the last load.
TEST (PresetLoadConcurrency, LoadsNeverRaceTheBlocksOfTheNodesTheyWrite)
{
    ProcessorRig rig;
    chainCompressorBeforeSpy (rig);
    const auto low = stateWithValues (rig, 0.2f);
    const auto high = stateWithValues (rig, 0.8f);
    rig.harness.prepare (48000.0, 256);

    ToneThread audio (rig);
    ASSERT_TRUE (audio.waitForTone (100000));

    std::thread host ([&] {
        for (int load = 0; load < 100; ++load)
            restoreFromHost (rig, load % 2 == 0 ? low : high);
    });

    host.join();

    EXPECT_TRUE (audio.waitForTone (100000)) << "the output stayed silent after the last load";
    EXPECT_NEAR (rig.processor->getParameters()[0]->getValue(), 0.8f, 1.0e-6f);
}
