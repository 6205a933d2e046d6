// The play position the VST2 wrapper gives each piece of a long block it processes in pieces: what
// a host would report for a block starting there.

#include "plugin/vst2/TarvexPiecePosition.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using PositionInfo = juce::AudioPlayHead::PositionInfo;

    constexpr double rate = 48000.0;

    /** A block's position as a host reports it: at sample 96000 (2 s), 120 bpm, ppq 4.0 (bar 2 of
        4/4 starts there), host time 5 s; the fields the case leaves out stay out. */
    PositionInfo blockPosition (bool withTempo,
                                bool withSignature,
                                juce::AudioPlayHead::TimeSignature signature = { 4, 4 })
    {
        PositionInfo position;
        position.setTimeInSamples (96000);
        position.setTimeInSeconds (2.0);
        position.setPpqPosition (4.0);
        position.setPpqPositionOfLastBarStart (4.0);
        position.setHostTimeNs (5000000000ull);

        if (withTempo)
            position.setBpm (120.0);

        if (withSignature)
            position.setTimeSignature (signature);

        return position;
    }

    struct PieceCase
    {
        std::string name;
        PositionInfo block;
        juce::int64 offset;
        double ppq, barStart; // expected
    };

    class PiecePosition : public testing::TestWithParam<PieceCase>
    {};

    // At 120 bpm, 24000 samples (0.5 s) are one quarter note.
    TEST_P (PiecePosition, MovesOnAsAHostReportsABlockStartingThere)
    {
        const auto& piece = GetParam();
        const auto position = TarvexPiecePosition::startingAt (piece.block, piece.offset, rate);
        const auto seconds = (double) piece.offset / rate;

        EXPECT_EQ (*position.getTimeInSamples(), 96000 + piece.offset);
        EXPECT_DOUBLE_EQ (*position.getTimeInSeconds(), 2.0 + seconds);
        EXPECT_EQ (*position.getHostTimeNs(), 5000000000ull + (uint64_t) (seconds * 1.0e9 + 0.5));
        EXPECT_DOUBLE_EQ (*position.getPpqPosition(), piece.ppq);
        EXPECT_DOUBLE_EQ (*position.getPpqPositionOfLastBarStart(), piece.barStart);
        EXPECT_EQ (position.getBpm(), piece.block.getBpm());
        EXPECT_EQ (position.getTimeSignature(), piece.block.getTimeSignature());
    }

    INSTANTIATE_TEST_SUITE_P (
        LongBlocks,
        PiecePosition,
        testing::Values (
            PieceCase { "AtTheBlocksStart", blockPosition (true, true), 0, 4.0, 4.0 },
            PieceCase { "WithinTheBar", blockPosition (true, true), 24000, 5.0, 4.0 },
            PieceCase { "JustBeforeTheNextBar", blockPosition (true, true), 95999, 4.0 + 95999.0 / 24000.0, 4.0 },
            PieceCase { "OnTheNextBarLine", blockPosition (true, true), 96000, 8.0, 8.0 },
            PieceCase { "TwoBarsOn", blockPosition (true, true), 210000, 4.0 + 210000.0 / 24000.0, 12.0 },
            PieceCase { "InThreeFour", blockPosition (true, true, { 3, 4 }), 84000, 7.5, 7.0 },
            PieceCase { "InSixEight", blockPosition (true, true, { 6, 8 }), 150000, 10.25, 10.0 },
            PieceCase { "WithoutATimeSignatureTheBarStays", blockPosition (true, false), 120000, 9.0, 4.0 },
            PieceCase { "WithoutATempoTheMusicalPositionStays", blockPosition (false, true), 120000, 4.0, 4.0 }),
        [] (const auto& testInfo) { return testInfo.param.name; });

    // Fields the host left out stay out; a rate the processor does not have yet moves nothing.
    TEST (PiecePosition, LeavesOutWhatTheHostLeftOutAndNeedsARate)
    {
        PositionInfo block;
        block.setTimeInSamples (1000);

        const auto piece = TarvexPiecePosition::startingAt (block, 512, rate);
        EXPECT_EQ (*piece.getTimeInSamples(), 1512);
        EXPECT_FALSE (piece.getTimeInSeconds().hasValue());
        EXPECT_FALSE (piece.getHostTimeNs().hasValue());
        EXPECT_FALSE (piece.getPpqPosition().hasValue());
        EXPECT_FALSE (piece.getPpqPositionOfLastBarStart().hasValue());

        EXPECT_EQ (*TarvexPiecePosition::startingAt (block, 512, 0.0).getTimeInSamples(), 1000);
    }
}
