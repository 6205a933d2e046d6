/*
 * Checks two delay units sample by sample, using seeded noise, a sum of sines and allocations made
 * to fail. For the integer delay, a change of length passes through a fade-out, a stretch of
 * direct signal and a fade-in, and the expected output of each phase is rebuilt from the input.
 * For the fractional delay, the fixed-point layout is checked first, then the output against a
 * signal that can be evaluated between samples. Long signals are fed as consecutive blocks, since
 * the units carry state from one call to the next.
 */
#include "toolkit/synth/AllpassDelay.h"
#include "toolkit/synth/FadingDelay.h"

#include "tests/toolkit/synth/FailingAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace
{
    // The fixed seed draws the same values on every run, so a failing sample index can be
    // reproduced.
    std::vector<float> noise (int n, unsigned seed = 7)
    {
        std::mt19937 rng (seed);
        std::uniform_real_distribution<float> value (-1.0f, 1.0f);
        std::vector<float> x (static_cast<std::size_t> (n));

        for (auto& v : x)
            v = value (rng);

        return x;
    }

    // Releases the line in the destructor, which also runs when a failed ASSERT leaves a test
    // early.
    struct FadingDelayOwner : FadingDelay
    {
        ~FadingDelayOwner() { free(); }
    };

    struct AllpassDelayOwner : AllpassDelay
    {
        ~AllpassDelayOwner() { free(); }
    };
}

TEST (FadingDelay, SetUpAndDelayRange)
{
    FadingDelayOwner delay;
    delay.init (1000, 48000.0f, 1.0f);
    EXPECT_EQ (960, delay.fadeLength);
    EXPECT_EQ (1000, delay.capacity);

    for (const auto& [requested, stored] : { std::pair { -5, 0 }, { 5000, 1000 }, { 1000, 1000 }, { 37, 37 } })
    {
        delay.setDelay (requested);
        EXPECT_EQ (stored, delay.targetDelay) << requested;
    }

    // Both floors at once: 48000 gave 960 samples, which is 20 ms, so a rate of 10 would give 0.2
    // of a sample and is raised to 1.
    delay.init (0, 10.0f, 1.0f);
    EXPECT_EQ (1, delay.fadeLength);
    EXPECT_EQ (1, delay.capacity);

    // Without a line the unit is a plain pass-through.
    {
        failing_allocations::Scope failing;
        delay.init (1000, 48000.0f, 0.5f);
    }

    EXPECT_EQ (nullptr, delay.buffer);
    EXPECT_EQ (0, delay.capacity);
    // With a capacity of 0 the upper clamp pulls any request down to 0.
    delay.setDelay (300);
    EXPECT_EQ (0, delay.targetDelay);

    const auto in = noise (256);
    std::vector<float> out (in.size());
    // The direct gain was set to 0.5, yet the output must equal the input: without a line that
    // gain is not applied.
    delay.process (in.data(), out.data(), 256);
    EXPECT_EQ (in, out);
}

TEST (FadingDelay, ADelayChangeFadesOutPassesDirectAndFadesIn)
{
    // From 100 to 200 samples in blocks of 64 with 960-sample fades: 960 samples of fade-out,
    // 64 + 200 of direct signal, 960 of fade-in, then the plain 200-sample delay.
    constexpr int block = 64, fade = 960;
    constexpr float directGain = 0.5f;
    FadingDelayOwner delay;
    delay.init (1000, 48000.0f, directGain);
    delay.setDelay (100);

    // 3840 samples before the change and 3840 after it. By the same sequence, moving to 100 at the
    // start takes at most 960 + 64 + 100 + 960 = 2084 samples, so the 500 checked before the
    // change are settled.
    const int settle = 64 * 60, total = settle + 64 * 60;
    const auto x = noise (total);
    std::vector<float> y (static_cast<std::size_t> (total));

    for (int start = 0; start < total; start += block)
    {
        if (start == settle)
            delay.setDelay (200);

        delay.process (x.data() + start, y.data() + start, block);
    }

    auto at = [&] (int t) { return t >= 0 ? x[static_cast<std::size_t> (t)] : 0.0f; };

    for (int t = settle - 500; t < settle; ++t)
        ASSERT_EQ (at (t - 100), y[static_cast<std::size_t> (t)]) << t;

    // The phases start at 4800, 5064 and 6024. The fade-out fills exactly 15 blocks, but the
    // fade-in begins 8 samples into a block, so a phase may also change within a call.
    const int directStart = settle + fade, fadeInStart = directStart + block + 200, plainStart = fadeInStart + fade;

    for (int t = settle; t < total; ++t)
    {
        const float got = y[static_cast<std::size_t> (t)];

        if (t < directStart)
        {
            // The + 1 lets the first sample move already: g runs from 959/960 down to 0, so the
            // last fade-out sample is purely the direct signal.
            const float g = 1.0f - static_cast<float> (t - settle + 1) / fade;
            ASSERT_NEAR (g * at (t - 100) + (1.0f - g) * directGain * at (t), got, 1e-4f) << "fade-out " << t - settle;
        }
        else if (t < fadeInStart)
        {
            ASSERT_EQ (directGain * at (t), got) << "direct " << t - directStart;
        }
        else if (t < plainStart)
        {
            // Mirrors the fade-out, from 1/960 up to 1, so the last fade-in sample carries no
            // direct signal.
            const float g = static_cast<float> (t - fadeInStart + 1) / fade;
            ASSERT_NEAR (g * at (t - 200) + (1.0f - g) * directGain * at (t), got, 1e-4f)
                << "fade-in " << t - fadeInStart;
        }
        else
        {
            ASSERT_EQ (at (t - 200), got) << "settled " << t - plainStart;
        }
    }

    EXPECT_EQ (FadingDelay::settled, delay.state);
    EXPECT_EQ (200, delay.delay);
}

TEST (FadingDelay, TheSequenceDoesNotDependOnTheBlockSize)
{
    const auto x = noise (6000, 3);
    std::vector<float> whole (x.size()), ragged (x.size());

    FadingDelayOwner a, b;
    a.init (500, 44100.0f, 0.8f);
    b.init (500, 44100.0f, 0.8f);

    // Blocks of 1 against ragged blocks: the phases end at block edges only in the direct phase,
    // so compare the delayed output once both have settled at the new length.
    a.setDelay (321);
    b.setDelay (321);

    for (std::size_t i = 0; i < x.size(); ++i)
        a.process (x.data() + i, whole.data() + i, 1);

    // Sizes run 1, 14, 27 and so on to 105, then 21, and stay between 13 and 109 after the first.
    // The step adds the size just used before choosing the next one.
    for (std::size_t start = 0, size = 1; start < x.size(); start += size, size = size % 97 + 13)
    {
        const auto n = std::min (size, x.size() - start);
        b.process (x.data() + start, ragged.data() + start, static_cast<int> (n));
    }

    // At 44100 a fade lasts 882 samples, so the change takes at most 2 * 882 + 321 plus one block
    // of up to 109, under 2200 samples. Starting at 5000 leaves a wide margin.
    for (std::size_t t = 5000; t < x.size(); ++t)
    {
        ASSERT_EQ (x[t - 321], whole[t]) << t;
        ASSERT_EQ (x[t - 321], ragged[t]) << t;
    }
}

TEST (AllpassDelay, BufferSizes)
{
    AllpassDelayOwner delay;

    // Index and fraction share 31 bits: a length of 8 takes 3 of them and leaves a shift of 28. A
    // maximum of 4 already needs length 8, because a line of 4 samples could not reach back that
    // far.
    for (const auto& [maxDelay, length, shift] :
         { std::tuple { 4.0f, 8, 28 }, { 0.5f, 2, 30 }, { 1.0f, 2, 30 }, { 3.5f, 8, 28 }, { 1000.0f, 1024, 21 } })
    {
        delay.init (maxDelay);
        EXPECT_EQ (length - 1, delay.indexMask) << maxDelay;
        EXPECT_EQ (shift, delay.delayShift) << maxDelay;
        EXPECT_EQ ((1 << shift) - 1, delay.fractionMask) << maxDelay;
        EXPECT_EQ (std::ldexp (1.0f, 31 - (31 - shift)), delay.positionScale) << maxDelay;
        EXPECT_EQ (maxDelay < 1.0f ? 1.0f : maxDelay, delay.maxDelay);
    }

    {
        failing_allocations::Scope failing;
        delay.init (100.0f);
    }

    EXPECT_EQ (1, delay.indexMask);
    EXPECT_EQ (0.0f, delay.maxDelay);

    // The stand-in line still runs: about 0.3 samples of delay, nothing out of bounds.
    std::vector<float> x (64, 1.0f);
    delay.process (x.data(), x.data(), 64, 1.0f / 64, 50.0f);
    EXPECT_NEAR (1.0f, x.back(), 1e-3f);
}

TEST (AllpassDelay, MatchesAnExactFractionalDelayOfABandLimitedSignal)
{
    constexpr double pi = 3.141592653589793;
    const double frequencies[] = { 0.0031, 0.0117, 0.0203, 0.0412 }; // cycles per sample

    // Defined for any real t, so the ideal output for a delay of 10.37 is simply the signal at t -
    // 10.37.
    auto signal = [&] (double t) {
        double sum = 0.0;

        for (double f : frequencies)
            sum += 0.2 * std::sin (2.0 * pi * f * t + f * 100.0);

        return sum;
    };

    for (float requested : { 2.0f, 10.37f, 33.81f, 100.5f, 250.0f })
    {
        AllpassDelayOwner delay;
        delay.init (256.0f);
        const int block = 128, total = 128 * 40;
        std::vector<float> x (total), y (total);

        for (int t = 0; t < total; ++t)
            x[static_cast<std::size_t> (t)] = static_cast<float> (signal (t));

        for (int start = 0; start < total; start += block)
            delay.process (x.data() + start, y.data() + start, block, 1.0f / block, requested);

        double worst = 0.0;

        // Skips the first 2560 samples, where the delay still glides to its target and the line
        // fills.
        for (int t = total / 2; t < total; ++t)
            worst =
                std::max (worst,
                          std::abs (signal (t - static_cast<double> (requested)) - y[static_cast<std::size_t> (t)]));

        EXPECT_LT (worst, 2e-3) << requested;
    }
}

TEST (AllpassDelay, DelaysBeyondTheMaximumUseTheMaximum)
{
    const auto x = noise (2048, 11);
    AllpassDelayOwner a, b;
    a.init (40.0f);
    b.init (40.0f);
    std::vector<float> ya (x.size()), yb (x.size());

    for (std::size_t start = 0; start < x.size(); start += 256)
    {
        a.process (x.data() + start, ya.data() + start, 256, 1.0f / 256, 40.0f);
        b.process (x.data() + start, yb.data() + start, 256, 1.0f / 256, 1.0e9f);
    }

    const std::vector<float> guardFreeA (ya.begin() + 1024, ya.end()), guardFreeB (yb.begin() + 1024, yb.end());

    // The tolerance is finer than the spacing of floats above about 1.6e-5, so all but the tiniest
    // samples have to match exactly.
    for (std::size_t i = 0; i < guardFreeA.size(); ++i)
        ASSERT_NEAR (guardFreeA[i], guardFreeB[i], 1e-12f) << i;

    // A ramp factor far above 1/count holds the delay inside the buffer instead of wrapping.
    std::vector<float> z (x);
    // The delay stands at 40 and the target is 10. Moving by the full difference of -30 on each
    // sample would give 10 and then -20, so the position has to be held at its limits.
    a.process (z.data(), z.data(), 2048, 1.0f, 10.0f);
    EXPECT_GE (a.delayPosition, 0);
    EXPECT_LE (a.delayPosition, static_cast<int> (40.0f * a.positionScale));

    for (float v : z)
        ASSERT_TRUE (std::isfinite (v));
}
