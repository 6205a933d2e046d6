/*
 * Tests envelope followers and spectral descriptors on signals whose results can be worked out by
 * hand, such as steps, steady levels, silence and single-bin spectra. The followers and the two
 * flux measures carry state between calls, so the order of calls decides what they return.
 * Flatness and rolloff depend only on the spectrum passed in. Frequencies are in cycles per
 * sample, with bin i of n at i / (2n), and bin 0 is left out of the flatness and rolloff sums.
 */
#include "toolkit/analysis/EnvelopeFollowers.h"
#include "toolkit/analysis/SpectralDescriptors.h"
#include "tests/toolkit/filters/RandomSignal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

TEST (EnvelopeFollowers, FollowTargetsAndSettlingLevels)
{
    const auto x = randomSignal (64, 5);
    std::vector<float> out (64);

    // Unit (or shorter) times jump to the target.
    for (float time : { 1.0f, 0.0f, -3.0f })
    {
        // A start value well away from zero shows that a jump forgets the old state entirely. The
        // added 1e-15 keeps the envelope above zero even for silent input.
        float state = 0.7f;
        envelopeFollow (x.data(), out.data(), &state, 64, time, time, EnvelopeMode::peak);
        for (size_t t = 0; t < 64; ++t)
            EXPECT_EQ (out[t], std::abs (x[t]) + 1.0e-15f) << t;
        EXPECT_EQ (state, out.back());
    }

    // On a steady input, mode 1 settles at the square, 0.5 * 0.5 = 0.25, and the others at the
    // level itself. The number 9 behaves like mode 0, and silence settles at the floor of 1e-15 in
    // the modes tried.
    struct Case
    {
        int mode;
        float input, settled;
    };

    // clang-format off
    const Case cases[] = {
        { 0, 0.5f, 0.5f },
        { 1, 0.5f, 0.25f },
        { 2, 0.5f, 0.5f },
        { 9, 0.5f, 0.5f },
        { 0, 0.0f, 1.0e-15f },
        { 1, 0.0f, 1.0e-15f },
        { 2, 0.0f, 1.0e-15f },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        // The tolerance is relative, so for silence the start value 0.3 has to fade below about
        // 1e-20, which 20000 samples at a time of 10 leave ample room for.
        const std::vector<float> constant (20000, c.input);
        std::vector<float> follow (20000);
        float state = 0.3f;
        envelopeFollow (constant.data(), follow.data(), &state, 20000, 10.0f, 10.0f, c.mode);
        // A float one-pole stalls a few steps of rounding short of its target.
        EXPECT_NEAR (follow.back(), c.settled, 1e-5f * c.settled) << "mode " << c.mode << ", input " << c.input;
    }

    // Attack governs the rise, release the fall.
    std::vector<float> step (200, 1.0f);
    // Only the added elements are zero, so the signal is 200 ones followed by 200 zeros.
    step.resize (400, 0.0f);
    std::vector<float> env (400);
    float state = 0.0f;
    envelopeFollow (step.data(), env.data(), &state, 400, 10.0f, 100.0f, EnvelopeMode::peak);
    // Each step closes 1/10 of the gap, so ten samples reach 1 - 0.9^10 = 0.651. Ten samples into
    // the fall, 1/100 per step leaves 0.99^10 = 0.904.
    EXPECT_NEAR (env[9], 1.0f - std::pow (0.9f, 10.0f), 1e-5f);
    EXPECT_NEAR (env[209], std::pow (0.99f, 10.0f), 1e-4f);
}

TEST (EnvelopeFollowers, OnsetBurstThenHold)
{
    const std::vector<float> silence (500, 0.0f);
    std::vector<float> out (500);

    // An offset of 0 leaves a fresh state's slow envelope lagging the fast one's floor of 1e-15
    // by orders of magnitude, which reads as an onset: callers pass a small offset.
    for (float offset : { 1.0e-9f, 1.0e-6f, 0.5f })
    {
        float state[3] = {};
        onsetDetect (silence.data(), out.data(), state, 500, 2.0f, 200.0f, 50.0f, offset);
        for (float o : out)
            EXPECT_EQ (o, 0.0f) << "offset " << offset;
    }

    // The step from 0 to 0.8 comes at sample 100, the earliest place an onset may show.
    std::vector<float> stepInput (100, 0.0f);
    stepInput.resize (1000, 0.8f);
    std::vector<float> strength (1000);
    float state[3] = {};
    const float hold = 50.0f;
    onsetDetect (stepInput.data(), strength.data(), state, 1000, 2.0f, 200.0f, hold, 1.0e-6f);

    int firstStrong = -1;
    for (int t = 0; t < 1000 && firstStrong < 0; ++t)
        if (strength[static_cast<size_t> (t)] > 1.0f)
            firstStrong = t;

    // Asserted, not just expected, because the loops below index from this value and -1 would make
    // them meaningless.
    ASSERT_GE (firstStrong, 100);
    EXPECT_LT (firstStrong, 103);
    // The hold silences exactly the 50 samples after the burst: a burst at 100 gives zeros from
    // 101 to 150.
    for (int t = firstStrong + 1; t <= firstStrong + static_cast<int> (hold); ++t)
        EXPECT_EQ (strength[static_cast<size_t> (t)], 0.0f) << t;

    // Afterwards the slow envelope resumes from the fast one: the level is steady, no new burst.
    for (int t = firstStrong + static_cast<int> (hold) + 1; t < 1000; ++t)
        EXPECT_LT (strength[static_cast<size_t> (t)], 0.01f) << t;
}

TEST (SpectralDescriptors, Flatness)
{
    const int n = 64;
    std::vector<float> flat (n, 2.0f), withZero (n, 2.0f), silent (n, 0.0f), tilted (n);
    withZero[20] = 0.0f;
    for (int i = 0; i < n; ++i)
        tilted[static_cast<size_t> (i)] = 1.0f + i;

    // The band limits may come in either order.
    EXPECT_FLOAT_EQ (spectralFlatness (flat.data(), n, 0.05f, 0.3f), 1.0f);
    EXPECT_FLOAT_EQ (spectralFlatness (flat.data(), n, 0.3f, 0.05f), 1.0f);
    // Bin 20 lies at 20 / 128 = 0.156, inside the band, and a single zero makes the geometric mean
    // zero. Silence would be 0 / 0 and is reported as perfectly flat.
    EXPECT_EQ (spectralFlatness (withZero.data(), n, 0.1f, 0.2f), 0.0f);
    EXPECT_EQ (spectralFlatness (silent.data(), n, 0.0f, 0.5f), 1.0f);

    // Bins 1 .. 63 of 1 + i: the band edges clamp to the spectrum without DC.
    double logSum = 0.0, sum = 0.0;
    for (int i = 1; i < n; ++i)
    {
        logSum += std::log (1.0 + i);
        sum += 1.0 + i;
    }
    EXPECT_NEAR (spectralFlatness (tilted.data(), n, -1.0f, 2.0f), std::exp (logSum / 63) / (sum / 63), 1e-5);
}

TEST (SpectralDescriptors, RolloffFromBothEnds)
{
    const int n = 128;

    for (int k : { 1, 17, 127 })
    {
        std::vector<float> single (n, 0.0f);
        single[0] = 100.0f; // DC never counts
        single[static_cast<size_t> (k)] = 3.0f;
        // A bin's weight is spread evenly from k - 0.5 to k + 0.5, so 85 % is reached at k + 0.35
        // from below and at k - 0.35 from above. For k = 17 these are 17.35 / 256 and 16.65 / 256.
        EXPECT_FLOAT_EQ (spectralRolloff (single.data(), n, 0.85f), (k + 0.35f) / (2 * n)) << k;
        EXPECT_FLOAT_EQ (spectralRolloffFromTop (single.data(), n, 0.85f), (k - 0.35f) / (2 * n)) << k;
    }

    // A flat spectrum: half its weight below the middle.
    const std::vector<float> flat (n, 1.0f);
    EXPECT_NEAR (spectralRolloff (flat.data(), n, 0.5f), 0.25f, 0.5f / n);
    EXPECT_NEAR (spectralRolloffFromTop (flat.data(), n, 0.5f), 0.25f, 0.5f / n);

    const std::vector<float> silent (n, 0.0f);
    EXPECT_EQ (spectralRolloff (silent.data(), n, 0.85f), 0.0f);
    EXPECT_EQ (spectralRolloffFromTop (silent.data(), n, 0.85f), 0.5f);
    // A share above 1 is never reached, so each search stops at its far end. Silence instead
    // returns the end where the search begins.
    EXPECT_EQ (spectralRolloff (flat.data(), n, 1.5f), 0.5f);
    EXPECT_EQ (spectralRolloffFromTop (flat.data(), n, 1.5f), 0.0f);
}

TEST (SpectralDescriptors, FluxMeasures)
{
    const int n = 32;
    const auto a = randomSignal (n, 1), b = randomSignal (n, 2);
    std::vector<float> first (n), second (n);
    for (size_t i = 0; i < first.size(); ++i)
    {
        first[i] = std::abs (a[i]);
        second[i] = std::abs (b[i]);
    }

    std::vector<float> state (n, 0.0f);
    // An all-zero state has no direction to compare with, so the first call returns 0 and stores
    // the spectrum. The second then meets its own copy, and the third compares two different
    // spectra.
    EXPECT_EQ (spectralFluxCosine (first.data(), state.data(), n), 0.0f);
    EXPECT_NEAR (spectralFluxCosine (first.data(), state.data(), n), 0.0f, 1e-3f);
    EXPECT_GT (spectralFluxCosine (second.data(), state.data(), n), 0.1f);

    std::vector<float> evenBins (n, 0.0f), oddBins (n, 0.0f);
    for (int i = 1; i < n; ++i)
        (i % 2 == 0 ? evenBins : oddBins)[static_cast<size_t> (i)] = 1.0f + i;
    std::vector<float> disjoint (n, 0.0f);
    // This call only fills the state. With no bin in common the cosine is 0, so the flux that
    // follows is 1.
    spectralFluxCosine (evenBins.data(), disjoint.data(), n);
    EXPECT_FLOAT_EQ (spectralFluxCosine (oddBins.data(), disjoint.data(), n), 1.0f);

    std::vector<float> logState (n, 0.0f);
    // From an empty state the first frame reads 1.44 * ln 4, about 1.996. Repeating the same frame
    // must then give exactly 0.
    EXPECT_NEAR (spectralFluxLog (first.data(), logState.data(), n), 1.44f * std::log (4.0f), 1e-5f);
    for (int frame = 0; frame < 5; ++frame)
        EXPECT_EQ (spectralFluxLog (first.data(), logState.data(), n), 0.0f);
    EXPECT_GT (spectralFluxLog (second.data(), logState.data(), n), 1.0f);

    float untouched = 3.0f;
    // A count of zero or less returns 0 and leaves the state alone.
    EXPECT_EQ (spectralFluxCosine (first.data(), &untouched, 0), 0.0f);
    EXPECT_EQ (spectralFluxLog (first.data(), &untouched, -1), 0.0f);
    EXPECT_EQ (untouched, 3.0f);
}
