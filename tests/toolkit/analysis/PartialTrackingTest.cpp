#include "toolkit/analysis/PartialTracking.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace
{
    /** One frame of n = 1024: bin frequencies k/n, peaks where given, and the track array. */
    struct Frame
    {
        static constexpr int n = 1024, half = n / 2;

        Frame() : freqs (half), amps (half, 0.0f), tracks (2 * half + 1, 0.0f), bins (half, -5), links (half, -5)
        {
            for (int k = 0; k < half; ++k)
                freqs[static_cast<size_t> (k)] = static_cast<float> (k) / n;
        }

        void peak (int bin, float frequency)
        {
            amps[static_cast<size_t> (bin)] = 1.0f;
            freqs[static_cast<size_t> (bin)] = frequency;
        }

        int track (std::vector<float> previous, int count = -1)
        {
            std::copy (previous.begin(), previous.end(), tracks.begin());
            int c = count < 0 ? static_cast<int> (previous.size()) : count;
            partialTrack (bins.data(), links.data(), &c, freqs.data(), amps.data(), tracks.data(), n);
            return c;
        }

        std::vector<float> freqs, amps, tracks;
        std::vector<int> bins, links;
    };
}

TEST (PartialTracking, NewPeaksBecomeNewTracksInBinOrder)
{
    Frame frame;
    for (int bin : { 3, 40, 41, 200, 511 })
        frame.peak (bin, bin / 1024.0f);

    ASSERT_EQ (frame.track ({}), 5);
    EXPECT_EQ (std::vector<int> (frame.bins.begin(), frame.bins.begin() + 5),
               (std::vector<int> { 3, 40, 41, 200, 511 }));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (frame.links[static_cast<size_t> (i)], -1);
        EXPECT_EQ (frame.tracks[static_cast<size_t> (i)],
                   frame.freqs[static_cast<size_t> (frame.bins[static_cast<size_t> (i)])]);
    }
}

TEST (PartialTracking, TracksContinueYieldOrEnd)
{
    // Two tracks contest one peak: the first leaves it to the nearer second.
    Frame contested;
    contested.peak (104, 0.1015f);
    ASSERT_EQ (contested.track ({ 0.1f, 0.102f }), 1);
    EXPECT_EQ (contested.bins[0], 104);
    EXPECT_EQ (contested.links[0], 0);

    // A track without a peak in its ±5 % window ends; the numbering of the others has no gap.
    Frame frame;
    frame.peak (52, 0.0505f);
    frame.peak (150, 0.146f);
    frame.peak (300, 0.293f);
    frame.peak (400, 0.39f);
    ASSERT_EQ (frame.track ({ 0.05f, 0.1f, 0.15f, 0.29f }), 4);
    EXPECT_EQ (std::vector<int> (frame.bins.begin(), frame.bins.begin() + 4), (std::vector<int> { 52, 150, 300, 400 }));
    EXPECT_EQ (std::vector<int> (frame.links.begin(), frame.links.begin() + 4), (std::vector<int> { 0, 1, 2, -1 }));
    EXPECT_FLOAT_EQ (frame.tracks[1], 0.146f);

    // A count above half is taken as half; the full list ends in the -1 of the working space.
    Frame full;
    full.peak (100, 100 / 1024.0f);
    std::vector<float> many (Frame::half, 0.4f);
    many[0] = 100 / 1024.0f;
    EXPECT_EQ (full.track (many, Frame::half + 50), 1);
    EXPECT_EQ (full.links[0], 0);
}

TEST (PartialTracking, LastTrackIgnoresLeftoversAfterTheList)
{
    // Whatever follows the previous tracks in the array is no neighbour: the last track takes its peak.
    Frame frame;
    frame.peak (205, 0.2005f);
    frame.tracks[1] = 0.2005f;
    ASSERT_EQ (frame.track ({ 0.2f }), 1);
    EXPECT_EQ (frame.bins[0], 205);
    EXPECT_EQ (frame.links[0], 0);
}

TEST (PartialTracking, ContinuationBelowAnEarlierOneListsNoPeakTwice)
{
    // Track 0 takes bin 103; track 1 yields its best (101) to track 2 and falls back to 100,
    // below 103, while the free peaks 99 and 102 lie in between.
    Frame frame;
    const float peaks[][2] = { { 99, 0.0967f },
                               { 100, 0.0977f },
                               { 101, 0.0986f },
                               { 102, 0.0996f },
                               { 103, 0.1006f } };
    for (const auto& p : peaks)
        frame.peak (static_cast<int> (p[0]), p[1]);

    const int count = frame.track ({ 0.1003f, 0.0990f, 0.0987f });
    ASSERT_EQ (count, 5);

    const std::vector<int> listed (frame.bins.begin(), frame.bins.begin() + count);
    EXPECT_EQ (std::set<int> (listed.begin(), listed.end()).size(), listed.size());
    EXPECT_EQ (listed, (std::vector<int> { 99, 102, 103, 100, 101 }));
    EXPECT_EQ (std::vector<int> (frame.links.begin(), frame.links.begin() + count),
               (std::vector<int> { -1, -1, 0, 1, 2 }));
}

TEST (SinusoidSynthesis, CubicPhaseMeetsItsEnds)
{
    // Matching ends: the plain sinusoid, added to what the buffer holds.
    const int n = 512;
    const float f = 0.0123f, phase0 = 0.4f;
    const float phase1 = static_cast<float> (std::remainder (phase0 + 2.0 * M_PI * f * n, 2.0 * M_PI));
    std::vector<float> out (n, 1.0f);
    sinusoidSynthesizeCubic (out.data(), n, f, f, 0.5f, 0.5f, phase0, phase1);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR (out[static_cast<size_t> (k)], 1.0 + 0.5 * std::cos (phase0 + 2.0 * M_PI * f * k), 2e-4) << k;

    // A glide: the block continues seamlessly into the next one's start phase and frequency.
    const float f0 = 0.01f, f1 = 0.013f, endPhase = 2.0f;
    std::vector<float> glide (n + 1, 0.0f);
    sinusoidSynthesizeCubic (glide.data(),
                             n + 1,
                             f0,
                             f1 + (f1 - f0) / n,
                             1.0f,
                             1.0f,
                             0.0f,
                             static_cast<float> (endPhase + 2.0 * M_PI * (f1 + 0.5 * (f1 - f0) / n)));
    std::vector<float> block (n, 0.0f);
    sinusoidSynthesizeCubic (block.data(), n, f0, f1, 1.0f, 1.0f, 0.0f, endPhase);
    for (int k = 0; k < n; ++k)
        EXPECT_NEAR (block[static_cast<size_t> (k)], glide[static_cast<size_t> (k)], 0.02) << k;
    std::vector<float> next (1, 0.0f);
    sinusoidSynthesizeCubic (next.data(), 1, f1, f1, 1.0f, 1.0f, endPhase, endPhase);
    EXPECT_NEAR (next[0], std::cos (endPhase), 1e-6);

    std::vector<float> untouched { 3.0f };
    sinusoidSynthesizeCubic (untouched.data(), 0, f, f, 1.0f, 1.0f, 0.0f, 0.0f);
    EXPECT_EQ (untouched[0], 3.0f);
}

TEST (SinusoidSynthesis, LinearSweepAndItsEndPhase)
{
    const int n = 1000;
    const float f0 = 0.02f, f1 = 0.05f, phase0 = -1.0f;
    std::vector<float> out (n, 0.0f);
    const float end = sinusoidSynthesizeLinear (out.data(), n, f0, f1, 0.0f, 1.0f, phase0);

    for (int k = 0; k < n; ++k)
    {
        const double theta = phase0 + 2.0 * M_PI * (f0 * k + 0.5 * (f1 - f0) * k * k / n);
        EXPECT_NEAR (out[static_cast<size_t> (k)], (static_cast<double> (k) / n) * std::cos (theta), 1e-4) << k;
    }

    EXPECT_NEAR (end, std::remainder (phase0 + M_PI * n * (f0 + f1), 2.0 * M_PI), 1e-3);
    EXPECT_GE (end, -M_PI);
    EXPECT_LT (end, M_PI);

    // Two partials mix in one buffer; no samples leave phase0 wrapped.
    std::vector<float> mix (4, 0.0f);
    sinusoidSynthesizeLinear (mix.data(), 4, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f);
    sinusoidSynthesizeLinear (mix.data(), 4, 0.25f, 0.25f, 1.0f, 1.0f, 0.0f);
    EXPECT_NEAR (mix[0], 2.0f, 1e-6f);
    EXPECT_NEAR (mix[1], 1.0f, 1e-6f);
    EXPECT_NEAR (mix[2], 0.0f, 1e-6f);
    EXPECT_NEAR (sinusoidSynthesizeLinear (mix.data(), 0, 0.1f, 0.1f, 1.0f, 1.0f, 4.0f), 4.0f - 2.0f * M_PI, 1e-5);
}
