/*
 * Drives three oscillators through init and render, then compares the buffers with closed forms or
 * with a naive model. The rendering tests first render one sample with a ramp step of 1, which
 * takes the gliding settings to their targets, then render with a step of 0 so that nothing moves
 * while the output is measured. The sine and pulse tests end with releaseTable: the cosine table's
 * user count spans oscillators, and the first test expects exact values of it.
 */
#include "toolkit/synth/PhaseOscillator.h"
#include "toolkit/synth/PulseOscillator.h"
#include "toolkit/synth/SharedTables.h"
#include "toolkit/synth/SineOscillator.h"

#include "tests/toolkit/synth/AliasMeasure.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

TEST (SineOscillator, CosineTableEndsAndSharing)
{
    SineOscillator a, b;
    a.init (20.0f, 2000.0f, 48000.0f);
    b.init (20.0f, 2000.0f, 48000.0f);
    EXPECT_EQ (a.cosineTable, b.cosineTable);
    // The count is absolute, so it reads 2 when no other oscillator still holds the table. An
    // earlier test that left its reference behind would show up here.
    EXPECT_EQ (sharedTableUsers (SharedTable::cosine), 2);
    EXPECT_EQ (a.cosineTable[0], 16383);
    EXPECT_EQ (a.cosineTable[8192], 0);
    EXPECT_EQ (a.cosineTable[16384], -16382);

    // Rounded up by a half and truncated towards zero: negative values lean towards 0 by up to 1.5.
    for (int i = 0; i <= 16384; i += 97)
        EXPECT_NEAR (a.cosineTable[i], std::trunc (16383.0 * std::cos (M_PI * i / 16384.0) + 0.5), 1.0) << i;

    a.releaseTable();
    b.releaseTable();
    // The second release of the same record has nothing left to give back, so the count must stay
    // at 0.
    b.releaseTable();
    EXPECT_EQ (sharedTableUsers (SharedTable::cosine), 0);
}

TEST (SineOscillator, RendersACosineAndItsPhaseModulationScale)
{
    SineOscillator osc;
    osc.init (100.0f, 1000.0f, 48000.0f);
    float first;
    std::int32_t zero = 0;
    osc.render (&first, 1, 1.0f, 0.5f, 1.0f, 0.0f, &zero, false); // reach the targets at once
    osc.resetPhase (0.25f);

    std::vector<float> out (1024, 0.25f);
    // 1 << 28 is a sixteenth of the 2^32 cycle. The buffer starts at 0.25 and the final true makes
    // render add to it. First sample: phase 0.25 + 0.0625 = 0.3125 cycles, cosine -0.3827, so the
    // output is about 0.25 - 0.3826 = -0.1326.
    std::vector<std::int32_t> pm (1024, 1 << 28);
    osc.render (out.data(), 1024, 0.0f, 0.5f, 1.0f, 0.0f, pm.data(), true);

    const double scale = 16383.0 * 6.1020255e-05;
    std::uint32_t phase = 1u << 30;
    for (int i = 0; i < 1024; ++i)
    {
        const double angle = 2 * M_PI * (double) (std::int32_t) (phase + (1u << 28)) / 4294967296.0;
        ASSERT_NEAR (out[(size_t) i], 0.25 + scale * std::cos (angle), 3.2e-4) << i; // one table step, rounding
        phase += (std::uint32_t) osc.increment;
    }

    // Amplitude 0 glides to the floor, never to silence; feedback <= 0 glides to none.
    osc.render (out.data(), 1024, 1.0f / 1024.0f, 0.5f, 0.0f, -1.0f, pm.data(), false);
    EXPECT_NEAR (osc.amplitude, 1e-8f * 6.1020255e-05f, 1e-10f); // float ramps end within rounding
    EXPECT_EQ (osc.feedbackAmount, 0);

    // Full depth: (2147483520 >> 10) x table value, wrapped to 32 bits; at phase 0 the value is 16383.
    std::vector<std::int32_t> mod (4, 7);
    std::vector<std::int32_t> none (4, 0);
    osc.resetPhase (0.0f);
    osc.renderPhaseModulation (mod.data(), 1, 1.0f, 0.0f, 1.0f, 0.0f, none.data(), true);
    EXPECT_EQ (mod[0], 7); // the depth starts at 0
    EXPECT_EQ (osc.modulationDepth, 2147483520);
    osc.resetPhase (0.0f);
    // 2147483520 >> 10 is 2097151; times 16383, plus the 7 already there, makes 34357624840, whose
    // low 32 bits read as a signed number are -2113528.
    osc.renderPhaseModulation (mod.data(), 1, 0.0f, 0.0f, 1.0f, 0.0f, none.data(), true);
    EXPECT_EQ (mod[0], (std::int32_t) (std::uint32_t) (7 + (std::int64_t) 2097151 * 16383));

    osc.releaseTable();
}

TEST (PulseOscillator, SawtoothAliasesFarLessThanTheNaivePhase)
{
    PulseOscillator osc;
    osc.init (50.0f, 5000.0f, 48000.0f);
    std::vector<float> out (8192);
    std::vector<std::int32_t> pm (8192, 0);
    osc.render (out.data(), 1, 1.0f, 0.83f, 0.5f, pm.data());
    osc.resetPhase (0.0f);
    osc.render (out.data(), 8192, 0.0f, 0.83f, 0.5f, pm.data());

    // The same phase, same output stage, no correction.
    std::vector<float> naive (8192);
    float y = 0;
    std::uint32_t phase = 0;
    for (auto& v : naive)
    {
        // The pole at -0.538 divides a slow signal by 1.538, and the input factor makes a phase of
        // 2^31 about 1.538, so a slow full-scale ramp comes out at about 1.
        y = (float) (std::int32_t) phase * 7.164019932837107e-10f + y * -0.5384615f;
        v = y;
        phase += (std::uint32_t) osc.increment;
    }

    // Taken from the integer increment, so this is the frequency really rendered, in cycles per
    // sample.
    const double f0 = osc.increment / 4294967296.0;
    const double corrected = synth_tests::aliasFraction (out, f0), plain = synth_tests::aliasFraction (naive, f0);
    EXPECT_LT (corrected, plain * 0.05) << corrected << " vs " << plain;
    osc.releaseTable();
}

TEST (PulseOscillator, HalfWidthIsASquareAndZeroWidthSilence)
{
    PulseOscillator osc;
    osc.init (50.0f, 5000.0f, 48000.0f);
    // Without this call the oscillator gives the sawtooth of the test above.
    osc.setPulse (1);
    std::vector<float> out (4800);
    std::vector<std::int32_t> pm (4800, 0);
    osc.render (out.data(), 1, 1.0f, 0.0f, 0.5f, pm.data()); // 50 Hz at once; width as set up
    osc.render (out.data(), 4800, 0.0f, 0.0f, 0.5f, pm.data());

    // Away from the edges the square sits at +-0.5 (the output stage's gain at low frequencies).
    int high = 0, low = 0;
    for (size_t i = 100; i < out.size(); ++i)
    {
        if (std::fabs (out[i] - 0.5f) < 1e-3f)
            ++high;
        if (std::fabs (out[i] + 0.5f) < 1e-3f)
            ++low;
    }
    EXPECT_GT (high, 2000); // 4.9 cycles: halves within one half-cycle's worth
    EXPECT_GT (low, 2000);
    // 4700 samples are looked at, so fewer than 200 may lie off the two levels, edges included.
    EXPECT_GT (high + low, 4500);

    // The width glides to 0 in 64 steps here; the next call holds it there.
    osc.render (out.data(), 64, 1.0f / 64.0f, 0.0f, 0.0f, pm.data());
    osc.render (out.data(), 4800, 0.0f, 0.0f, 0.0f, pm.data());
    for (size_t i = 16; i < out.size(); ++i)
        ASSERT_NEAR (out[i], 0.0f, 1e-6f) << i;

    osc.releaseTable();
}

TEST (PhaseOscillator, LowModeAndTheRisingRamp)
{
    PhaseOscillator osc;
    osc.init (0.1f, 100.0f, 48000.0f);
    EXPECT_EQ (osc.lowFrequencyMode, 1);
    EXPECT_NEAR (osc.baseIncrement, 4294967296.0 * 0.1 / 48000.0 * 256.0, 1.0);

    // 0.001 Hz is raised to a floor of 0.0048 Hz, a ten-millionth of the rate. The factor 256 is
    // the finer scale of the low mode.
    osc.init (0.001f, 100.0f, 48000.0f);
    EXPECT_NEAR (osc.baseIncrement, 4294967296.0 * 0.0048 / 48000.0 * 256.0, 1.0);

    osc.init (20.0f, 2000.0f, 48000.0f);
    EXPECT_EQ (osc.lowFrequencyMode, 0);
    std::vector<float> out (16);
    std::vector<std::int32_t> pm (16, 0);
    osc.render (out.data(), 1, 1.0f, 0.0f, pm.data());
    EXPECT_EQ (out[0], 0.0f);
    // The one-sample call sets the increment but leaves the phase at 0, so this block starts at 0
    // too. At 20 Hz one step is 2 x 20 / 48000, about 0.00083, far above the tolerance.
    osc.render (out.data(), 16, 0.0f, 0.0f, pm.data());
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR (out[(size_t) i], i * (double) osc.increment * 4.656613e-10, 1e-6);
}
