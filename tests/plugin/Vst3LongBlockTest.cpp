// A VST3 host may send longer blocks than the maximum it announced. The built VST3 must then
// neither write past its buffers nor crash the host: it processes such a block in pieces of the
// announced size, so its output equals the output for the same signal sent in those pieces.

#include "BuiltPlugins.h"
#include "tests/support/AudioBufferChecks.h"

#include <gtest/gtest.h>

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
            ASSERT_EQ (wholeOutput.getSample (c, i), piecesOutput.getSample (c, i)) << "channel " << c << ", sample " << i;
}

INSTANTIATE_TEST_SUITE_P (HostBlocks, Vst3LongBlocks, ::testing::Values (513, 600, 1024, 2048, 4096, 8192),
                          [] (const auto& testInfo) { return "Of" + std::to_string (testInfo.param); });
