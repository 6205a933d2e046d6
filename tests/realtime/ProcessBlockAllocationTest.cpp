#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <iostream>
#include <thread>
#include <utility>
#include <vector>

#include "tests/realtime/MallocCounter.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/ProcessorRig.h"
#include "graph/QRVAudioGraphManager.h"
#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "foundation/settings/QRVGlobalProperties.h"

namespace
{
    /** A prepared processor with a spy node and its buffers, everything allocated up front. */
    struct RealtimeRig : ProcessorRig
    {
        RealtimeRig (int stages, const juce::AudioChannelSet& input)
        {
            processor->getGlobalProperties()->setOversamplingFactor (stages);
            harness.prepare (48000.0, preparedBlockSize, input);
            harness.attachPlayHead();
            harness.playHead.play (0);
            harness.playHead.position.setBpm (120.0);

            for (auto length : blockLengths)
                buffers.emplace_back (2, length);

            for (auto& buffer : buffers)
                buffer.clear();

            midi.ensureSize (256);

            // Setting the factor raised its change flag: the first block re-prepares.
            process (buffers[4]);
        }

        /** One block, as the wrapper hands it over: processed, or bypassed by the host. */
        void process (juce::AudioBuffer<float>& buffer, bool hostBypassed = false)
        {
            midi.clear();
            midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 0);
            midi.addEvent (juce::MidiMessage::noteOff (1, 60), buffer.getNumSamples() - 1);

            if (! hostBypassed)
            {
                harness.process (buffer, midi);
                return;
            }

            const juce::ScopedLock sl (processor->getCallbackLock());
            processor->processBlockBypassed (buffer, midi);
        }

        /** One block of every length, the longest last. */
        void processEveryLength (bool hostBypassed = false)
        {
            for (auto& buffer : buffers)
                process (buffer, hostBypassed);
        }

        static constexpr int preparedBlockSize = 512;
        const std::vector<int> blockLengths { 1, 7, 64, 511, 512, 513, 4096 };

        std::vector<juce::AudioBuffer<float>> buffers;
        juce::MidiBuffer midi;
    };

    struct RealtimeCase
    {
        int stages;
        bool monoInput;
        bool midiOutput;
    };

    class ProcessBlockAllocations : public ::testing::TestWithParam<RealtimeCase>
    {};

    void report (const char* what, const MallocCounter::Counts& counts)
    {
        std::cout << "[ measured ] " << what << ": " << counts.allocations << " allocations, " << counts.bytes
                  << " bytes" << std::endl;
    }
}

TEST_P (ProcessBlockAllocations, NothingIsAllocatedOnTheAudioThreadAfterPrepare)
{
    const auto param = GetParam();
    RealtimeRig rig (param.stages, param.monoInput ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo());
    rig.processor->setMidiOutputEnabled (param.midiOutput);
    auto& playHead = rig.harness.playHead;

    const auto counts = MallocCounter::countOnAudioThread ([&] {
        // Plain playback at every block length, longer ones than prepared included.
        rig.processEveryLength();

        // Tempo change, a jump back, transport stop and start.
        playHead.position.setBpm (97.0);
        playHead.jumpTo (0);
        rig.processEveryLength();
        playHead.stop();
        rig.processEveryLength();
        playHead.play (1000000);
        rig.processEveryLength();

        // A fade-out that ends and suspends processing, then callbacks while suspended.
        rig.processor->fadeOutAndSuspend();
        rig.processEveryLength();
        rig.processor->fadeInAndResume();
        rig.processEveryLength();

        // A new graph latency.
        rig.graph().setLatencySamples (17);
        rig.graph().latencyChanged = true;
        rig.processEveryLength();

        // The host's bypass switched on, and off again.
        rig.processEveryLength (true);
        rig.processEveryLength();
    });

    EXPECT_EQ (counts.allocations, 0) << counts.bytes << " bytes";
    EXPECT_GT (rig.spy.resetCount.load(), 0);
    EXPECT_GT (rig.spy.startCount.load(), 0);
    EXPECT_GT (rig.spy.stopCount.load(), 0);
    EXPECT_EQ (rig.processor->getPreparedBlockSize(), RealtimeRig::preparedBlockSize);
}

// clang-format off
const RealtimeCase realtimeCases[] {
    { 0, false, false },
    { 1, false, false },
    { 2, false, false },
    { 0, true, false },
    { 2, true, true },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (Cases,
                          ProcessBlockAllocations,
                          ::testing::ValuesIn (realtimeCases),
                          [] (const auto& testInfo) {
                              const auto& c = testInfo.param;
                              return "Times" + std::to_string (1 << c.stages) + (c.monoInput ? "Mono" : "Stereo")
                                     + (c.midiOutput ? "MidiOut" : "");
                          });

TEST (ProcessBlockAllocations, TheBlockAfterAnOversamplingChangeAllocatesNothing)
{
    RealtimeRig rig (0, juce::AudioChannelSet::stereo());
    auto& block = rig.buffers[4];

    for (const auto stages : { 1, 2, 0, 2 })
    {
        rig.processor->getGlobalProperties()->setOversamplingFactor (stages);

        const auto change = MallocCounter::countOnAudioThread ([&] { rig.process (block); });
        const auto after = MallocCounter::countOnAudioThread ([&] { rig.processEveryLength(); });

        report (("re-prepare for OversamplingFactor " + std::to_string (stages)).c_str(), change);
        EXPECT_FALSE (rig.processor->getGlobalProperties()->reprepareFlag.load()) << "the change was taken up";
        EXPECT_EQ (rig.spy.preparedRate.load(), 48000.0 * (1 << stages));
        EXPECT_EQ (change.allocations, 0) << change.bytes << " bytes";
        EXPECT_EQ (after.allocations, 0) << after.bytes << " bytes";
    }
}

TEST (ProcessBlockAllocations, BlocksAfterOtherChangesAllocateNothing)
{
    RealtimeRig rig (1, juce::AudioChannelSet::stereo());
    auto& block = rig.buffers[4];

    // From the default index 5 to the shortest graph blocks and back, then once more at 4x.
    for (const auto& [stages, index] : { std::pair { 1, 2 }, { 1, 0 }, { 1, 5 }, { 2, 0 }, { 2, 3 } })
    {
        rig.processor->getGlobalProperties()->setOversamplingFactor (stages);
        rig.processor->getGlobalProperties()->setInternalBlockSize (index);

        // The output is heard: the change waits for it to fade out, a few blocks on.
        const auto change = MallocCounter::countOnAudioThread ([&] {
            for (int b = 0; b < 64 && rig.processor->getGlobalProperties()->blockSizeFlag.load(); ++b)
                rig.process (block);
        });
        report (("graph re-prepare for InternalBlockSize " + std::to_string (index)).c_str(), change);
        EXPECT_EQ (change.allocations, 0) << "index " << index << ", " << change.bytes << " bytes";
        EXPECT_FALSE (rig.processor->getGlobalProperties()->blockSizeFlag.load()) << "the change was taken up";
        EXPECT_EQ (MallocCounter::countOnAudioThread ([&] { rig.processEveryLength(); }).allocations, 0);
    }

    rig.processor->getAudioGraphManager()->requestRebuild();
    const auto request = MallocCounter::countOnAudioThread ([&] { rig.process (block); });
    report ("rebuild request", request);
    EXPECT_EQ (request.allocations, 0) << request.bytes << " bytes";
    EXPECT_EQ (MallocCounter::countOnAudioThread ([&] { rig.processEveryLength(); }).allocations, 0);
}

// A host that prepares while a preset load on another thread holds the graph's rebuilds back, and
// the load sets a new oversampling factor: the graph has no render sequence for its settings when
// the load lets go. The audio thread's next block, which takes up the new factor, neither builds
// the graph nor prepares a node nor allocates: it is silent, and the message thread builds the
// graph before the blocks after it render.
TEST (ProcessBlockAllocations, APrepareDuringALoadThatHoldsTheRebuildsIsBuiltByTheMessageThread)
{
    RealtimeRig rig (0, juce::AudioChannelSet::stereo());
    auto& block = rig.buffers[4];

    rig.graph().setRebuildEnabled (false);
    rig.harness.prepare (48000.0, RealtimeRig::preparedBlockSize);
    rig.properties().setOversamplingFactor (1);
    std::thread load ([&] { rig.graph().setRebuildEnabled (true); });
    load.join();
    ASSERT_FALSE (rig.graph().isGraphPrepared());

    const auto prepares = rig.spy.prepareCount.load();
    const auto change = MallocCounter::countOnAudioThread ([&] { rig.process (block); });
    report ("block after a prepare during a load", change);
    EXPECT_EQ (change.allocations, 0) << change.bytes << " bytes";
    EXPECT_EQ (rig.spy.prepareCount.load(), prepares) << "the audio thread prepared the graph";
    EXPECT_FALSE (rig.properties().reprepareFlag.load()) << "the new factor was not taken up";

    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return rig.graph().isGraphPrepared(); }, 60000))
        << "the message thread did not build the graph";
    EXPECT_EQ (rig.spy.preparedRate.load(), 96000.0);

    const auto blocksBefore = rig.spy.blockCount.load();
    const auto after = MallocCounter::countOnAudioThread ([&] { rig.processEveryLength(); });
    EXPECT_EQ (after.allocations, 0) << after.bytes << " bytes";
    EXPECT_GT (rig.spy.blockCount.load(), blocksBefore) << "the graph did not render once built";
}

namespace
{
    /** A rig prepared for blocks of 1024 samples at 48 kHz, driven through the oversampling
        factors from the largest down. */
    struct FactorSwitchRig : ProcessorRig
    {
        FactorSwitchRig()
        {
            block.clear();
            midi.ensureSize (256);
        }

        /** Switches to 4x, 2x and 1x in turn, rendering blocks on an audio thread until each is
            taken up: none of those blocks may allocate, and each of `nodes` must end at each factor's
            rate. */
        void expectFactorSwitchesAllocateNothing (std::initializer_list<juce::uint32> nodes)
        {
            for (const auto stages : { 2, 1, 0 })
            {
                properties().setOversamplingFactor (stages);
                const auto change = MallocCounter::countOnAudioThread ([&] {
                    for (int b = 0; b < 64 && properties().reprepareFlag.load(); ++b)
                    {
                        midi.clear();
                        harness.process (block, midi);
                    }
                });

                EXPECT_FALSE (properties().reprepareFlag.load()) << "the factor " << (1 << stages) << " was not taken up";
                for (const auto node : nodes)
                    EXPECT_EQ (graph().findNode (node)->getProcessor()->getSampleRate(), rate * (1 << stages))
                        << "node " << node;

                EXPECT_EQ (change.allocations, 0) << "factor " << (1 << stages) << ": " << change.bytes << " bytes";
            }
        }

        static constexpr double rate = 48000.0;
        juce::AudioBuffer<float> block { 2, 1024 };
        juce::MidiBuffer midi;
    };

    constexpr juce::uint32 compressorNode = 3;
}

// The host prepares, for the first time or for longer blocks than before, while a load on another
// thread holds the graph's rebuilds back. The prepare gives the nodes every oversampling factor's
// settings there and then, whatever the load: a later move to another factor, in place on the
// audio thread, finds their storage ready, and allocates nothing.
TEST (ProcessBlockAllocations, AFactorSwitchAfterAPrepareDuringALoadAllocatesNothing)
{
    for (const auto blockSizeBefore : { 0, 128 })
    {
        SCOPED_TRACE (blockSizeBefore == 0 ? "the first prepare" : "a prepare to longer blocks");
        FactorSwitchRig rig;

        if (blockSizeBefore > 0)
            rig.harness.prepare (FactorSwitchRig::rate, blockSizeBefore);

        rig.graph().setRebuildEnabled (false);
        rig.harness.prepare (FactorSwitchRig::rate, rig.block.getNumSamples());
        std::thread load ([&] { rig.graph().setRebuildEnabled (true); });
        load.join();
        ASSERT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return rig.graph().isGraphPrepared(); }, 60000))
            << "the message thread did not build the graph";

        rig.expectFactorSwitchesAllocateNothing ({ compressorNode, (juce::uint32) rig.spy.nodeId });
    }
}

// A node bypassed while the host prepares takes none of the settings that prepare gives; switched
// back to processing afterwards, on the message thread, it is prepared there for the largest of
// them too, so that a later move to another oversampling factor, in place on the audio thread,
// allocates nothing.
TEST (ProcessBlockAllocations, ANodeSwitchedBackFromABypassAllocatesNothingAtAFactorSwitch)
{
    FactorSwitchRig rig;
    rig.graph().setNodeBypassed (compressorNode, true);
    rig.harness.prepare (FactorSwitchRig::rate, rig.block.getNumSamples());
    ASSERT_FALSE (rig.graph().findNode (compressorNode)->processorPrepared.load());
    rig.graph().setNodeBypassed (compressorNode, false);
    ASSERT_TRUE (rig.graph().findNode (compressorNode)->processorPrepared.load());

    rig.expectFactorSwitchesAllocateNothing ({ compressorNode });
}

TEST (ProcessBlockAllocations, OversamplingSwitchesWhileBlocksRunAllocateNothingAndDoNotClick)
{
    // The product's own chain, fed a low sine: its output moves by only a little from one sample
    // to the next, so a jump shows as a step far larger than any before the switches.
    auto processor = createTarvexProcessor();
    WrapperHarness harness (*processor);
    constexpr int blockSize = 256, maximumBlocks = 20000, blocksBeforeSwitches = 100, blocksPerSwitch = 60;
    harness.prepare (48000.0, blockSize);
    auto& properties = *processor->getGlobalProperties();

    juce::AudioBuffer<float> block (2, blockSize);
    std::vector<float> output ((size_t) (maximumBlocks * blockSize));
    std::atomic<int> blocksDone { 0 };
    std::atomic<bool> switchesDone { false };
    MallocCounter::Counts counts;

    std::thread audio ([&] {
        const MallocCounter::Scope scope;
        double phase = 0.0;

        for (int b = 0; b < maximumBlocks && ! switchesDone.load(); ++b)
        {
            for (int i = 0; i < blockSize; ++i)
            {
                const auto x = 0.25f * (float) std::sin (phase);
                phase += juce::MathConstants<double>::twoPi * 200.0 / 48000.0;
                block.setSample (0, i, x);
                block.setSample (1, i, x);
            }

            harness.process (block);
            std::copy (block.getReadPointer (0), block.getReadPointer (0) + blockSize, output.begin() + b * blockSize);
            ++blocksDone;
        }

        counts = scope.counts;
    });

    const auto waitForBlocks = [&] (int count) {
        while (blocksDone.load() < count)
            std::this_thread::yield();
    };

    // On the message thread, 0 -> 2 -> 1 -> 0, each as the settings menu makes it: the output
    // fades out, the factor changes, and the first block after the fade-in prepares again.
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    waitForBlocks (blocksBeforeSwitches);

    for (const auto stages : { 2, 1, 0 })
    {
        processor->fadeOutAndSuspend();
        properties.setOversamplingFactor (stages);
        processor->fadeInAndResume();

        while (properties.reprepareFlag.load())
            std::this_thread::yield();

        waitForBlocks (blocksDone.load() + blocksPerSwitch);
    }

    switchesDone = true;
    audio.join();

    report ("three OversamplingFactor switches while blocks run", counts);
    EXPECT_EQ (counts.allocations, 0) << counts.bytes << " bytes";
    EXPECT_EQ (processor->getPreparedBlockSize(), blockSize);

    const auto largestStep = [&] (int fromBlock, int toBlock) {
        float step = 0.0f;

        for (auto k = (size_t) (fromBlock * blockSize) + 1; k < (size_t) (toBlock * blockSize); ++k)
            step = std::max (step, std::abs (output[k] - output[k - 1]));

        return step;
    };

    // Before the first switch, once the compressor has settled; then everything from there on.
    const auto steady = largestStep (blocksBeforeSwitches / 2, blocksBeforeSwitches);
    const auto switching = largestStep (blocksBeforeSwitches, blocksDone.load());
    std::cout << "[ measured ] largest step from one sample to the next: " << steady << " steady, " << switching
              << " across the switches" << std::endl;
    EXPECT_GT (steady, 0.0f);
    EXPECT_LT (switching, 1.5f * steady);
}
