// The built VST3 allocates nothing while it processes a block. Only the plug-in's own
// IAudioProcessor::process is counted, called directly on one thread with buffers made before, so
// nothing that JUCE's hosting does for a block is in the count.

#include "BuiltPlugins.h"
#include "tests/realtime/MallocCounter.h"
#include "tests/support/Vst3StereoBlock.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <thread>

TEST (Vst3ProcessAllocations, NoneInThePluginsProcessCall)
{
    using namespace Steinberg;
    constexpr int blockSize = 512, warmUpBlocks = 8, countedBlocks = 64;

    auto instance = BuiltPlugins::load (BuiltPlugins::Format::vst3, 48000.0, blockSize);
    ASSERT_NE (instance, nullptr);

    auto* component = static_cast<Vst::IComponent*> (BuiltPlugins::getVst3Component (*instance));
    ASSERT_NE (component, nullptr);

    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);

    auto input = BuiltPlugins::makeSignal (blockSize);
    juce::AudioBuffer<float> output (2, blockSize);
    float* inputChannels[] { input.getWritePointer (0), input.getWritePointer (1) };
    float* outputChannels[] { output.getWritePointer (0), output.getWritePointer (1) };

    Vst3StereoBlock block (inputChannels, outputChannels, blockSize);

    MallocCounter::Counts counts;
    bool allProcessed = true;

    // Warmed up on the same thread first, so that a thread's first-use set-up is not counted.
    std::thread audioThread ([&] {
        for (int b = 0; b < warmUpBlocks; ++b)
            allProcessed = processor->process (block.data) == kResultTrue && allProcessed;

        MallocCounter::Scope scope;

        for (int b = 0; b < countedBlocks; ++b)
            allProcessed = processor->process (block.data) == kResultTrue && allProcessed;

        counts = scope.counts;
    });
    audioThread.join();
    processor->release();

    EXPECT_TRUE (allProcessed);
    EXPECT_GT (output.getMagnitude (0, blockSize), 0.01f) << "the blocks were processed";
    EXPECT_EQ (counts.allocations, 0) << counts.bytes << " bytes in " << countedBlocks << " blocks";
}
