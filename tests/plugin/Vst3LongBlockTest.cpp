// A VST3 host may send longer blocks than the maximum it announced. The built VST3 must then
// neither write past its buffers nor crash the host: it processes such a block in pieces of the
// announced size, so its output equals the output for the same signal sent in those pieces. A
// longer block on buses that do not fit what was prepared is output as silence, and the plug-in
// says so once in its own log, from its message thread.

#include "BuiltPlugins.h"
#include "tests/support/AudioBufferChecks.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/Vst3StereoBlock.h"

#include <gtest/gtest.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>

#include <cstdlib>
#include <thread>

namespace
{
    constexpr int announced = 512;

    class Vst3LongBlocks : public ::testing::TestWithParam<int>
    {};
}

TEST_P (Vst3LongBlocks, AreProcessedInPiecesOfTheAnnouncedSize)
{
    const auto hostBlock = GetParam();

    auto whole = BuiltPlugins::load (BuiltPlugins::Format::vst3, 48000.0, announced);
    auto pieces = BuiltPlugins::load (BuiltPlugins::Format::vst3, 48000.0, announced);
    ASSERT_TRUE (whole != nullptr && pieces != nullptr);

    std::vector<int> pieceLengths;

    for (int left = hostBlock; left > 0; left -= announced)
        pieceLengths.push_back (juce::jmin (left, announced));

    const auto signal = BuiltPlugins::makeSignal (3 * hostBlock);
    const auto wholeOutput = BuiltPlugins::render (*whole, signal, { hostBlock });
    const auto piecesOutput = BuiltPlugins::render (*pieces, signal, pieceLengths);

    ASSERT_TRUE (AudioBufferChecks::allFinite (wholeOutput));
    EXPECT_GT (wholeOutput.getMagnitude (0, signal.getNumSamples()), 0.01f);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < signal.getNumSamples(); ++i)
            ASSERT_EQ (wholeOutput.getSample (c, i), piecesOutput.getSample (c, i))
                << "channel " << c << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (HostBlocks,
                          Vst3LongBlocks,
                          ::testing::Values (513, 600, 1024, 2048, 4096, 8192),
                          [] (const auto& testInfo) { return "Of" + std::to_string (testInfo.param); });

namespace
{
    /** The lines of the product's log that contain the text. The plug-in is loaded without the
        framework, so the file is found as the product finds it under the tests' configuration
        folder. */
    juce::StringArray productLogLinesWith (const juce::String& text)
    {
        const auto* config = std::getenv ("XDG_CONFIG_HOME");
        const auto file =
            juce::File (juce::String (config != nullptr ? config : "")).getChildFile ("Corvane/Tarvex/Logs/Tarvex.log");
        juce::StringArray found;

        for (const auto& line : juce::StringArray::fromLines (file.loadFileAsString()))
            if (line.contains (text))
                found.add (line);

        return found;
    }
}

TEST (Vst3LongBlocks, ThatCannotBeSplitAreSilenceAndLoggedOnceFromTheMessageThread)
{
    using namespace Steinberg;
    constexpr int hostBlock = 2 * announced;
    const juce::String expected =
        "THE HOST SENT A BLOCK OF " + juce::String (hostBlock) + " SAMPLES, LONGER THAN THE " + juce::String (announced)
        + " IT ANNOUNCED, ON BUSES THAT DO NOT FIT THE ROOM PREPARED " + "FOR THEM: IT WAS OUTPUT AS SILENCE";
    const auto linesBefore = productLogLinesWith ("OUTPUT AS SILENCE").size();

    auto instance = BuiltPlugins::load (BuiltPlugins::Format::vst3, 48000.0, announced);
    ASSERT_NE (instance, nullptr);

    struct : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Vst::IComponent*> (client.getIComponentPtr());
        }

        Vst::IComponent* component = nullptr;
    } visitor;

    instance->getExtensions (visitor);
    ASSERT_NE (visitor.component, nullptr);

    Vst::IAudioProcessor* processor = nullptr;
    ASSERT_EQ (visitor.component->queryInterface (Vst::IAudioProcessor::iid, (void**) &processor), kResultOk);

    // Four output channels where two were prepared: the block cannot be split into the room.
    auto input = BuiltPlugins::makeSignal (hostBlock);
    juce::AudioBuffer<float> output (4, hostBlock);
    float* inputChannels[] { input.getWritePointer (0), input.getWritePointer (1) };
    float* outputChannels[] { output.getWritePointer (0),
                              output.getWritePointer (1),
                              output.getWritePointer (2),
                              output.getWritePointer (3) };
    Vst3StereoBlock block (inputChannels, outputChannels, hostBlock);
    block.output.numChannels = 4;

    std::thread audioThread ([&] {
        for (int b = 0; b < 3; ++b)
        {
            for (int c = 0; c < 4; ++c)
                juce::FloatVectorOperations::fill (output.getWritePointer (c), 1.0f, hostBlock);

            processor->process (block.data);
        }
    });
    audioThread.join();
    processor->release();

    EXPECT_EQ (output.getMagnitude (0, hostBlock), 0.0f) << "every channel the host gave is silent";

    const auto logged = [&] { return productLogLinesWith ("OUTPUT AS SILENCE").size() > linesBefore; };
    ASSERT_TRUE (TestEnvironment::pumpMessagesUntil (logged, 5000));
    TestEnvironment::pumpMessagesFor (200);

    const auto lines = productLogLinesWith ("OUTPUT AS SILENCE");
    ASSERT_EQ (lines.size(), linesBefore + 1) << "one line for three blocks until the next prepare";
    EXPECT_TRUE (lines[lines.size() - 1].contains ("][WARN ] " + expected)) << lines[lines.size() - 1];
}
