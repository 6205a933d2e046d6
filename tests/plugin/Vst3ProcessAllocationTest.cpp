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

namespace
{
    /** The plug-in's own IAudioProcessor behind the instance (released by the caller), or null. */
    Steinberg::Vst::IAudioProcessor* getPluginsProcessor (juce::AudioPluginInstance& instance)
    {
        using namespace Steinberg;

        auto* component = static_cast<Vst::IComponent*> (BuiltPlugins::getVst3Component (instance));
        Vst::IAudioProcessor* processor = nullptr;

        if (component == nullptr
            || component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor) != kResultOk)
            return nullptr;

        return processor;
    }
}

TEST (Vst3ProcessAllocations, NoneInThePluginsProcessCall)
{
    using namespace Steinberg;
    constexpr int blockSize = 512, warmUpBlocks = 8, countedBlocks = 64;

    auto instance = BuiltPlugins::load (BuiltPlugins::Format::vst3, 48000.0, blockSize);
    ASSERT_NE (instance, nullptr);

    auto* processor = getPluginsProcessor (*instance);
    ASSERT_NE (processor, nullptr);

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

TEST (Vst3ProcessAllocations, NoneWhenTheWrapperOutputsABlockAsSilence)
{
    using namespace Steinberg;
    constexpr int blockSize = 512, longBlock = 2 * blockSize;

    auto instance = BuiltPlugins::load (BuiltPlugins::Format::vst3, 48000.0, blockSize);
    ASSERT_NE (instance, nullptr);

    auto* processor = getPluginsProcessor (*instance);
    ASSERT_NE (processor, nullptr);

    auto input = BuiltPlugins::makeSignal (longBlock);
    juce::AudioBuffer<float> output (4, longBlock);
    float* inputChannels[] { input.getWritePointer (0), input.getWritePointer (1) };
    float* outputChannels[] { output.getWritePointer (0),
                              output.getWritePointer (1),
                              output.getWritePointer (2),
                              output.getWritePointer (3) };

    // Ordinary blocks warm the thread up; then a long block on four output channels, where two were
    // prepared, cannot be split and is output as silence, which the plug-in is told of at once.
    Vst3StereoBlock ordinary (inputChannels, outputChannels, blockSize);
    Vst3StereoBlock unsplittable (inputChannels, outputChannels, longBlock);
    unsplittable.output.numChannels = 4;

    MallocCounter::Counts counts;

    std::thread audioThread ([&] {
        for (int b = 0; b < 8; ++b)
            processor->process (ordinary.data);

        MallocCounter::Scope scope;

        for (int b = 0; b < 4; ++b)
            processor->process (unsplittable.data);

        counts = scope.counts;
    });
    audioThread.join();
    processor->release();

    EXPECT_EQ (output.getMagnitude (0, longBlock), 0.0f);
    EXPECT_EQ (counts.allocations, 0) << counts.bytes << " bytes";
}
