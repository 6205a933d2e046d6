#include "dsp/QRVBypassCrossfade.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <vector>

namespace BypassCrossfadeTests
{
    // 48 samples of crossfade, so that the cases see whole fades and switches inside them.
    constexpr double crossfadeTestRate = 4800.0;
    constexpr int crossfadeTestLength = 48;
    constexpr int crossfadeTestMaximumDelay = 38;

    /** One piece as the processor hands it over: its length, the host's bypass and the delay
        in force. */
    struct Piece
    {
        int length;
        bool bypassed;
        int delay;
    };

    struct CrossfadeCase
    {
        const char* name;
        int maximumBlock;
        std::vector<Piece> pieces;
    };

    float crossfadeInputAt (int channel, int i)
    {
        return i < 0 ? 0.0f : std::sin (0.37f * (float) i + (float) channel) * 0.5f;
    }

    /** What the processing makes of the input here: anything but the delayed input. */
    float crossfadeProcessedAt (int channel, int i) { return 0.25f - 0.8f * crossfadeInputAt (channel, i); }

    class QRVBypassCrossfadeCases : public ::testing::TestWithParam<CrossfadeCase>
    {};
}

using namespace BypassCrossfadeTests;

// Every sample against a plain reference: the dry share moves by 1/48 a sample towards where the
// host's bypass points, the output is (1 - share) processed + share delayed input, and at the
// ends it is either one exactly.
TEST_P (QRVBypassCrossfadeCases, BlendsAsThePlainReference)
{
    const auto& param = GetParam();
    QRVBypassCrossfade crossfade;
    crossfade.prepare (crossfadeTestRate, param.maximumBlock, crossfadeTestMaximumDelay);

    int position = 0, start = 0;

    for (const auto& piece : param.pieces)
    {
        ASSERT_LE (piece.length, param.maximumBlock);
        juce::AudioBuffer<float> block (2, piece.length);

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < piece.length; ++i)
                block.setSample (channel, i, crossfadeInputAt (channel, start + i));

        crossfade.setDelay (piece.delay);
        crossfade.setBypassed (piece.bypassed);
        crossfade.capture (block.getArrayOfReadPointers(), piece.length);

        // The processing works in place, as the processor's graph does at factor 1.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < piece.length; ++i)
                block.setSample (channel, i, crossfadeProcessedAt (channel, start + i));

        crossfade.blend (block.getArrayOfWritePointers(), 2, piece.length);

        for (int i = 0; i < piece.length; ++i)
        {
            const auto target = piece.bypassed ? crossfadeTestLength : 0;
            position += position < target ? 1 : (position > target ? -1 : 0);
            const auto share = (float) position / (float) crossfadeTestLength;

            for (int channel = 0; channel < 2; ++channel)
            {
                const auto expected = (1.0f - share) * crossfadeProcessedAt (channel, start + i)
                                      + share * crossfadeInputAt (channel, start + i - piece.delay);
                ASSERT_EQ (block.getSample (channel, i), expected) << "channel " << channel << ", sample " << start + i;
            }
        }

        start += piece.length;
        EXPECT_EQ (crossfade.getDryShare(), (float) position / (float) crossfadeTestLength);
    }
}

INSTANTIATE_TEST_SUITE_P (
    Pieces,
    QRVBypassCrossfadeCases,
    ::testing::Values (
        CrossfadeCase { "OnAndOffInLongBlocks",
                        512,
                        { { 512, false, 31 }, { 512, true, 31 }, { 512, true, 31 }, { 512, false, 31 } } },
        CrossfadeCase { "SingleSamples",
                        1,
                        [] {
                            std::vector<Piece> pieces;
                            for (int i = 0; i < 300; ++i)
                                pieces.push_back ({ 1, (i >= 40 && i < 120) || i >= 150, 38 });
                            return pieces;
                        }() },
        CrossfadeCase { "UnevenPiecesWithASwitchBackMidFade",
                        300,
                        { { 7, false, 38 },
                          { 300, false, 38 },
                          { 20, true, 38 },
                          { 1, true, 38 },
                          { 10, false, 38 },
                          { 64, true, 38 },
                          { 299, true, 38 } } },
        CrossfadeCase { "NoLatency", 64, { { 64, false, 0 }, { 64, true, 0 }, { 64, true, 0 }, { 64, false, 0 } } },
        CrossfadeCase { "LatencyChangesWhileBypassed",
                        128,
                        { { 128, true, 0 }, { 128, true, 31 }, { 128, true, 38 }, { 128, false, 38 } } },
        CrossfadeCase { "BypassedFromTheFirstBlock", 100, { { 100, true, 38 }, { 100, true, 38 } } }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (QRVBypassCrossfade, ADelayBeyondThePreparedRoomIsLimitedToIt)
{
    QRVBypassCrossfade crossfade;
    crossfade.prepare (crossfadeTestRate, 64, 38);
    crossfade.setDelay (1000);
    EXPECT_EQ (crossfade.getDelay(), 38);
    crossfade.setDelay (-3);
    EXPECT_EQ (crossfade.getDelay(), 0);
}

TEST (QRVBypassCrossfade, PrepareEndsACrossfadeWhereItWasHeadingAndForgetsTheInput)
{
    QRVBypassCrossfade crossfade;
    crossfade.prepare (crossfadeTestRate, 16, 4);
    crossfade.setDelay (4);
    crossfade.setBypassed (true);

    juce::AudioBuffer<float> block (2, 16);
    block.clear();
    block.setSample (0, 15, 1.0f);
    crossfade.capture (block.getArrayOfReadPointers(), 16);
    crossfade.blend (block.getArrayOfWritePointers(), 2, 16);
    EXPECT_GT (crossfade.getDryShare(), 0.0f);
    EXPECT_LT (crossfade.getDryShare(), 1.0f);

    // At another rate: settled bypassed, and the impulse before the prepare is gone.
    crossfade.prepare (2.0 * crossfadeTestRate, 16, 4);
    EXPECT_EQ (crossfade.getDryShare(), 1.0f);

    block.clear();
    crossfade.capture (block.getArrayOfReadPointers(), 16);
    block.setSample (1, 0, 0.5f);
    crossfade.blend (block.getArrayOfWritePointers(), 2, 16);
    EXPECT_EQ (block.getMagnitude (0, 16), 0.0f);
}
