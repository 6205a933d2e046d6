// A host sizes its delay compensation from the latency it reads at the activation that follows a
// state restore. The built VST3, active, is given a state with another OversamplingFactor through
// its own IComponent::setState, and its IAudioProcessor::getLatencySamples must report the new
// factor's latency before any block is processed, the same as once blocks have run.

#include "BuiltPlugins.h"
#include "tests/support/Vst3StereoBlock.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <public.sdk/source/common/memorystream.h>

namespace
{
    using namespace Steinberg;

    struct LatencyCase
    {
        int factor;
        int latency; ///< in host samples, as the processor reports it once blocks have run
    };

    class Vst3RestoredLatency : public ::testing::TestWithParam<LatencyCase>
    {};

    /** The component's state with every OversamplingFactor attribute set to the factor. The
        attribute keeps its length, so the blob's length field stays right. */
    bool writeStateWithFactor (Vst::IComponent& component, int factor, MemoryStream& result)
    {
        MemoryStream saved;

        if (component.getState (&saved) != kResultOk)
            return false;

        juce::MemoryBlock bytes (saved.getData(), (size_t) saved.getSize());
        const auto replaced = BuiltPlugins::setOversamplingFactor (bytes, factor);

        int32 written = 0;
        result.write (bytes.getData(), (int32) bytes.getSize(), &written);
        result.seek (0, IBStream::kIBSeekSet, nullptr);
        return replaced > 0 && written == (int32) bytes.getSize();
    }
}

TEST_P (Vst3RestoredLatency, IsReportedForTheRestoredFactorBeforeTheFirstBlock)
{
    const auto param = GetParam();
    constexpr int blockSize = 512;

    // Loaded, prepared and active at 1x, as a host has it when it restores a session.
    auto instance = BuiltPlugins::load (BuiltPlugins::Format::vst3, 48000.0, blockSize);
    ASSERT_NE (instance, nullptr);

    auto* component = static_cast<Vst::IComponent*> (BuiltPlugins::getVst3Component (*instance));
    ASSERT_NE (component, nullptr);

    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);

    // From another factor than the one restored, so that the restore changes the latency.
    MemoryStream other, restored;
    ASSERT_TRUE (writeStateWithFactor (*component, param.factor == 2 ? 1 : 2, other));
    ASSERT_TRUE (writeStateWithFactor (*component, param.factor, restored));
    ASSERT_EQ (component->setState (&other), kResultOk);

    ASSERT_EQ (component->setState (&restored), kResultOk);
    const auto beforeAnyBlock = (int) processor->getLatencySamples();

    auto input = BuiltPlugins::makeSignal (blockSize);
    juce::AudioBuffer<float> output (2, blockSize);
    float* inputChannels[] { input.getWritePointer (0), input.getWritePointer (1) };
    float* outputChannels[] { output.getWritePointer (0), output.getWritePointer (1) };
    Vst3StereoBlock block (inputChannels, outputChannels, blockSize);

    for (int b = 0; b < 4; ++b)
        ASSERT_EQ (processor->process (block.data), kResultTrue);

    // A latency the blocks found reaches the host from the plug-in's message thread, whenever
    // that thread comes to it: a busy machine may take a while, so this looks until it has come
    // (the bound only ends a test whose latency never comes right).
    auto afterBlocks = (int) processor->getLatencySamples();

    for (const auto giveUpAt = juce::Time::getMillisecondCounter() + 10000;
         afterBlocks != param.latency && juce::Time::getMillisecondCounter() < giveUpAt;
         afterBlocks = (int) processor->getLatencySamples())
        juce::Thread::sleep (5);
    processor->release();

    EXPECT_EQ (beforeAnyBlock, param.latency);
    EXPECT_EQ (afterBlocks, param.latency);
}

INSTANTIATE_TEST_SUITE_P (Factors,
                          Vst3RestoredLatency,
                          ::testing::Values (LatencyCase { 0, 0 }, LatencyCase { 1, 31 }, LatencyCase { 2, 38 }),
                          [] (const auto& testInfo) { return "Times" + std::to_string (1 << testInfo.param.factor); });
