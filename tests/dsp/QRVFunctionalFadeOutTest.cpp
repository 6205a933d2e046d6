/*
 * Runs buffers of ones through a stereo fade, so that each output sample is the gain itself, and
 * checks the gain and the state it leaves. The states form a cycle: Active, FadingOut, Muted,
 * FadingIn and back to Active. startFadeOut and startFadeIn request a change and apply carries it
 * out over one fade length, across as many blocks as needed. A request during the opposite fade
 * turns round at the gain reached, and a hold delays a fade-in that has not begun.
 */
#include "dsp/QRVFunctionalFadeOut.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace
{
    using State = QRVFunctionalFadeOut::State;

    struct QRVFunctionalFadeOutTest : public ::testing::Test
    {
        // At this rate a fade lasts 1764 samples, the number the tests below count with.
        void SetUp() override { fade.prepare (44100.0f, 512.0f); }

        /** Applies the fade to `n` samples of ones and returns the left channel. */
        std::vector<float> run (int n)
        {
            std::vector<float> left ((size_t) n, 1.0f), right ((size_t) n, 1.0f);
            // The buffers are scaled in place. Both channels must get the same gain, so returning
            // the left one is enough.
            fade.apply (left.data(), right.data(), n);
            EXPECT_EQ (left, right);
            return left;
        }

        QRVFunctionalFadeOut fade;
    };
}

TEST (QRVFunctionalFadeOutLength, IsTheTruncatedProductOfSecondsAndRate)
{
    // Each length is 0.04 seconds of samples, for example 44100 * 0.04 = 1764.
    const struct
    {
        float rate;
        int length;
    } cases[] = { { 44100.0f, 1764 }, { 48000.0f, 1920 }, { 96000.0f, 3840 } };

    for (const auto& c : cases)
    {
        QRVFunctionalFadeOut fade;
        fade.prepare (c.rate, 512.0f);
        EXPECT_EQ (fade.getLengthInSamples(), c.length) << c.rate;
    }
}

TEST (QRVFunctionalFadeOutLength, StaysAnIntForRatesFarBeyondAudio)
{
    // A rate of 5.0e11 gives 2.0e10 samples, more than an int holds. Converting such a float, or a
    // NaN, to int is undefined in C++, so the length has to be limited first. NaN and negative
    // rates count as no length.
    const struct
    {
        float rate;
        int length;
    } cases[] = {
        { 5.0e11f, std::numeric_limits<int>::max() },
        { std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max() },
        { std::numeric_limits<float>::quiet_NaN(), 0 },
        { -48000.0f, 0 },
    };

    for (const auto& c : cases)
    {
        QRVFunctionalFadeOut fade;
        fade.prepare (c.rate, 512.0f);
        EXPECT_EQ (fade.getLengthInSamples(), c.length) << c.rate;

        // A fade-out of that length runs from full gain, or completes at once without one.
        fade.startFadeOut();
        std::vector<float> left (4, 1.0f), right (4, 1.0f);
        fade.apply (left.data(), right.data(), 4);
        // With a length, position 0 has gain 1. With length 0 there is no position to play, so the
        // first sample is already silent.
        EXPECT_TRUE (left[0] == 1.0f || (c.length == 0 && left[0] == 0.0f)) << c.rate << ": " << left[0];
    }
}

TEST_F (QRVFunctionalFadeOutTest, ANewFadeIsActiveAndPassesSamplesUntouched)
{
    EXPECT_EQ (fade.getState(), State::Active);

    std::vector<float> left { 0.25f, -0.5f }, right { 1.5f, -2.0f };
    fade.apply (left.data(), right.data(), 2);
    EXPECT_EQ (left, (std::vector<float> { 0.25f, -0.5f }));
    EXPECT_EQ (right, (std::vector<float> { 1.5f, -2.0f }));
}

TEST_F (QRVFunctionalFadeOutTest, FadeOutScalesByOneMinusPositionThenMutes)
{
    fade.startFadeOut();
    std::vector<float> out;

    // 1764 samples in blocks of 512: the fourth block holds the end of the fade.
    for (int block = 0; block < 4; ++block)
    {
        const auto chunk = run (512);
        out.insert (out.end(), chunk.begin(), chunk.end());
        // Three blocks cover 1536 samples. The fourth holds the remaining 228 and then silence,
        // and the flag must rise there and not earlier.
        EXPECT_EQ (fade.fadeOutFinished, block == 3) << block;
    }

    for (int p = 0; p < 1764; ++p)
        EXPECT_FLOAT_EQ (out[(size_t) p], 1.0f - (float) p / 1764.0f) << p;

    for (size_t p = 1764; p < out.size(); ++p)
        EXPECT_EQ (out[p], 0.0f) << p;

    EXPECT_EQ (fade.getState(), State::Muted);

    // Muted stays silent until a fade-in is asked for; startFadeOut changes nothing.
    fade.fadeOutFinished = false;
    fade.startFadeOut();
    EXPECT_EQ (fade.getState(), State::Muted);
    EXPECT_EQ (run (100), std::vector<float> (100, 0.0f));
    EXPECT_FALSE (fade.fadeOutFinished);
}

TEST_F (QRVFunctionalFadeOutTest, FadeInRisesFromZeroAndLeavesLaterSamplesOfTheBlockUntouched)
{
    fade.startFadeOut();
    // Longer than a fade, so the output is muted and a fade-in has silence to start from.
    run (2000);
    fade.startFadeIn();
    EXPECT_EQ (fade.getState(), State::FadingIn);

    const auto out = run (2000);

    for (int p = 0; p < 1764; ++p)
        EXPECT_FLOAT_EQ (out[(size_t) p], (float) p / 1764.0f) << p;

    // The fade-in ends inside this block, and the samples after it must pass at full gain without
    // waiting for the next block.
    for (size_t p = 1764; p < out.size(); ++p)
        EXPECT_EQ (out[p], 1.0f) << p;

    EXPECT_EQ (fade.getState(), State::Active);
}

TEST_F (QRVFunctionalFadeOutTest, StartFadeInOnAnActiveFadeDoesNothing)
{
    fade.startFadeIn();
    EXPECT_EQ (fade.getState(), State::Active);
    EXPECT_EQ (run (10), std::vector<float> (10, 1.0f));
}

namespace
{
    /** A fade asked for while the opposite one is under way, after `into` samples of it. */
    struct TurnCase
    {
        // The name becomes part of the test's name, so it must be unique and free of spaces. The
        // turn happens after `into` samples, which stay below the fade length so that the first
        // fade is still under way.
        const char* name;
        bool firstIsFadeOut;
        int into;
    };

    class QRVFunctionalFadeOutTurns : public ::testing::TestWithParam<TurnCase>
    {};
}

TEST_P (QRVFunctionalFadeOutTurns, TurnRoundAtTheGainReachedWithoutAStep)
{
    const auto [name, firstIsFadeOut, into] = GetParam();
    QRVFunctionalFadeOut fade;
    fade.prepare (44100.0f, 512.0f);
    constexpr int length = 1764;

    std::vector<float> left (4000, 1.0f), right (4000, 1.0f);

    if (! firstIsFadeOut)
    {
        // A fade-in needs a silent output to start from.
        fade.startFadeOut();
        fade.apply (left.data(), right.data(), 2000);
        // The preparing fade has scaled the buffers, so they are filled with ones again to read as
        // gains.
        std::fill (left.begin(), left.end(), 1.0f);
        std::fill (right.begin(), right.end(), 1.0f);
    }

    firstIsFadeOut ? fade.startFadeOut() : fade.startFadeIn();
    fade.apply (left.data(), right.data(), into);

    // Asking again for the fade under way changes nothing.
    firstIsFadeOut ? fade.startFadeOut() : fade.startFadeIn();
    // The turn itself. After 882 samples of a fade-out the gain is 0.5, and the fade-in must go on
    // from 0.5 rather than from 0.
    firstIsFadeOut ? fade.startFadeIn() : fade.startFadeOut();
    fade.apply (left.data() + into, right.data() + into, 4000 - into);

    // One gain step per sample at most, and the turn reaches the far end in what it has to go.
    float largestStep = 0.0f;

    // Covers the whole buffer, including the joins between the two fades and between the two apply
    // calls, where a restart from the wrong gain would show as a jump.
    for (size_t k = 1; k < left.size(); ++k)
        largestStep = std::max (largestStep, std::abs (left[k] - left[k - 1]));

    EXPECT_LE (largestStep, 1.0f / (float) length + 1.0e-6f);
    EXPECT_EQ (fade.getState(), firstIsFadeOut ? State::Active : State::Muted);
    // Going back takes as long as the first fade had run. With `into` = 882 the far end is reached
    // by sample 1764, and sample 1765 is checked. The largest index is 3527, within the 4000
    // samples.
    EXPECT_EQ (left[(size_t) (2 * into + 1)], firstIsFadeOut ? 1.0f : 0.0f);
    EXPECT_EQ (left, right);
}

INSTANTIATE_TEST_SUITE_P (Cases,
                          QRVFunctionalFadeOutTurns,
                          ::testing::Values (TurnCase { "FadeInAtTheStartOfAFadeOut", true, 0 },
                                             TurnCase { "FadeInEarlyInAFadeOut", true, 1 },
                                             TurnCase { "FadeInHalfWayThroughAFadeOut", true, 882 },
                                             TurnCase { "FadeInAtTheLastSampleOfAFadeOut", true, 1763 },
                                             TurnCase { "FadeOutAtTheStartOfAFadeIn", false, 0 },
                                             TurnCase { "FadeOutHalfWayThroughAFadeIn", false, 882 },
                                             TurnCase { "FadeOutAtTheLastSampleOfAFadeIn", false, 1763 }),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST_F (QRVFunctionalFadeOutTest, AHeldFadeInStaysSilentForOneFadeLengthAcrossBlocksThenRises)
{
    fade.startFadeOut();
    run (2000);
    fade.startFadeIn();
    // Must follow startFadeIn with no samples applied in between, as a fade-in that has begun is
    // not held. The hold lasts 1764 samples, so 64 remain after the first block.
    fade.holdUnstartedFadeIn();

    // The hold ends 64 samples into the second block, where the fade-in starts from silence.
    EXPECT_EQ (run (1700), std::vector<float> (1700, 0.0f));
    const auto out = run (100);

    // Sample 64 is position 0 of the fade-in and so still silent. The first audible sample is 65.
    for (int p = 0; p < 100; ++p)
        EXPECT_FLOAT_EQ (out[(size_t) p], p < 64 ? 0.0f : (float) (p - 64) / 1764.0f) << p;
}

TEST_F (QRVFunctionalFadeOutTest, HoldingDoesNothingUnlessAFadeInIsDueAndUnstarted)
{
    // Active, and a fade-in already under way, are left alone.
    fade.holdUnstartedFadeIn();
    EXPECT_EQ (run (10), std::vector<float> (10, 1.0f));

    fade.startFadeOut();
    run (2000);
    fade.startFadeIn();
    run (10);
    fade.holdUnstartedFadeIn();
    // Ten samples were played before the hold was asked for, so the next gain is 10/1764. A hold
    // that took effect would give 0 here.
    EXPECT_FLOAT_EQ (run (1)[0], 10.0f / 1764.0f);
}

TEST_F (QRVFunctionalFadeOutTest, AFadeOutAskedForDuringAHoldEndsAtOnceAndTheOutputStaysSilent)
{
    fade.startFadeOut();
    run (2000);
    fade.startFadeIn();
    fade.holdUnstartedFadeIn();
    run (100);

    // The held fade-in stands at gain 0: the fade-out that turns it round has nothing to fade.
    fade.startFadeOut();
    EXPECT_EQ (run (1764), std::vector<float> (1764, 0.0f));
    EXPECT_EQ (fade.getState(), State::Muted);
    EXPECT_TRUE (fade.fadeOutFinished);
}

TEST_F (QRVFunctionalFadeOutTest, AHoldWhileMutedDelaysAFadeInStartedDuringIt)
{
    fade.startFadeOut();
    run (2000);
    // Asked for while muted, before any fade-in is due. It counts down during silent blocks too,
    // so 1000 of its 1764 samples are used up before startFadeIn.
    fade.holdUnstartedFadeIn();
    EXPECT_EQ (run (1000), std::vector<float> (1000, 0.0f));

    // 764 held samples remain: the fade-in waits for them, then rises from silence.
    fade.startFadeIn();
    const auto out = run (1000);

    for (int p = 0; p < 1000; ++p)
        EXPECT_FLOAT_EQ (out[(size_t) p], p < 764 ? 0.0f : (float) (p - 764) / 1764.0f) << p;
}

TEST_F (QRVFunctionalFadeOutTest, ZeroLengthBlockChangesNothing)
{
    fade.startFadeOut();
    // With no samples the pointers must not be read, so null is allowed. The requested fade stays
    // at its start.
    fade.apply (nullptr, nullptr, 0);
    EXPECT_EQ (fade.position, 0);
    EXPECT_EQ (fade.getState(), State::FadingOut);
}

TEST (QRVFunctionalFadeOutUnprepared, AFadeOfNoLengthCompletesAtOnce)
{
    // Without prepare the length is 0. Both fades must then finish in the first block instead of
    // dividing by the length or never ending.
    QRVFunctionalFadeOut fade;
    fade.startFadeOut();

    std::vector<float> left (4, 1.0f), right (4, 1.0f);
    fade.apply (left.data(), right.data(), 4);

    EXPECT_EQ (left, std::vector<float> (4, 0.0f));
    EXPECT_TRUE (fade.fadeOutFinished);
    EXPECT_EQ (fade.getState(), State::Muted);

    fade.startFadeIn();
    std::fill (left.begin(), left.end(), 1.0f);
    // A fade-in of no length opens at once, so even the first sample has full gain.
    fade.apply (left.data(), right.data(), 4);
    EXPECT_EQ (left, std::vector<float> (4, 1.0f));
    EXPECT_EQ (fade.getState(), State::Active);
}
