#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <optional>
#include <thread>

#include "constants/MappedValueIds.h"
#include "constants/NodePropertyIds.h"
#include "processor/presets/QRVPresetActions.h"
#include "processor/presets/QRVPresetManager.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "tests/realtime/MallocCounter.h"
#include "tests/support/ProcessorHarness.h"
#include "tests/support/TestEnvironment.h"

// The host's audio thread never waits for another thread and allocates nothing while the message
// thread changes the state under it: preset loads, host-state restores (one of them with the
// node bypassed), oversampling and internal block size changes, a transport jump and
// automation. The audio thread's voluntary context switches (getrusage) count every time it
// blocked; between its blocks it busy-waits, so it never gives up the processor on its own.

namespace
{
    long voluntarySwitchesOfThisThread()
    {
        rusage usage {};
        ::getrusage (RUSAGE_THREAD, &usage);
        return usage.ru_nvcsw;
    }

    /** The processor's state with every parameter at the value and the node's bypass as given. */
    juce::MemoryBlock stateWith (TarvexAudioProcessor& processor, double value, bool bypassed, int oversamplingFactor)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        auto tree = juce::ValueTree::fromXml (*juce::parseXML (
            juce::String::fromUTF8 (static_cast<const char*> (blob.getData()) + 8, (int) blob.getSize() - 9)));
        auto appState = tree.getChildWithName ("App_State");

        for (auto parameter : appState.getChildWithName ("Parameters"))
            parameter.setProperty (MappedValueIds::unmappedValue, value, nullptr);

        for (auto node : appState.getChildWithName ("Node_Properties"))
            node.setProperty (NodePropertyIds[0], bypassed, nullptr);

        appState.getChildWithName ("Global_Properties").setProperty ("OversamplingFactor", oversamplingFactor, nullptr);

        juce::MemoryBlock result;
        juce::MemoryOutputStream out (result, false);
        const auto text = tree.toXmlString (juce::XmlElement::TextFormat().singleLine());
        out.write ("VC2!", 4);
        out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
        out << text;
        out.writeByte (0);
        return result;
    }
}

TEST (AudioThreadWaits, StateChangesNeverMakeTheAudioThreadWaitOrAllocate)
{
    auto processor = createTarvexProcessor();
    WrapperHarness harness (*processor);
    constexpr int blockSize = 128;
    harness.prepare (48000.0, blockSize);
    harness.attachPlayHead();
    harness.playHead.play (0);

    const auto plain = stateWith (*processor, 0.3, false, 0);
    const auto bypassed = stateWith (*processor, 0.6, true, 1);
    const auto fourTimes = stateWith (*processor, 0.9, false, 2);

    const auto presetFile = TestEnvironment::makeTempFolder ("waits").getChildFile ("Preset.xml");
    presetFile.replaceWithText (
        juce::String::fromUTF8 (static_cast<const char*> (plain.getData()) + 8, (int) plain.getSize() - 9));

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::atomic<bool> jump { false };
    long waits = -1;
    MallocCounter::Counts counts;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        midi.ensureSize (256);
        std::optional<MallocCounter::Scope> scope;
        long switchesAtStart = 0;

        while (! stop.load())
        {
            // Counted from the ninth block: the first ones take up what prepareToPlay left.
            if (blocks.load() == 8)
            {
                scope.emplace();
                switchesAtStart = voluntarySwitchesOfThisThread();
            }

            // Busy-waits a little between callbacks, as a paced host would (never sleeping).
            const auto due = std::chrono::steady_clock::now() + std::chrono::microseconds (200);

            while (std::chrono::steady_clock::now() < due) {}

            if (jump.exchange (false))
                harness.playHead.jumpTo (1000000);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.1f * (float) ((i % 16) - 8) / 8.0f);

            midi.clear();
            harness.process (buffer, midi);
            ++blocks;
        }

        waits = voluntarySwitchesOfThisThread() - switchesAtStart;
        counts = scope->counts;
    });

    const auto letBlocksRun = [&] {
        const auto target = blocks.load() + 4;
        TestEnvironment::pumpMessagesUntil ([&] { return blocks.load() >= target; });
    };

    auto& properties = *processor->getGlobalProperties();
    auto* presets = processor->getPresetManager()->getPresetActions();
    TestEnvironment::pumpMessagesUntil ([&] { return blocks.load() >= 12; });

    for (int round = 0; round < 6; ++round)
    {
        for (const auto* state : { &bypassed, &fourTimes, &plain })
        {
            processor->setStateInformation (state->getData(), (int) state->getSize());
            letBlocksRun();
        }

        ASSERT_TRUE (presets->loadDiskBasedPresetFile (presetFile, "User"));
        letBlocksRun();

        processor->fadeOutAndSuspend();
        properties.setOversamplingFactor ((round % 2) + 1);
        processor->fadeInAndResume();
        letBlocksRun();

        properties.setInternalBlockSize (round % 6);
        letBlocksRun();

        processor->getParameters()[0]->setValueNotifyingHost ((float) round / 6.0f);
        jump = true;
        letBlocksRun();

        processor->getAudioGraphManager()->requestRebuild();
        letBlocksRun();
    }

    stop = true;
    audio.join();
    presetFile.deleteFile();

    std::cout << "[ measured ] audio thread: " << waits << " voluntary context switches, " << counts.allocations
              << " allocations over " << blocks.load() << " blocks" << std::endl;
    EXPECT_EQ (waits, 0);
    EXPECT_EQ (counts.allocations, 0) << counts.bytes << " bytes";
}
