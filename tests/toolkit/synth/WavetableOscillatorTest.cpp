/*
 * Tests how the oscillator sizes its tables, limits their harmonics and reads them back. Spectra
 * are loaded as frames; the tests then either look into the table directly, with an FFTW transform
 * as the measure, or render blocks and compare them with a computed cosine. init comes first,
 * since the frame length that a spectrum must match is known only from frameStride afterwards.
 * Fixed-point fields are checked at their upper ends, where a rounding error would read past the
 * last frame.
 */
#include "toolkit/synth/WavetableOscillator.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    struct Oscillator : WavetableOscillator
    {
        // Calls the base class's free, so the table is released even when a failed ASSERT leaves
        // the test early.
        ~Oscillator() { free(); }
    };

    /** Magnitudes |X(k)|, k = 0 .. n/2, of n samples, in double by FFTW. */
    std::vector<double> magnitudes (const float* samples, int n)
    {
        std::vector<double> in (samples, samples + n);
        std::vector<fftw_complex> out ((size_t) n / 2 + 1);
        // Planning after the input is filled works because FFTW_ESTIMATE does not touch the
        // arrays; a measuring plan would overwrite them.
        fftw_plan plan = fftw_plan_dft_r2c_1d (n, in.data(), out.data(), FFTW_ESTIMATE);
        fftw_execute (plan);
        fftw_destroy_plan (plan);

        std::vector<double> m;
        for (auto& c : out)
            m.push_back (std::hypot (c[0], c[1]));
        return m;
    }

    /** A sawtooth's half spectrum: every harmonic, falling as 1/k. */
    std::vector<float> sawtoothSpectrum (int n)
    {
        // Holds real and imaginary parts in turn for harmonics 1 to n/2 - 1, with no places for DC
        // and Nyquist. Harmonic k sits at 2k - 2 and 2k - 1, so n = 8 gives six values.
        std::vector<float> s ((size_t) n - 2, 0.0f);
        for (int k = 1; k < n / 2; ++k)
            s[(size_t) (2 * k - 1)] = -1.0f / (float) k; // imaginary part
        return s;
    }
}

TEST (WavetableOscillator, SetUpSizesLevelsAndFixedPoint)
{
    const struct
    {
        int size, frames;
        int expectedN, expectedFrames;
    } cases[] {
        { 1, 1, 4, 2 },
        { 1000, 3, 1024, 3 },
        { 4, 100000, 4, 65536 },
        { 2048, 16, 2048, 16 },
    };

    for (const auto& c : cases)
    {
        Oscillator osc;
        osc.init (c.size, c.frames, 20.0f, 20000.0f, 48000.0f);
        EXPECT_EQ (osc.frameStride, c.expectedN + 1);
        EXPECT_EQ (osc.frameCount, c.expectedFrames);
        EXPECT_EQ (osc.tableValueCount, (c.expectedN + 1) * c.expectedFrames * osc.levelCount);
        EXPECT_EQ (1u << (32 - osc.phaseShift), (unsigned) c.expectedN);
        // Morph 1 blends frame N - 2 almost wholly into the last frame, at every frame count.
        const auto top = (std::int32_t) osc.framePositionMax;
        // The whole part stops at the last frame but one and the fraction is all ones, so the
        // frame after it, which the blend also needs, still exists. With two frames the whole part
        // is 0.
        EXPECT_EQ (top >> osc.frameShift, c.expectedFrames - 2);
        EXPECT_EQ ((std::uint32_t) top & osc.frameFractionMask, osc.frameFractionMask);
    }

    Oscillator osc;
    osc.init (2048, 2, 20000.0f, 20.0f, 48000.0f); // either order
    EXPECT_FLOAT_EQ (osc.maxHarmonics, 768.0f);
    EXPECT_EQ (osc.levelCount, 14);
    // 23.4375 Hz is 48000 / 2048, the pitch at which one table step is one sample. Within 20 to
    // 20000 Hz it lies at log (1.171875) / log (1000), about 0.023.
    EXPECT_NEAR (osc.levelPositionOffset, std::log (23.4375 / 20.0) / std::log (1000.0), 1e-6);
}

TEST (WavetableOscillator, OversizedRequestsGiveTheSilentSubstitute)
{
    // INT_MAX would round past 2^30; 2^20 samples x 65536 frames overflows the 32-bit count.
    const struct
    {
        int size, frames;
    } cases[] { { INT_MAX, 2 }, { (1 << 30) + 1, 2 }, { 1 << 20, 65536 } };

    for (const auto& c : cases)
    {
        Oscillator osc;
        osc.init (c.size, c.frames, 20.0f, 20000.0f, 48000.0f);
        ASSERT_NE (osc.table, nullptr);
        EXPECT_EQ (osc.frameStride, 5);
        EXPECT_EQ (osc.frameCount, 2);
        EXPECT_EQ (osc.levelCount, 1);
        EXPECT_EQ (osc.tableValueCount, 10);

        // The substitute has N = 4, so a frame takes N - 2 = 2 values. Loading one must not make
        // it sound, and the output starts at 1 to show that render writes the zeros.
        std::vector<float> spectrum (2, 1.0f);
        osc.loadFrame (spectrum.data(), 0);
        std::vector<float> out (64, 1.0f);
        std::vector<std::int32_t> pm (64, 0);
        osc.render (out.data(), 64, 1.0f / 64.0f, 0.5f, 0.0f, 1.0f, pm.data());
        EXPECT_EQ (out, std::vector<float> (64, 0.0f));
    }
}

TEST (WavetableOscillator, EveryLevelStopsAtItsHarmonicLimit)
{
    Oscillator osc;
    osc.init (2048, 2, 20.0f, 20000.0f, 48000.0f);
    const int n = osc.frameStride - 1;
    const auto spectrum = sawtoothSpectrum (n);
    osc.loadFrame (spectrum.data(), 1);

    float limit = osc.maxHarmonics;

    for (int level = 0; level < osc.levelCount; ++level)
    {
        if (level > 0)
            limit *= osc.levelRatio;

        // The limit is multiplied up level by level in float and then truncated. At 768 the
        // harmonics up to 767 stay, and bins 768 to 1024 must be empty.
        const int h = (int) limit; // harmonics 1 .. h - 1 kept
        const float* frame = osc.table + level * osc.levelStride + osc.frameStride;
        EXPECT_EQ (frame[n], frame[0]);

        const auto m = magnitudes (frame, n);
        double peak = 0, above = 0;
        for (size_t k = 0; k < m.size(); ++k)
        {
            peak = std::max (peak, m[k]);
            if ((int) k >= h)
                above = std::max (above, m[k]);
        }

        if (h <= 1)
        {
            EXPECT_EQ (peak, 0.0) << "level " << level; // only DC and Nyquist, both cleared
            continue;
        }

        EXPECT_LT (above, peak * 1e-5) << "level " << level;                      // rounding only, below -100 dB
        // In a sawtooth harmonic h - 1 has 1 / (h - 1) of the fundamental, which is the peak; half
        // of that is demanded.
        EXPECT_GT (m[(size_t) h - 1], peak / (h - 1) * 0.5) << "level " << level; // the last kept harmonic is there
    }

    // Frame 0 was never loaded: silent.
    for (int j = 0; j <= n; ++j)
        ASSERT_EQ (osc.table[j], 0.0f);
}

TEST (WavetableOscillator, RendersTheLoadedCosineWithPhaseModulationAndResets)
{
    Oscillator osc;
    osc.init (2048, 2, 100.0f, 1000.0f, 48000.0f);
    const int n = osc.frameStride - 1;
    std::vector<float> spectrum ((size_t) n - 2, 0.0f);
    spectrum[0] = 1.0f; // harmonic 1, real: a cosine
    osc.loadFrame (spectrum.data(), 0);
    osc.loadFrame (spectrum.data(), 1);

    // Reach the pitch's increment in one sample, then hold it.
    float first;
    std::int32_t zero = 0;
    // Pitch 0.5 is the geometric middle of 100 and 1000 Hz, about 316.2 Hz, or an increment of
    // about 28.3 million in a cycle of 2^32.
    osc.render (&first, 1, 1.0f, 0.5f, 0.0f, 0.0f, &zero);
    const double expectedIncrement = 4294967296.0 * 100.0 / 48000.0 * std::sqrt (10.0);
    EXPECT_NEAR (osc.increment, expectedIncrement, expectedIncrement * 2e-5);

    osc.resetPhase (0.25f);
    std::vector<float> out (512);
    std::vector<std::int32_t> pm (512, 1 << 29); // an eighth of a cycle ahead
    osc.render (out.data(), 512, 0.0f, 0.5f, 0.0f, 0.0f, pm.data());

    // The frame is normalised to an RMS of 0.5 over its N + 1 stored samples.
    const double amplitude = 0.5 / std::sqrt ((n / 2 + 1.0) / (n + 1.0));
    // A quarter of a cycle, as set by resetPhase. The unsigned sum wraps at 2^32, which is one
    // cycle, and the modulation is added for reading only, never accumulated.
    std::uint32_t phase = 1u << 30;
    for (int i = 0; i < 512; ++i)
    {
        const double cycles = (double) (std::uint32_t) (phase + (1u << 29)) / 4294967296.0;
        ASSERT_NEAR (out[(size_t) i], amplitude * std::cos (2 * M_PI * cycles), 2e-6) << i;
        phase += (std::uint32_t) osc.increment;
    }

    // A whole cycle would be 2^32, which does not fit the 32-bit phase, and must come out as 0.
    osc.resetPhase (1.0f);
    EXPECT_EQ (osc.pendingPhase, 0u);
    osc.resetPhase (0.25f);
    EXPECT_EQ (osc.pendingPhase, 1u << 30);
}

TEST (WavetableOscillator, FramePositionStaysInsideTheTableWhateverTheRamp)
{
    Oscillator osc;
    osc.init (64, 4, 20.0f, 20000.0f, 48000.0f);
    const int n = osc.frameStride - 1;
    const auto spectrum = sawtoothSpectrum (n);
    for (int f = 0; f < 4; ++f)
        osc.loadFrame (spectrum.data(), f);

    std::vector<float> out (64);
    std::vector<std::int32_t> pm (64, 0);

    for (float morph : { 1.0f, 0.0f, 1.0f })
    {
        // 1 / 64 would arrive at the target with the last sample. Going up, down and up again
        // pushes the position against both ends.
        osc.render (out.data(), 64, 1.0f, 0.3f, 0.0f, morph, pm.data()); // 64 times too steep
        EXPECT_GE (osc.framePosition, 0);
        EXPECT_LE ((double) osc.framePosition, osc.framePositionMax);
        for (float v : out)
            ASSERT_TRUE (std::isfinite (v));
    }

    // Pitch 1 (position 1) selects the last level.
    EXPECT_EQ ((int) std::round ((double) (1.0f * osc.levelScale)) >> 16, osc.levelCount - 1);
}
