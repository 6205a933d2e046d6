/*
 * Checks sample playback in its two stages: prepareSample extends and filters the data in place
 * once, then render interpolates it block by block with a shared kernel. A start of 0 or more
 * places the player and takes the speed at once; -1 carries on from the stored position, so
 * successive calls form one stream. The position is fixed point with 32 fractional bits, and
 * render reports whether the player is still playing or has left the sample at the end or at the
 * start.
 */
#include "toolkit/synth/SamplePlayer.h"
#include "toolkit/synth/SharedTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    constexpr double pi = 3.141592653589793;

    /** A player holding the shared kernel for the test's lifetime. */
    struct Player : SamplePlayer
    {
        Player() { init(); }
        ~Player() { releaseTable(); }
    };

    /** A band-limited test signal, at any (fractional) time. */
    double bandLimited (double t)
    {
        // The highest partial is 0.152 cycles per sample. Even at speed 1.5 it stays at 0.228,
        // well below half the rate.
        return 0.3 * std::sin (2 * pi * 0.013 * t + 0.4) + 0.25 * std::sin (2 * pi * 0.071 * t + 1.1)
               + 0.2 * std::sin (2 * pi * 0.152 * t + 2.3);
    }

    std::vector<float> preparedSignal (int length, int loopLength, float sampleRate)
    {
        // prepareSample fills 16 samples past the length, so the buffer needs that room.
        std::vector<float> x (static_cast<std::size_t> (length + 16));

        for (int t = 0; t < length; ++t)
            x[static_cast<std::size_t> (t)] = static_cast<float> (bandLimited (t));

        SamplePlayer::prepareSample (x.data(), length, loopLength, sampleRate);
        return x;
    }
}

TEST (SamplePlayer, KernelIsSharedAndEachPhaseHasNearUnitGain)
{
    // Counting from here keeps the test independent of other holders of the kernel.
    const int before = sharedTableUsers (SharedTable::sincKernel);
    {
        Player a, b;
        ASSERT_NE (nullptr, a.sincTable);
        EXPECT_EQ (a.sincTable, b.sincTable);
        EXPECT_EQ (before + 2, sharedTableUsers (SharedTable::sincKernel));

        float peak = 0.0f;

        for (int k = 0; k < 2048; ++k)
        {
            double sum = 0.0;

            for (int j = 0; j < 10; ++j)
            {
                sum += a.sincTable[10 * k + j];
                peak = std::max (peak, a.sincTable[10 * k + j]);
            }

            // Ten taps per phase add up to slightly less than 1. The preparation filter makes up
            // for it with a gain of about 1.003 for slow signals.
            ASSERT_NEAR (0.997, sum, 0.003) << k;
        }

        EXPECT_NEAR (0.7602, peak, 1e-3);
        b.releaseTable();
        // A repeated release, and the later one in the destructor, must not lower the count again.
        b.releaseTable();
        EXPECT_EQ (before + 1, sharedTableUsers (SharedTable::sincKernel));
    }
    EXPECT_EQ (before, sharedTableUsers (SharedTable::sincKernel));
}

TEST (SamplePlayer, PreparationAppendsTheLoopOrSilenceAndEmphasises)
{
    for (int loopLength : { 3, 0, 40 })
    {
        for (float rate : { 44100.0f, 96000.0f })
        {
            const int length = 10;
            std::vector<float> x (26);

            for (int t = 0; t < length; ++t)
                x[static_cast<std::size_t> (t)] = static_cast<float> (t + 1);

            std::vector<double> expected (26, 0.0);
            // A loop longer than the sample is cut to the sample. With length 10 and loop 3 the
            // tail repeats the values 8, 9, 10; with loop 0 it is silence.
            const int a = std::min (loopLength, length);

            for (int t = 0; t < 26; ++t)
                expected[static_cast<std::size_t> (t)] =
                    t < length ? t + 1 : (a < 1 ? 0.0 : x[static_cast<std::size_t> (length - a + (t - length) % a)]);

            // The first nine taps of a symmetric 17-tap filter, the ninth being the centre. Rates
            // above 47500 use the first set.
            const double high[9] = { 0.0028, -0.0119, 0.0322, -0.0709, 0.1375, -0.2544, 0.4384, -0.6334, 1.7224 };
            const double low[9] = { 0.0074, -0.0251, 0.0561, -0.1067, 0.1849, -0.3117, 0.5023, -0.7006, 1.7897 };
            const double* half = rate > 47500.0f ? high : low;

            // Filters x in place, so expected has to be built before this call.
            SamplePlayer::prepareSample (x.data(), length, loopLength, rate);

            for (int m = 0; m < 26; ++m)
            {
                double y = 0.0;

                for (int k = 0; k <= 16 && k <= m; ++k)
                    y += half[k <= 8 ? k : 16 - k] * expected[static_cast<std::size_t> (m - k)];

                EXPECT_NEAR (y, x[static_cast<std::size_t> (m)], 1e-5) << loopLength << " " << rate << " " << m;
            }
        }
    }
}

TEST (SamplePlayer, PlaysTheDelayedInputAtAnySpeed)
{
    const int length = 4000;
    const auto source = preparedSignal (length, 0, 48000.0f);

    for (double speed : { 1.0, 0.5, 0.37, 1.5 })
    {
        Player player;
        std::vector<float> out (1024);
        EXPECT_EQ (SamplePlayer::playing,
                   player.render (out.data(), source.data(), 1024, 0.0f, static_cast<float> (speed), length, 0, 0.0f));

        double worst = 0.0;

        // Sample s of the unprepared signal plays at position s + 4: output n is the signal at n·speed.
        for (int n = 40; n < 1024; ++n)
            worst = std::max (worst,
                              std::abs (out[static_cast<std::size_t> (n)]
                                        - bandLimited (n * static_cast<double> (static_cast<float> (speed)))));

        EXPECT_LT (worst, 0.01) << speed;
    }
}

TEST (SamplePlayer, StopsAtTheEndOrLoopsIt)
{
    const int length = 100;
    const auto source = preparedSignal (length, 0, 44100.0f);
    Player player;
    std::vector<float> out (32);

    for (int block = 0; block < 3; ++block)
        EXPECT_EQ (SamplePlayer::playing,
                   player.render (out.data(), source.data(), 32, 0.0f, 1.0f, length, block == 0 ? 0 : -1, 0.0f));

    // Three blocks used up samples 0 to 95. Samples 96 to 99 fill outputs 0 to 3 here, and the
    // rest is silence.
    EXPECT_EQ (SamplePlayer::pastEnd, player.render (out.data(), source.data(), 32, 0.0f, 1.0f, length, -1, 0.0f));

    for (int n = 4; n < 32; ++n)
        EXPECT_EQ (0.0f, out[static_cast<std::size_t> (n)]) << n;

    EXPECT_NE (0.0f, out[3]);

    // Starting past the end is already the end.
    EXPECT_EQ (SamplePlayer::pastEnd, player.render (out.data(), source.data(), 32, 0.0f, 1.0f, length, 5000, 0.0f));
    EXPECT_EQ (0.0f, out[0]);

    // A loop of 100 over 1000 samples runs through positions [904, 1004) for good.
    const auto looped = preparedSignal (1000, 100, 44100.0f);
    std::vector<float> long1 (3000);
    Player looping;

    // Blocks as long as the loop finish right on its end, so the checks below see the position at
    // its upper limit.
    for (int start = 0; start < 3000; start += 100)
    {
        EXPECT_EQ (
            SamplePlayer::playing,
            looping.render (long1.data() + start, looped.data(), 100, 0.0f, 1.0f, 1000, start == 0 ? 0 : -1, 100.0f));

        if (start >= 1000)
        {
            EXPECT_GE (looping.position >> 32, 904);
            EXPECT_LE (looping.position >> 32, 1004) << "the next position wraps before it plays";
        }
    }

    // At speed 1 each pass reads the same positions with the same kernel phase, so the outputs
    // must be equal and not just close.
    for (int n = 1000; n < 2900; ++n)
        ASSERT_EQ (long1[static_cast<std::size_t> (n)], long1[static_cast<std::size_t> (n + 100)]) << n;
}

TEST (SamplePlayer, BackwardPlaybackStopsAtTheStart)
{
    const int length = 100;
    const auto source = preparedSignal (length, 0, 44100.0f);
    std::vector<float> out (32);

    // From sample 60 backwards in blocks of 32: positions 64 down to 0 play, then silence, and
    // the position stays negative while the speed does.
    Player player;
    std::vector<float> all (96);

    for (int block = 0; block < 2; ++block)
        EXPECT_EQ (
            SamplePlayer::playing,
            player
                .render (all.data() + 32 * block, source.data(), 32, 0.0f, -1.0f, length, block == 0 ? 60 : -1, 0.0f));

    EXPECT_EQ (SamplePlayer::pastStart,
               player.render (all.data() + 64, source.data(), 32, 0.0f, -1.0f, length, -1, 0.0f));

    // Output 44 is sample 16, still out of reach of the silence before sample 0.
    for (int n = 0; n < 45; ++n)
        EXPECT_NEAR (bandLimited (60 - n), all[static_cast<std::size_t> (n)], 0.01) << n;

    // Output 64 plays position 0, the last one; from 65 on the position is negative.
    for (int n = 65; n < 96; ++n)
        EXPECT_EQ (0.0f, all[static_cast<std::size_t> (n)]) << n;

    EXPECT_LT (player.position, 0);

    // When the increment at the block's end is positive the position restarts at 0.
    Player turning;
    EXPECT_EQ (SamplePlayer::pastStart, turning.render (out.data(), source.data(), 32, 0.0f, -1.0f, length, 2, 0.0f));
    // Sets speed -1 in fixed point. The position of -5 is a tiny fraction of a sample below 0, not
    // five samples.
    turning.increment = -(std::int64_t { 1 } << 32);
    turning.position = -5;
    EXPECT_EQ (SamplePlayer::pastStart,
               turning.render (out.data(), source.data(), 32, 1.0f / 8, 1.0f, length, -1, 0.0f));
    EXPECT_GT (turning.increment, 0);
    EXPECT_EQ (0, turning.position);
}
