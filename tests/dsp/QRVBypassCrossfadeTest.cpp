#include "dsp/QRVBypassCrossfade.h"

#include <gtest/gtest.h>

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>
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

//==================================================================================================
namespace BypassCrossfadeTests
{
    constexpr double moveTestRate = 48000.0;
    constexpr int moveTestCrossfade = 480;
    constexpr int moveTestMaximumDelay = 400;

    /** A move of the delay asked for before the piece `piece`. */
    struct Move
    {
        int piece, delay;
    };

    struct MoveCase
    {
        const char* name;
        int pieceLength, pieces;
        std::vector<Move> moves;
        int processedFrom = -1, processedTo = -1; ///< pieces with the switch on the processed side
    };

    /** A 1 kHz tone at 0.5 peak: 24 samples of delay turn it over, 48 bring it back. */
    float moveToneAt (juce::int64 n)
    {
        return n < 0
                   ? 0.0f
                   : (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * (double) n / moveTestRate));
    }

    class QRVBypassCrossfadeMoves : public ::testing::TestWithParam<MoveCase>
    {};
}

// Settled on the bypass, moves of the delay follow each other faster than one crossfade: the
// output never steps further than the tone itself (plus what the crossfade's own slope adds), is
// the input at the first delay until the first move, and ends as the input at the newest delay.
TEST_P (QRVBypassCrossfadeMoves, MakeNoStepAndEndAtTheNewestDelay)
{
    const auto& param = GetParam();
    QRVBypassCrossfade crossfade;
    crossfade.prepare (moveTestRate, param.pieceLength, moveTestMaximumDelay);
    crossfade.setDelay (0);
    crossfade.settleOn (true);

    float toneStep = 0.0f;

    for (juce::int64 n = 1; n < 48; ++n)
        toneStep = juce::jmax (toneStep, std::abs (moveToneAt (n) - moveToneAt (n - 1)));

    std::vector<float> output;
    int newest = 0;
    juce::AudioBuffer<float> block (2, param.pieceLength);

    for (int piece = 0; piece < param.pieces; ++piece)
    {
        for (const auto& move : param.moves)
            if (move.piece == piece)
            {
                crossfade.moveDelay (move.delay);
                newest = move.delay;
                EXPECT_EQ (crossfade.getDelay(), newest);
            }

        crossfade.setBypassed (piece < param.processedFrom || piece >= param.processedTo);
        const auto start = (juce::int64) piece * param.pieceLength;

        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < param.pieceLength; ++i)
                block.setSample (channel, i, moveToneAt (start + i));

        crossfade.capture (block.getArrayOfReadPointers(), param.pieceLength);
        block.clear(); // the processed side is silent
        crossfade.blend (block.getArrayOfWritePointers(), 2, param.pieceLength);

        ASSERT_EQ (block.getSample (0, 0), block.getSample (1, 0));
        output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + param.pieceLength);
    }

    const auto firstMove = (juce::int64) param.moves.front().piece * param.pieceLength;
    const auto settled = (juce::int64) output.size() - moveTestCrossfade;
    float largestStep = 0.0f;

    for (juce::int64 n = 0; n < (juce::int64) output.size(); ++n)
    {
        if (n < firstMove)
        {
            ASSERT_EQ (output[(size_t) n], moveToneAt (n)) << "sample " << n;
        }
        else if (n >= settled)
        {
            ASSERT_EQ (output[(size_t) n], moveToneAt (n - newest)) << "sample " << n;
        }

        if (n > 0)
            largestStep = juce::jmax (largestStep, std::abs (output[(size_t) n] - output[(size_t) n - 1]));
    }

    // A crossfade between two tones of 0.5 peak adds at most 1/480 of their distance a sample.
    EXPECT_LE (largestStep, toneStep + 1.0f / (float) moveTestCrossfade);
}

INSTANTIATE_TEST_SUITE_P (
    Moves,
    QRVBypassCrossfadeMoves,
    ::testing::Values (MoveCase { "ASecondMoveInTheFirstsCrossfade", 64, 40, { { 10, 24 }, { 14, 48 } } },
                       MoveCase { "OnlyTheNewestOfSeveralIsMade", 64, 40, { { 10, 24 }, { 11, 48 }, { 12, 12 } } },
                       MoveCase { "BackToWhereTheRunningOneStarted", 64, 40, { { 10, 24 }, { 13, 0 } } },
                       MoveCase { "SingleSamples", 1, 3000, { { 100, 24 }, { 350, 48 }, { 500, 36 } } },
                       MoveCase { "LongPiecesEndingMidMove", 300, 12, { { 2, 24 }, { 3, 48 } } },
                       MoveCase { "AWaitingMoveIsMadeAtOnceWhereUnheard", 64, 60, { { 10, 24 }, { 12, 48 } }, 12, 30 }),
    [] (const auto& testInfo) { return std::string (testInfo.param.name); });
