/*
 * Checks the oscillator's waveforms at chosen phases, its phase and rate arithmetic, and how much
 * less it aliases than uncorrected shapes. Phase is counted in cycles and frequency is kept as an
 * increment per sample, so the tests pick rates that make the increment easy to read. nextSample
 * gives the value at the current phase and then moves on, which is why getPhase is read before it.
 */
#include "toolkit/synth/PolyBLEP.h"

#include "tests/toolkit/synth/AliasMeasure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    PolyBLEP makeOscillator (int waveform, double sampleRate, double hertz)
    {
        PolyBLEP osc;
        osc.setSampleRate (sampleRate);
        osc.setWaveform (waveform);
        osc.setFrequency (hertz);
        return osc;
    }
}

TEST (PolyBLEP, AtAQuarterOfTheRateEveryWaveformIsASine)
{
    // An increment of 0.25 puts the second harmonic at half the rate and folds the third, so just
    // the fundamental can be kept. The phases run 0.1, 0.35, 0.6, 0.85 and round again.
    for (int waveform = 0; waveform < 14; ++waveform)
    {
        auto osc = makeOscillator (waveform, 48000.0, 12000.0);
        osc.setAmplitude (0.7);
        osc.setPhase (0.1);
        for (int i = 0; i < 8; ++i)
        {
            const double t = osc.getPhase();
            ASSERT_NEAR (osc.nextSample(), 0.7 * std::sin (2 * M_PI * t), 1e-15) << waveform;
        }
    }
}

TEST (PolyBLEP, ClosedFormsAwayFromAndAtTheJumps)
{
    // dt = 0.01: further than one increment from any jump, each shape is its naive form.
    const struct
    {
        // Several shapes have their mean taken off. A pulse of width 0.3 is 1.4 for 30 % of the
        // cycle and -0.6 for the rest: 0.42 - 0.42 = 0. The rectified sines lose 2 / pi and 4 /
        // pi. Numbers outside 0 to 13 give 0.
        int waveform;
        double phase, expected;
    } cases[] {
        { PolyBLEP::square, 0.0, 0.0 }, // 1 + blep (0) - blep (0.5): the jump's midpoint
        { PolyBLEP::square, 0.25, 1.0 },
        { PolyBLEP::square, 0.75, -1.0 },
        { PolyBLEP::risingSaw, 0.5, 0.0 }, // 2 x 0 - 1 - blep (0)
        { PolyBLEP::risingSaw, 0.75, -0.5 },
        { PolyBLEP::fallingSaw, 0.25, 0.5 },
        { PolyBLEP::triangle, 0.125, 0.5 },
        { PolyBLEP::triangle, 0.5, 0.0 },
        { PolyBLEP::triangle, 0.875, -0.5 },
        { PolyBLEP::pulse, 0.1, 2.0 - 2.0 * 0.3 },
        { PolyBLEP::pulse, 0.6, -0.6 },
        { PolyBLEP::sine, 0.25, 1.0 },
        { PolyBLEP::cosine, 0.5, -1.0 },
        { PolyBLEP::halfRectifiedSine, 0.25, 2.0 - 2.0 / M_PI },
        { PolyBLEP::halfRectifiedSine, 0.75, -2.0 / M_PI },
        { PolyBLEP::fullRectifiedSine, 0.0, 2.0 * std::sin (M_PI * 0.25) - 4.0 / M_PI },
        { PolyBLEP::trapezoid, 0.25, 1.0 },
        { PolyBLEP::trapezoid, 0.75, -1.0 },
        { 14, 0.3, 0.0 },
        { -1, 0.3, 0.0 },
    };

    for (const auto& c : cases)
    {
        auto osc = makeOscillator (c.waveform, 100.0, 1.0);
        osc.setPulseWidth (0.3);
        osc.setPhase (c.phase);
        EXPECT_NEAR (osc.sampleAtPhase(), c.expected, 1e-12) << c.waveform << " at " << c.phase;
    }
}

TEST (PolyBLEP, PhaseAndRateBookkeeping)
{
    PolyBLEP osc;
    osc.setSampleRate (48000.0);
    osc.setFrequency (440.0);
    // 440 Hz was stored as an increment for 48 kHz; the new rate must halve it to keep the pitch.
    osc.setSampleRate (96000.0);
    EXPECT_NEAR (osc.frequencyHz(), 440.0, 1e-12);

    const struct
    {
        // Whole cycles are dropped, but -1.0 ends on 1.0 and not 0, so a phase of exactly 1 can
        // occur.
        double position, phase;
    } cases[] { { 2.75, 0.75 }, { -0.25, 0.75 }, { -1.0, 1.0 }, { 0.0, 0.0 } };
    for (const auto& c : cases)
    {
        osc.setPhase (c.position);
        EXPECT_DOUBLE_EQ (osc.getPhase(), c.phase) << c.position;
    }

    osc.setPhase (0.5);
    osc.setPhaseIncrement (2.25); // whole cycles drop out
    osc.advancePhase();
    EXPECT_DOUBLE_EQ (osc.getPhase(), 0.75);
}

TEST (PolyBLEP, CorrectedJumpsAliasFarLessThanTheNaiveShapes)
{
    // f0 = 0.0937 of the rate: harmonics above the 5th fold back.
    const double f0 = 0.0937;

    for (int waveform :
         { (int) PolyBLEP::square, (int) PolyBLEP::risingSaw, (int) PolyBLEP::pulse, (int) PolyBLEP::triangle })
    {
        auto osc = makeOscillator (waveform, 1.0, f0);
        std::vector<float> corrected (8192), naive (8192);
        for (size_t i = 0; i < corrected.size(); ++i)
        {
            const double t = osc.getPhase();
            corrected[i] = (float) osc.nextSample();
            switch (waveform)
            {
                case PolyBLEP::square: naive[i] = t < 0.5 ? 1.0f : -1.0f; break;
                case PolyBLEP::risingSaw: naive[i] = (float) (2.0 * std::fmod (t + 0.5, 1.0) - 1.0); break;
                // No pulse width is set in this test, so the naive shape counts on the default
                // being one half.
                case PolyBLEP::pulse: naive[i] = t < 0.5 ? 1.0f : -1.0f; break;
                // The triangle in three pieces: 0.125 gives 0.5, 0.5 gives 0 and 0.875 gives -0.5,
                // as in the closed forms above.
                default: naive[i] = (float) (4 * t >= 3 ? 4 * t - 4 : (4 * t > 1 ? 2 - 4 * t : 4 * t)); break;
            }
        }

        const double a = synth_tests::aliasFraction (corrected, f0), b = synth_tests::aliasFraction (naive, f0);
        EXPECT_LT (a, b * 0.2) << waveform << ": " << a << " vs " << b;
    }
}
