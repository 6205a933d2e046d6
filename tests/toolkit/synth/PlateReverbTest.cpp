/*
 * Checks the plate reverb from its single delay lines up to its whole output. Line lengths are
 * compared with tables of sample counts, and the output with ReferencePlate, a second model that
 * runs the same input side by side and must agree to the last bit. Other tests cover the decay of
 * an impulse, the wrap of the write counter and the failure of each buffer allocation. A reverb
 * comes either from create, ended by destroy through ReverbPtr, or from a local record with init
 * and free. process must run before outputLeft and outputRight are read for that sample.
 */
#include "toolkit/synth/PlateReverb.h"

#include "tests/toolkit/synth/FailingAllocations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    // Ends a reverb through its own destroy instead of delete. unique_ptr skips the deleter for
    // null, so a failed create needs no special case.
    struct ReverbDeleter
    {
        void operator() (PlateReverb* reverb) const { reverb->destroy(); }
    };

    using ReverbPtr = std::unique_ptr<PlateReverb, ReverbDeleter>;

    ReverbPtr makeReverb (double sampleRate) { return ReverbPtr (PlateReverb::create (sampleRate)); }

    /** The delay a line's main read or tap k gives, from its mask and offset. */
    std::uint32_t delayOf (const ReverbDelayLine& line, int k = 0)
    {
        // An offset is stored as length minus delay, so adding it to the write index steps back by
        // the delay modulo the length. With mask 255 and offset 114 this gives 256 - 114 = 142. An
        // empty line, with mask and offset 0, gives 0.
        return (line.mask + 1 - line.offsets[k]) & line.mask;
    }

    std::uint32_t lengthOf (const ReverbDelayLine& line) { return line.mask + 1; }

    /** The plate written as plainly as possible: every line a history indexed by absolute sample
        time, every length an explicit ceil (seconds·rate). Independent of the buffer, mask and
        counter arithmetic under test. */
    class ReferencePlate
    {
    public:
        explicit ReferencePlate (double rate) : sampleRate (rate) {}

        // Runs one sample: four allpasses in series, then both tank halves fed with the same x,
        // then the output taps. The results are compared with ==, so the order of the additions
        // and products matters; a regrouped sum may round differently.
        std::pair<double, double> process (double input)
        {
            double x = allpass (ap[0], 0.004771345048889486, 0.75, input);
            x = allpass (ap[1], 0.0035953092974026412, 0.75, x);
            x = allpass (ap[2], 0.01273478713752898, 0.625, x);
            x = allpass (ap[3], 0.009307482947481604, 0.625, x);

            // Each half is fed by the other half's second delay. Those reads lie more than 0.1 s
            // back, so it makes no difference that A writes its sample before B runs.
            half (x,
                  tankInA,
                  0.022579886428547427,
                  delayA1,
                  0.14962534861059776,
                  stateA,
                  tankApA,
                  0.060481838647894894,
                  delayA2,
                  delayB2,
                  0.10628003091293975);
            half (x,
                  tankInB,
                  0.030509727495715868,
                  delayB1,
                  0.14169550754342933,
                  stateB,
                  tankApB,
                  0.08924431302711602,
                  delayB2,
                  delayA2,
                  0.12499579987231611);
            // Time moves on before the output taps but after the reads inside the tank. A tap of d
            // samples therefore sees the value written d - 1 calls before this one, with d = 1
            // being the value just written.
            ++t;

            const double left = tap (delayB1, 0.008937871711300024) + tap (delayB1, 0.09992943785491079)
                                - tap (tankApB, 0.06427875407412385) + tap (delayB2, 0.06706763885622123)
                                - tap (delayA1, 0.06686603272739491) - tap (tankApA, 0.006283391015086859)
                                + tap (delayA2, 0.0358186888881422);
            const double right = tap (delayA1, 0.01186116057928161) + tap (delayA1, 0.12187090487550821)
                                 - tap (tankApA, 0.04126205436645274) + tap (delayA2, 0.08981553039212392)
                                 - tap (delayB1, 0.0709317563253923) - tap (tankApB, 0.011256342192802662)
                                 + tap (delayB2, 0.004065723597997379);
            return { left, right };
        }

    private:
        using History = std::vector<double>;

        // Rounds up, so 0.00477 s is 142 samples at 29761 Hz, and 229.02 becomes 230 at 48 kHz.
        long long samples (double seconds) const { return static_cast<long long> (std::ceil (seconds * sampleRate)); }

        double at (const History& h, long long time) const
        {
            // Times before the start, or not yet written, read as silence, like a cleared delay
            // line.
            return time < 0 || time >= static_cast<long long> (h.size()) ? 0.0 : h[static_cast<std::size_t> (time)];
        }

        void put (History& h, double value)
        {
            // Each line is put once per sample, so the history grows by one entry and nothing is
            // overwritten. The price is memory: 0.6 s at 768 kHz is 460800 doubles per line.
            h.resize (static_cast<std::size_t> (t + 1), 0.0);
            h[static_cast<std::size_t> (t)] = value;
        }
        double tap (const History& h, double seconds) const { return at (h, t - samples (seconds)); }

        double allpass (History& h, double seconds, double g, double input)
        {
            // The read comes before the write at time t, so the delayed value is always an older
            // one. The line stores v, not the input, which is what makes the section recursive.
            const double d = at (h, t - samples (seconds));
            const double v = input - d * g;
            put (h, v);
            return d + v * g;
        }

        void half (double x,
                   History& in,
                   double inSeconds,
                   History& delay1,
                   double delay1Seconds,
                   double& state,
                   History& ap2,
                   double ap2Seconds,
                   History& delay2,
                   const History& feedback,
                   double feedbackSeconds)
        {
            // The factors 0.75 here and on w, and 0.5 further down, are the reverb's default decay
            // and decayDiffusion2. The model therefore matches a reverb whose setDecay has not
            // been called.
            const double a = at (feedback, t - samples (feedbackSeconds)) * 0.75 + x;
            double d = at (in, t - samples (inSeconds));
            // The signs are the reverse of those in allpass: the delayed value is added going in
            // and v is subtracted going out.
            double v = d * 0.7 + a;
            put (in, v);
            put (delay1, d - v * 0.7);
            // A one-pole lowpass that moves 95 % of the way to the delayed value on each sample;
            // state carries over between calls.
            state += (at (delay1, t - samples (delay1Seconds)) - state) * 0.95;
            const double w = state * 0.75;
            d = at (ap2, t - samples (ap2Seconds));
            v = w - d * 0.5;
            put (ap2, v);
            put (delay2, v * 0.5 + d);
        }

        double sampleRate;
        long long t = 0;
        History ap[4], tankInA, tankInB, delayA1, delayB1, tankApA, tankApB, delayA2, delayB2;
        double stateA = 0.0, stateB = 0.0;
    };
}

TEST (PlateReverb, LineLengthsFollowTheSampleRate)
{
    struct Case
    {
        // requested goes to create; rate is what the reverb should run at after limiting. Each
        // length is the power of two that holds the delay, such as 256 for 230.
        double requested;
        double rate;
        std::uint32_t allpass1, allpass1Length, delayA1, delayA1Length, tapA1;
    };
    const Case cases[] = {
        // At the plate's own rate every delay is the listed count.
        { 29761.0, 29761.0, 142, 256, 4453, 8192, 353 },
        { 44100.0, 44100.0, 211, 256, 6599, 8192, 524 },
        { 48000.0, 48000.0, 230, 256, 7183, 8192, 570 },
        { 192000.0, 192000.0, 917, 1024, 28729, 32768, 2278 },
        // Past 2^16 samples the longest lines keep their whole length.
        { 768000.0, 768000.0, 3665, 4096, 114913, 131072, 9110 },
        { 1.0e6, 768000.0, 3665, 4096, 114913, 131072, 9110 },
        // Nonsense rates run at the minimum instead of making empty lines.
        { 0.0, 1000.0, 5, 8, 150, 256, 12 },
        { -44100.0, 1000.0, 5, 8, 150, 256, 12 },
        { std::numeric_limits<double>::quiet_NaN(), 1000.0, 5, 8, 150, 256, 12 },
    };

    for (const auto& c : cases)
    {
        auto reverb = makeReverb (c.requested);
        ASSERT_NE (nullptr, reverb);
        EXPECT_EQ (c.rate, reverb->sampleRate);
        EXPECT_EQ (c.allpass1, delayOf (reverb->inputAllpass1)) << c.requested;
        EXPECT_EQ (c.allpass1Length, lengthOf (reverb->inputAllpass1)) << c.requested;
        EXPECT_EQ (c.delayA1, delayOf (reverb->tankDelayA1)) << c.requested;
        EXPECT_EQ (c.delayA1Length, lengthOf (reverb->tankDelayA1)) << c.requested;
        EXPECT_EQ (c.tapA1, delayOf (reverb->tankDelayA1, 1)) << c.requested;
    }

    auto plate = makeReverb (29761.0);
    // The first number is the line's main delay, index 0; the others are its taps from index 1
    // upwards.
    const std::pair<const ReverbDelayLine*, std::vector<std::uint32_t>> listed[] = {
        { &plate->inputAllpass1, { 142 } },
        { &plate->inputAllpass2, { 107 } },
        { &plate->inputAllpass3, { 379 } },
        { &plate->inputAllpass4, { 277 } },
        { &plate->tankInputAllpassA, { 672 } },
        { &plate->tankInputAllpassB, { 908 } },
        { &plate->tankDelayA1, { 4453, 353, 3627, 1990 } },
        { &plate->tankDelayB1, { 4217, 266, 2974, 2111 } },
        { &plate->tankAllpassA, { 1800, 187, 1228 } },
        { &plate->tankAllpassB, { 2656, 335, 1913 } },
        { &plate->tankDelayA2, { 3720, 1066, 2673 } },
        { &plate->tankDelayB2, { 3163, 121, 1996 } },
    };

    for (const auto& [line, delays] : listed)
        for (std::size_t k = 0; k < delays.size(); ++k)
            EXPECT_EQ (delays[k], delayOf (*line, static_cast<int> (k))) << delays[0] << " tap " << k;
}

TEST (PlateReverb, MatchesAPlainModelOfThePlate)
{
    // 768 kHz is where 16-bit masks and offsets would shorten the longest lines.
    for (double rate : { 29761.0, 48000.0, 768000.0 })
    {
        auto reverb = makeReverb (rate);
        ReferencePlate reference (rate);
        // 0.6 s is a little more than the shortest way round the whole tank, 0.1496 + 0.1250 +
        // 0.1417 + 0.1063 = 0.523 s, so sound that has passed through both halves is compared as
        // well.
        const int length = static_cast<int> (rate * 0.6);

        for (int i = 0; i < length; ++i)
        {
            const double input = i == 0 ? 1.0 : (i < 200 ? std::sin (0.1 * i) * 0.3 : 0.0);
            reverb->process (input);
            const auto [left, right] = reference.process (input);
            ASSERT_EQ (left, reverb->outputLeft()) << rate << " at " << i;
            ASSERT_EQ (right, reverb->outputRight()) << rate << " at " << i;
        }
    }
}

TEST (PlateReverb, ImpulseResponseIsFiniteAndDecays)
{
    for (double rate : { 44100.0, 48000.0, 192000.0, 768000.0 })
    {
        auto reverb = makeReverb (rate);
        // Eight windows of half a second. The default decay of 0.75 applies four times per trip
        // round the tank, about 0.32 in amplitude and 0.1 in energy, so halving from one window to
        // the next leaves a wide margin.
        const int window = static_cast<int> (rate * 0.5);
        std::vector<double> energies;

        for (int w = 0; w < 8; ++w)
        {
            double energy = 0.0;

            for (int i = 0; i < window; ++i)
            {
                reverb->process (w == 0 && i == 0 ? 1.0 : 0.0);
                const double left = reverb->outputLeft(), right = reverb->outputRight();
                ASSERT_TRUE (std::isfinite (left) && std::isfinite (right)) << rate;
                energy += left * left + right * right;
            }

            energies.push_back (energy);
        }

        EXPECT_GT (energies[0], 0.01) << rate;

        for (std::size_t w = 1; w < energies.size(); ++w)
            EXPECT_LT (energies[w], energies[w - 1] * 0.5) << rate << " window " << w;
    }
}

TEST (PlateReverb, TheWriteCounterWrapsSeamlessly)
{
    auto fresh = makeReverb (768000.0);
    auto wrapping = makeReverb (768000.0);
    // 256 steps below the 32-bit wrap. The line lengths are powers of two and so divide 2^32,
    // which lets the masked slots run on without a jump. The two reverbs use different slots, but
    // both start from silence.
    wrapping->writeIndex = 0xFFFFFF00u;

    // More samples than the longest line holds, 131072, so values written before the wrap are also
    // read after it.
    for (int i = 0; i < 200000; ++i)
    {
        const double input = i < 64 ? 1.0 - i / 64.0 : 0.0;
        fresh->process (input);
        wrapping->process (input);
        ASSERT_EQ (fresh->outputLeft(), wrapping->outputLeft()) << i;
        ASSERT_EQ (fresh->outputRight(), wrapping->outputRight()) << i;
    }
}

TEST (PlateReverb, ParametersAndHelpers)
{
    PlateReverb reverb;
    ASSERT_TRUE (reverb.init (48000.0));
    EXPECT_EQ (0.75, reverb.decay);
    EXPECT_EQ (0.5, reverb.decayDiffusion2);

    // The diffusion values fit decay + 0.15 held between 0.25 and 0.5: 0.2 gives 0.35, while 0.0
    // and 0.4 meet the two limits. The decay itself is stored unlimited, as 2.0 shows.
    for (const auto& [decay, diffusion] : { std::pair { 0.0, 0.25 }, { 0.2, 0.35 }, { 0.4, 0.5 }, { 2.0, 0.5 } })
    {
        reverb.setDecay (decay);
        EXPECT_EQ (decay, reverb.decay);
        EXPECT_NEAR (diffusion, reverb.decayDiffusion2, 1e-15) << decay;
    }

    reverb.free();
    reverb.process (1.0);
    EXPECT_EQ (0.0, reverb.outputLeft()) << "a reverb without lines stays silent";
    reverb.free();

    // Padding has its own result, -2, apart from the -1 for characters outside the alphabet. Where
    // char is signed, 0xC3 arrives as -61, so the lookup must cope with negative values.
    const std::pair<char, int> characters[] = { { 'A', 0 },
                                                { 'Z', 25 },
                                                { 'a', 26 },
                                                { 'z', 51 },
                                                { '0', 52 },
                                                { '9', 61 },
                                                { '+', 62 },
                                                { '/', 63 },
                                                { '=', -2 },
                                                { '*', -1 },
                                                { '{', -1 },
                                                { '\0', -1 },
                                                { static_cast<char> (0xC3), -1 } };

    for (const auto& [c, value] : characters)
        EXPECT_EQ (value, base64DecodeChar (c)) << static_cast<int> (c);

    double state = 1.0;
    // 1 + 0.25 x (3 - 1) = 1.5; these numbers are exact in binary, so equality can be asked for.
    EXPECT_EQ (1.5, onePoleStep (&state, 0.25, 3.0));
    EXPECT_EQ (1.5, state);
    EXPECT_EQ (-1.0, clampDouble (-3.0, -1.0, 1.0));
    EXPECT_EQ (1.0, clampDouble (3.0, -1.0, 1.0));
    EXPECT_EQ (0.5, clampDouble (0.5, -1.0, 1.0));
}

TEST (PlateReverb, DelayLinesReadTheirDelayAndFailCleanly)
{
    ReverbDelayLine line;
    // init returns the mask, here 2^17 - 1, the first power of two that holds 114912 samples.
    EXPECT_EQ (131071u, line.init (114912));

    for (std::uint32_t n = 0; n < 114912 + 10; ++n)
    {
        // Writes n + 1 rather than n so that the first sample differs from silence; it comes back
        // as 1 at n = 114912.
        const double out = line.writeRead (n, static_cast<double> (n + 1));
        ASSERT_EQ (n >= 114912 ? static_cast<double> (n + 1 - 114912) : 0.0, out) << n;
    }

    line.setTap (1, 70000);
    // The last write was at 114921. A tap of 70000 read at 114922 finds slot 44922, which holds
    // 44923.
    EXPECT_EQ (static_cast<double> (114922 - 70000 + 1), line.readTap (1, 114922));

    // A delay of 0 makes a one-slot line with mask 0. The return value is 0 as it is for a failed
    // init, but the offset is 1 here and 0 after a failure.
    EXPECT_EQ (0u, line.init (0));
    EXPECT_EQ (1u, line.offsets[0]);
    line.free();
    line.free();
    EXPECT_EQ (nullptr, line.buffer);

    // A line whose buffer cannot be had is left empty.
    {
        failing_allocations::Scope failing;
        // The line was freed above, so the checks below see what the failed init itself leaves
        // behind.
        EXPECT_EQ (0u, line.init (100));
    }

    EXPECT_EQ (nullptr, line.buffer);
    EXPECT_EQ (0u, line.mask);
    EXPECT_EQ (0u, line.offsets[0]);
}

TEST (PlateReverb, CreateFailsWhenAnyLineCannotBeAllocated)
{
    // Let the first k line buffers succeed, then refuse one: every position of the failure.
    for (int k = 0; k < 12; ++k)
    {
        {
            failing_allocations::Scope failing (k);
            EXPECT_EQ (nullptr, PlateReverb::create (48000.0)) << k;
        }

        PlateReverb plain;

        {
            // The inner block ends the refusal before the checks that follow, so they run with
            // normal allocation.
            failing_allocations::Scope failing (k);
            EXPECT_FALSE (plain.init (48000.0)) << k;
        }

        // A failed init has to give back the buffers it already got, up to eleven of them at k =
        // 11. What remains must act like a freed reverb: process runs and the output is 0.
        EXPECT_EQ (nullptr, plain.tankDelayB2.buffer);
        EXPECT_EQ (nullptr, plain.inputAllpass1.buffer);
        plain.process (1.0);
        EXPECT_EQ (0.0, plain.outputRight());
    }

    auto reverb = makeReverb (48000.0);
    EXPECT_NE (nullptr, reverb);
}
