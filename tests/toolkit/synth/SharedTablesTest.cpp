/*
 * Checks the user counting of the shared noise tables and the output of the two filters that read
 * them. The response tests feed a float filter and a double model written here the same input: a
 * first silent block lets the coefficients glide to their targets, and a second block with the
 * ramp at 0 holds the impulse. The other tests pin down offsets, DC gains, end points and limits.
 * User counts belong to a table, not to a filter, so tests release what they acquire and the next
 * one starts from zero.
 */
#include "toolkit/synth/LadderFilter.h"
#include "toolkit/synth/SharedTables.h"
#include "toolkit/synth/StateVariableFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

TEST (SharedTables, NoiseOffsetsFollowTheUserCountAndTheLastReleaseFrees)
{
    // The offsets below depend on how many users came before, so a table still held here would
    // shift them.
    ASSERT_EQ (sharedTableUsers (SharedTable::filterNoise), 0);

    StateVariableFilter filters[3];
    // These fit a step of 2531 wrapped at the 4096 table entries: the third user gets 2 * 2531 -
    // 4096 = 966. Filters sharing the table thus start at different places in the noise.
    const int expectedOffsets[] { 0, 2531, 966 };

    for (int i = 0; i < 3; ++i)
    {
        filters[i].init (48000.0f, 1000.0f);
        EXPECT_EQ (filters[i].noiseIndex, expectedOffsets[i]);
        EXPECT_EQ (filters[i].noiseTable, filters[0].noiseTable);
    }

    EXPECT_EQ (sharedTableUsers (SharedTable::filterNoise), 3);

    // The table: pink noise scaled to about 3e-15, not silence.
    double energy = 0;
    for (int i = 0; i < 4096; ++i)
    {
        EXPECT_LT (std::fabs (filters[0].noiseTable[i]), 3e-14f);
        energy += (double) filters[0].noiseTable[i] * filters[0].noiseTable[i];
    }
    EXPECT_GT (energy, 0.0);

    filters[1].releaseTable();
    filters[1].releaseTable(); // a second release of one instance changes nothing
    EXPECT_EQ (sharedTableUsers (SharedTable::filterNoise), 2);
    filters[0].releaseTable();
    filters[2].releaseTable();
    EXPECT_EQ (sharedTableUsers (SharedTable::filterNoise), 0);

    sharedTableRelease (SharedTable::filterNoise); // unbalanced: the count stays at 0
    EXPECT_EQ (sharedTableUsers (SharedTable::filterNoise), 0);

    LadderFilter ladder;
    ladder.init (48000.0f, 100.0f);
    EXPECT_EQ (ladder.noiseIndex, 0);
    EXPECT_EQ (sharedTableUsers (SharedTable::ladderNoise), 1);
    ladder.releaseTable();
    EXPECT_EQ (sharedTableUsers (SharedTable::ladderNoise), 0);
}

namespace
{
    /** The filters' cutoff mapping in double: cutoffScale^(1 - cutoff) by the same cubic
        approximation of exp (x / 32) raised to the 32nd power. */
    double cutoffRoot (double cutoff, double cutoffScale)
    {
        // x runs from 0 to -log (cutoffScale), so the result runs from about cutoffScale to about
        // 1. The polynomial is used instead of std::exp so that its error is in the reference too:
        // at cutoff 0, p^32 is 0.99999636^32, about 0.99988 and not 1.
        const double x = std::clamp (cutoff, 0.0, 1.0) * -std::log (cutoffScale);
        const double p = ((5.949053e-6 * x + 0.00048274797) * x + 0.031261317) * x + 0.99999636;
        return std::pow (p, 32) * cutoffScale;
    }

    /** The state-variable filter in double, without the noise: the reference its float form is
        checked against. */
    struct SvfReference
    {
        double band = 0, low = 0, energy = 0, damping = 1, frequency = 1;
        double cutoffScale, cutoffLogRange;
        int mode;

        // Members are initialised in declaration order, so cutoffScale is ready when
        // cutoffLogRange reads it. For 1000 Hz at 48 kHz it is sqrt (1000 * pi / 58560) = 0.2316.
        // The floor of 1e-4 keeps the logarithm finite at cutoff 0.
        SvfReference (double sampleRate, double cutoff, int m)
            : cutoffScale (std::sqrt (std::clamp (cutoff * M_PI / (sampleRate * 1.22), 1e-4, 1.0))),
              cutoffLogRange (-std::log (cutoffScale)),
              mode (m)
        {
        }

        double root (double cutoff) const { return cutoffRoot (cutoff, cutoffScale); }

        void process (std::vector<double>& v, double ramp, double cutoff, double resonance, bool saturated)
        {
            const double g = root (cutoff);
            const double r = std::clamp (resonance, 0.0, 1.0);
            // Unsaturated, q falls from 2 at resonance 0 to 0.08 at resonance 1. Saturated, it
            // falls from 1.944 to -0.016, a negative damping that the energy term in the loop has
            // to counter.
            const double q = saturated ? std::pow ((1 - r) * 1.4, 2) - 0.016 : std::pow ((1.25 - r) * 1.1313708, 2);
            // These are steps per sample: with ramp 1 / n the targets are reached after n samples,
            // and with ramp 0 the coefficients hold. From q = 1 upwards the factor on g is
            // practically 1.
            const double fStep = ((1.104536 - 0.1045361 * std::min (1.0, q)) * g - frequency) * ramp;
            const double dStep = (std::min (q, 2 - g * g) - damping) * ramp;

            if (mode == 0)
                low += frequency * frequency * band;

            for (auto& value : v)
            {
                double x = saturated ? value * 0.5 : value;
                const double f = frequency * frequency;
                double D = damping;

                if (saturated)
                {
                    // A leaky sum of the squared band signal, which pulls D towards 1 as it grows.
                    // A steady band value b would settle at 3 * b * b, so the limit of 1 is met
                    // near b = 0.58. With damping at -0.016, an energy of about 0.016 brings D
                    // back to zero.
                    energy = std::min (1.0, band * 0.06 * band + energy * 0.98);
                    D = (1 - energy) * D + energy;
                }

                if (mode == 0)
                {
                    const double b1 = (x - low - D * band) * f + band;
                    const double l1 = f * b1 + low;
                    const double b2 = (x - l1 - D * b1) * f + b1;
                    low = f * b2 + l1;
                    band = b2;
                    value = low;
                    frequency += fStep;
                    damping += dStep;
                    continue;
                }

                // Two filter steps per sample on the same input. low and band keep their old
                // values until both steps are computed, since l1, h1 and b1 read them.
                const double l1 = f * band + low;
                const double h1 = x - l1 - D * band;
                const double b1 = f * h1 + band;
                const double l2 = f * b1 + l1;
                const double h2 = x - l2 - D * b1;
                const double b2 = f * h2 + b1;
                low = l2;
                band = b2;

                const double gain = saturated ? 0.7 : 1.0;
                // At constant input, unsaturated, band and high settle at 0 and low at the input.
                // That gives DC gain 0 for modes 1 and 2, and 1 for mode 3 (low minus high) and
                // the default (high plus low).
                switch (mode)
                {
                    case 1: value = (b1 + b2) * gain; break;
                    case 2: value = (h1 + h2) * 0.5; break;
                    case 3: value = (l2 - h1) * gain; break;
                    default: value = h2 + l2; break;
                }

                frequency += fStep;
                damping += dStep;
            }
        }
    };

    double maxAbs (const std::vector<double>& v)
    {
        double m = 0;
        for (double x : v)
            m = std::max (m, std::fabs (x));
        return m;
    }
}

TEST (StateVariableFilter, ImpulseResponsesMatchTheDoubleReference)
{
    const struct
    {
        int mode;
        float cutoff, resonance;
        bool saturated;
        // clang-format off
    } cases[] {
        { 0, 0.3f, 0.0f, false },
        { 1, 0.5f, 0.5f, false },
        { 2, 0.7f, 0.2f, false },
        { 3, 0.4f, 0.8f, false },
        { 4, 0.6f, 0.3f, false },
        { 0, 0.5f, 0.6f, true },
        { 1, 0.3f, 0.9f, true },
        { 4, 0.8f, 0.1f, true },
    };
    // clang-format on

    for (const auto& c : cases)
    {
        StateVariableFilter filter;
        filter.init (48000.0f, 40.0f);
        filter.setMode (c.mode);
        SvfReference reference (48000.0, 40.0, c.mode);

        // A first block glides the coefficients in, then the impulse.
        std::vector<float> block (256, 0.0f);
        std::vector<double> expected (256, 0.0);
        const auto run = [&] (float ramp) {
            if (c.saturated)
                filter.processSaturated (block.data(), 256, ramp, c.cutoff, c.resonance);
            else
                filter.process (block.data(), 256, ramp, c.cutoff, c.resonance);
            reference.process (expected, ramp, c.cutoff, c.resonance, c.saturated);
        };

        run (1.0f / 256.0f);
        // Processing is in place, so the blocks now hold the output of the glide and must be
        // cleared before the impulse goes in.
        std::fill (block.begin(), block.end(), 0.0f);
        std::fill (expected.begin(), expected.end(), 0.0);
        block[0] = 1.0f;
        expected[0] = 1.0;
        run (0.0f);

        const double scale = maxAbs (expected);
        for (size_t i = 0; i < block.size(); ++i)
            ASSERT_NEAR (block[i], expected[i], 2e-3 * scale) << "mode " << c.mode << " sample " << i;

        filter.releaseTable();
    }
}

TEST (StateVariableFilter, DcGainsOfTheResponsesAndUnknownModes)
{
    const struct
    {
        int mode;
        double dcGain;
    } cases[] { { 0, 1.0 }, { 1, 0.0 }, { 2, 0.0 }, { 3, 1.0 }, { 4, 1.0 } };

    for (const auto& c : cases)
    {
        StateVariableFilter filter;
        filter.init (48000.0f, 40.0f);
        filter.setMode (c.mode);
        std::vector<float> ones (48000, 1.0f);
        filter.process (ones.data(), (int) ones.size(), 1.0f / 48000.0f, 0.5f, 0.3f);
        EXPECT_NEAR (ones.back(), c.dcGain, 1e-3) << c.mode;
        filter.releaseTable();
    }

    // Modes outside 0 to 4 must leave the samples as they are and must not advance in the noise:
    // noiseIndex stays 0.
    for (int mode : { 5, -1 })
    {
        StateVariableFilter filter;
        filter.init (48000.0f, 40.0f);
        filter.setMode (mode);
        std::vector<float> block (64, 0.5f);
        filter.process (block.data(), 64, 0.1f, 0.5f, 0.5f);
        EXPECT_EQ (block, std::vector<float> (64, 0.5f));
        EXPECT_EQ (filter.noiseIndex, 0);
        filter.releaseTable();
    }
}

TEST (StateVariableFilter, CutoffMappingEndPoints)
{
    StateVariableFilter filter;
    filter.init (48000.0f, 1000.0f);
    EXPECT_NEAR (filter.cutoffScale, 0.2316, 1e-4);
    EXPECT_NEAR (filter.cutoffLogRange, 1.4626, 1e-4);

    // Cutoff 1 at resonance 0 (q = 2): the frequency target is g = 1.
    std::vector<float> block (64, 0.0f);
    filter.process (block.data(), 64, 1.0f / 64.0f, 1.0f, 0.0f);
    EXPECT_NEAR (filter.frequency, 1.0f, 2e-4f); // the polynomial exponential's accuracy
    filter.releaseTable();
}

namespace
{
    /** The ladder in double without the noise. */
    struct LadderReference
    {
        double s[4] {}, feedbackTap = 0, saturation = 0, outputState = 0, lastHalf = 0, previousHalf = 0;
        double frequency = 1, resonance = 0, lastInput = 0, cutoffScale;

        LadderReference (double sampleRate, double cutoff)
            : cutoffScale (std::sqrt (std::clamp (cutoff * 2.5 / sampleRate, 1e-4, 1.0)))
        {
        }

        void process (std::vector<double>& v, double ramp, double cutoff, double res)
        {
            const double g = cutoffRoot (cutoff, cutoffScale);
            const double rStep = (std::min (1.0, std::max (1e-5, res)) * 1.05 - resonance) * ramp;
            const double fStep = (g - frequency) * ramp;

            for (auto& value : v)
            {
                const double f = frequency * frequency, R = resonance;
                // With f = 0.25 and R = 0, k is 0.25, c is 0.28125 and a comes to about 0.299. The
                // feedback gain r is then 0, which leaves the input gain gIn at 0.18.
                const double k = (1 - R) * f, c = 0.5 * k * k + f;
                const double a = ((0.3 * c - 0.74375) * c + 1.25) * c;
                const double r = (((-0.069 * a - 0.164) * a + 0.108) * a + 1.4) * R;
                const double gIn = 0.25 * r + 0.18;
                frequency += fStep;
                resonance += rStep;

                // Changes s and saturation through its captures, so the two calls below must stay
                // in order. saturation grows with the squared drive from 0 up to 1, and the gain
                // on u falls from 1 to 0.5 with it.
                const auto half = [&] (double input, double fb) {
                    const double u = input * gIn - r * fb;
                    saturation = std::clamp (0.062 * u * u + 0.993 * saturation, -1.0, 1.0);
                    double in = (0.5 * saturation * saturation + 1 - saturation) * u;

                    for (int n = 0; n < 4; ++n)
                    {
                        // A soft clip ahead of the third stage. The clamp comes first because x -
                        // x^3 / 3 peaks at 2/3 for x = 1 and turns back beyond it.
                        if (n == 2)
                        {
                            const double x = std::clamp (in, -1.0, 1.0);
                            in = x - x * x * x / 3;
                        }
                        const double old = s[n];
                        s[n] = a * in + (1 - a) * old;
                        in = s[n] + 0.3 * old;
                    }
                    return in;
                };

                // The first half step still sees the previous input. The second sees the new one
                // and feeds back h1, so the feedback is late by half a sample only.
                const double h1 = half (lastInput, feedbackTap);
                lastInput = value;
                const double h2 = half (lastInput, h1);
                // Joins the two half steps into one output sample. Its gain at constant input is
                // (2 * 0.19 + 2 * 0.57) / (1 + 0.52) = 1. previousHalf and lastHalf must still be
                // those of the last sample here.
                const double y = -0.52 * outputState + 0.19 * (h2 + previousHalf) + 0.57 * (h1 + lastHalf);
                outputState = y;
                value = y;
                previousHalf = h1;
                feedbackTap = lastHalf = h2;
            }
        }
    };
}

TEST (LadderFilter, ImpulseResponsesMatchTheDoubleReference)
{
    const struct
    {
        float cutoff, resonance, amplitude;
    } cases[] {
        { 0.5f, 0.0f, 1.0f },
        { 0.7f, 0.5f, 0.5f },
        { 0.3f, 0.9f, 0.2f },
        { 0.9f, 1.0f, 2.0f },
    };

    for (const auto& c : cases)
    {
        LadderFilter filter;
        filter.init (48000.0f, 30.0f);
        LadderReference reference (48000.0, 30.0);

        std::vector<float> block (512, 0.0f);
        std::vector<double> expected (512, 0.0);
        filter.process (block.data(), 512, 1.0f / 512.0f, c.cutoff, c.resonance);
        reference.process (expected, 1.0 / 512.0, c.cutoff, c.resonance);

        std::fill (block.begin(), block.end(), 0.0f);
        std::fill (expected.begin(), expected.end(), 0.0);
        block[0] = c.amplitude;
        expected[0] = c.amplitude;
        filter.process (block.data(), 512, 0.0f, c.cutoff, c.resonance);
        reference.process (expected, 0.0, c.cutoff, c.resonance);

        // Near self-oscillation float and double part ways eventually: the first 256 samples.
        const double scale = maxAbs (expected);
        ASSERT_GT (scale, 1e-3);
        for (size_t i = 0; i < 256; ++i)
            ASSERT_NEAR (block[i], expected[i], 2e-3 * scale) << "cutoff " << c.cutoff << " sample " << i;

        filter.releaseTable();
    }
}

TEST (LadderFilter, ResonanceGlidesTowardsItsFlooredAndScaledTarget)
{
    for (const auto& [requested, target] :
         { std::pair { 0.0f, 1.05e-5f }, std::pair { 1.0f, 1.05f }, std::pair { 3.0f, 1.05f } })
    {
        LadderFilter filter;
        filter.init (48000.0f, 100.0f);
        std::vector<float> block (100, 0.0f);
        // 100 samples at 0.01 complete the glide. The tolerance of 1e-6 is about a tenth of the
        // floored target 1.05e-5, so a missing floor would show.
        filter.process (block.data(), 100, 0.01f, 0.5f, requested);
        EXPECT_NEAR (filter.resonance, target, 1e-6f);
        filter.releaseTable();
    }
}
