/*
 * Compares the oversampler and its half-band stage with JUCE's oversampling, sample for sample.
 * Both sides get the same input; the upsampled block is compared first, then the result of going
 * back down. The filters carry history from block to block, so every call up is followed by the
 * call down for the same block on both sides. A second group of tests fills an oversampler with
 * noise, makes it forget that, and compares it with a newly prepared one, while also checking that
 * nothing is allocated on the way.
 */
#include <gtest/gtest.h>

#include <juce_dsp/juce_dsp.h>
#include <functional>
#include <vector>

#include "dsp/QRVHalfBandStage.h"
#include "processor/processing/QRVOversampler.h"
#include "tests/support/AllocationCounter.h"

// Our half-band stages promise JUCE's equiripple oversampling results. Every output adds its
// terms in the same order as JUCE's stage does, so the bound is zero: the results must be
// bit-identical, not merely close.

namespace
{
    constexpr int maximumBlockSize = 512;

    using Reference = juce::dsp::Oversampling<float>;

    /** JUCE's oversampling with the given stage designs (none: its pass-through stage). */
    std::unique_ptr<Reference> makeReference (const std::vector<QRVOversampler::StageFilter>& designs)
    {
        // The argument is the channel count. The object starts without stages, and they must be
        // added before initProcessing, which prepares the stages it finds.
        auto reference = std::make_unique<Reference> (2);

        if (designs.empty())
            reference->addDummyOversamplingStage();

        for (const auto& d : designs)
            reference->addOversamplingStage (Reference::filterHalfBandFIREquiripple,
                                             d.upTransitionWidth,
                                             d.upStopbandDb,
                                             d.downTransitionWidth,
                                             d.downStopbandDb);

        // With integer latency JUCE would add a fractional delay on the way down, which would
        // change both the output and the latency compared here.
        reference->setUsingIntegerLatency (false);
        reference->initProcessing ((size_t) maximumBlockSize);
        return reference;
    }

    // Asks the oversampler for its own designs, so the reference follows when a design changes.
    // Zero stages give an empty list, which makeReference turns into the pass-through stage.
    std::vector<QRVOversampler::StageFilter> productDesigns (int numStages)
    {
        std::vector<QRVOversampler::StageFilter> designs;

        for (int stage = 0; stage < numStages; ++stage)
            designs.push_back (QRVOversampler::getStageFilter (stage));

        return designs;
    }

    /** Noise in both channels; with an impulse in front when asked. */
    void fill (juce::Random& random, float* const* channels, int numSamples, bool impulseFirst)
    {
        // The impulse is 1.0 on channel 0 and 1.0 - 1.5 = -0.5 on channel 1, so swapped channels
        // show up. Noise lies from -1 up to, but not including, 1.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                channels[c][i] =
                    impulseFirst ? (i == 0 ? 1.0f - 1.5f * (float) c : 0.0f) : 2.0f * random.nextFloat() - 1.0f;
    }

    /** The first (channel, sample) where two blocks differ in any bit, as text; empty if none. */
    std::string firstDifference (const float* const* actual, const float* const* expected, int numSamples)
    {
        // Channel 0 is searched to its end before channel 1. A NaN on either side counts as a
        // difference, because NaN compares unequal even to itself.
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                if (actual[c][i] != expected[c][i])
                    return "channel " + std::to_string (c) + ", sample " + std::to_string (i) + ": "
                           + std::to_string (actual[c][i]) + " instead of " + std::to_string (expected[c][i]);

        return {};
    }

    struct MatchCase
    {
        const char* name;
        int stages;
        std::vector<int> blockSizes;
        /** Up, then straight back down (the impulse response of the pair); otherwise the
            oversampled blocks are overwritten with fresh noise before going down, as a graph that
            works in place would, so the down filters see signal the up filters never made. */
        bool roundTrip;
    };

    std::vector<int> repeated (int blockSize, int count) { return std::vector<int> ((size_t) count, blockSize); }

    // Long, odd and single-sample blocks follow each other, so the history left by a full block is
    // picked up by a very short one and the reverse.
    const std::vector<int> changingSizes { 7, 13, 1, 512, 3, 255, 511, 2, 64, 5, 333 };

    class HalfBandMatchesJuce : public ::testing::TestWithParam<MatchCase>
    {};
}

TEST_P (HalfBandMatchesJuce, UpAndDownGiveJucesBitsBlockAfterBlock)
{
    const auto& c = GetParam();
    QRVOversampler ours (nullptr);
    ours.prepare (48000.0, maximumBlockSize, c.stages);
    const auto reference = makeReference (productDesigns (c.stages));

    EXPECT_EQ (ours.getLatencyInHostSamples(), (double) reference->getLatencyInSamples());
    // The factor must agree before a block is processed: m below is computed from ours and used to
    // read both upsampled blocks.
    ASSERT_EQ (ours.factor, (int) reference->getOversamplingFactor());

    // The seed depends on the case alone, so a failure repeats. x2SingleSamples, with 1 stage and
    // 200 blocks, uses 1200.
    juce::Random random (c.stages * 1000 + (int) c.blockSizes.size());
    juce::AudioBuffer<float> input (2, maximumBlockSize), ourIo (2, maximumBlockSize), theirIo (2, maximumBlockSize);
    // Two stages give the largest factor, 4, so 512 host samples become 2048.
    juce::AudioBuffer<float> graphNoise (2, maximumBlockSize * 4);
    bool first = true;

    for (size_t b = 0; b < c.blockSizes.size(); ++b)
    {
        SCOPED_TRACE ("block " + std::to_string (b) + " of " + std::to_string (c.blockSizes[b]) + " samples");
        const auto n = c.blockSizes[b];
        const auto m = n * ours.factor;
        // A round trip has the impulse in its first block; the later blocks are noise, on top of
        // whatever tail is still in the filters.
        fill (random, input.getArrayOfWritePointers(), n, c.roundTrip && first);
        first = false;

        // processSamplesDown overwrites this buffer with its result, so ours works on a copy and
        // the untouched input feeds the reference.
        for (int ch = 0; ch < 2; ++ch)
            ourIo.copyFrom (ch, 0, input, ch, 0, n);

        // Must stay a reference: processSamplesDown is given no oversampled block and reads what
        // stands in this buffer, so noise written into a copy would not reach the down filters.
        auto& ourUp = ours.processSamplesUp (ourIo.getArrayOfWritePointers(), n);
        auto theirUp =
            reference->processSamplesUp (juce::dsp::AudioBlock<const float> (input).getSubBlock (0, (size_t) n));

        ASSERT_EQ (ourUp.getNumSamples(), m);
        ASSERT_EQ ((int) theirUp.getNumSamples(), m);
        const float* theirUpChannels[] { theirUp.getChannelPointer (0), theirUp.getChannelPointer (1) };
        // Stop at the first mismatch: from there on the two histories may differ, and later blocks
        // would tell nothing new.
        ASSERT_EQ (firstDifference (ourUp.getArrayOfReadPointers(), theirUpChannels, m), "") << "up";

        if (! c.roundTrip)
        {
            // Both sides go down from the same noise, so this half of the test does not depend on
            // what the up filters produced.
            fill (random, graphNoise.getArrayOfWritePointers(), m, false);

            for (int ch = 0; ch < 2; ++ch)
            {
                ourUp.copyFrom (ch, 0, graphNoise, ch, 0, m);
                juce::FloatVectorOperations::copy (theirUp.getChannelPointer ((size_t) ch),
                                                   graphNoise.getReadPointer (ch),
                                                   m);
            }
        }

        ours.processSamplesDown (ourIo.getArrayOfWritePointers(), 2, n);
        juce::dsp::AudioBlock<float> theirOut (theirIo.getArrayOfWritePointers(), 2, (size_t) n);
        reference->processSamplesDown (theirOut);

        ASSERT_EQ (firstDifference (ourIo.getArrayOfReadPointers(), theirIo.getArrayOfReadPointers(), n), "") << "down";
    }
}

// An odd host block is odd for the first stage only: with two stages, 37 samples enter the second
// one as 74 and leave it as 148. The last argument supplies the test name suffix, which GoogleTest
// requires to be unique.
INSTANTIATE_TEST_SUITE_P (Oversampler,
                          HalfBandMatchesJuce,
                          ::testing::Values (MatchCase { "passThrough", 0, changingSizes, false },
                                             MatchCase { "x2FullBlocks", 1, repeated (maximumBlockSize, 4), false },
                                             MatchCase { "x2SingleSamples", 1, repeated (1, 200), false },
                                             MatchCase { "x2OddSamples", 1, repeated (37, 12), false },
                                             MatchCase { "x2ChangingSizes", 1, changingSizes, false },
                                             MatchCase { "x2ImpulseResponse", 1, repeated (48, 4), true },
                                             MatchCase { "x4FullBlocks", 2, repeated (maximumBlockSize, 4), false },
                                             MatchCase { "x4SingleSamples", 2, repeated (1, 200), false },
                                             MatchCase { "x4OddSamples", 2, repeated (37, 12), false },
                                             MatchCase { "x4ChangingSizes", 2, changingSizes, false },
                                             MatchCase { "x4ImpulseResponse", 2, repeated (48, 4), true }),
                          [] (const auto& testCase) { return std::string (testCase.param.name); });

TEST (HalfBandStage, ShortDesignsMatchJucesStageToo)
{
    // Filters with fewer side taps than a vector holds, and a short odd-sample history.
    const QRVOversampler::StageFilter design { 0.25f, -30.0f, 0.2f, -40.0f };
    QRVHalfBandStage ours (2,
                           design.upTransitionWidth,
                           design.upStopbandDb,
                           design.downTransitionWidth,
                           design.downStopbandDb);
    ours.prepare (maximumBlockSize);
    const auto reference = makeReference ({ design });

    // If the design grew to order 8 or more, the test could still pass without covering the short
    // filters it is meant for.
    ASSERT_LT (ours.getUpOrder(), 8);
    // The stage counts its latency at the doubled rate, so half of it is the figure in host
    // samples.
    EXPECT_EQ (ours.getLatencyInSamples() / 2.0f, reference->getLatencyInSamples());

    juce::Random random (7);
    juce::AudioBuffer<float> input (2, maximumBlockSize), ourOut (2, maximumBlockSize), theirOut (2, maximumBlockSize);

    for (const auto n : changingSizes)
    {
        fill (random, input.getArrayOfWritePointers(), n, false);
        ours.processUp (input.getArrayOfReadPointers(), 2, n);
        const auto theirUp =
            reference->processSamplesUp (juce::dsp::AudioBlock<const float> (input).getSubBlock (0, (size_t) n));
        const float* theirUpChannels[] { theirUp.getChannelPointer (0), theirUp.getChannelPointer (1) };
        // processUp leaves 2 * n samples per channel in the stage's block and processDown filters
        // from there, so the calls must keep this order.
        ASSERT_EQ (firstDifference (ours.getBlock(), theirUpChannels, 2 * n), "") << n;

        ours.processDown (ourOut.getArrayOfWritePointers(), 2, n);
        juce::dsp::AudioBlock<float> theirBlock (theirOut.getArrayOfWritePointers(), 2, (size_t) n);
        reference->processSamplesDown (theirBlock);
        ASSERT_EQ (firstDifference (ourOut.getArrayOfReadPointers(), theirOut.getArrayOfReadPointers(), n), "") << n;
    }
}

namespace
{
    struct ForgetCase
    {
        const char* name;
        int stages;
        /** What should leave the oversampler as if it had only ever seen silence. */
        std::function<void (QRVOversampler&)> forget;
    };

    class OversamplerForgets : public ::testing::TestWithParam<ForgetCase>
    {};
}

TEST_P (OversamplerForgets, LikeAFreshOneAndNeitherBlocksNorForgettingAllocate)
{
    const auto& c = GetParam();
    QRVOversampler used (nullptr), fresh (nullptr);
    // Once at 4x first, so every stage a later preparation needs has been built.
    used.prepare (44100.0, maximumBlockSize, 2);
    used.prepare (44100.0, maximumBlockSize, c.stages);
    fresh.prepare (44100.0, maximumBlockSize, c.stages);

    juce::Random random (c.stages);
    juce::AudioBuffer<float> usedIo (2, maximumBlockSize), freshIo (2, maximumBlockSize);

    {
        const AllocationCounter::ScopedCount allocations;

        for (int b = 0; b < 3; ++b)
        {
            // Full blocks of noise load the filter histories, so a remainder that survives the
            // forgetting shows in the comparison below.
            fill (random, usedIo.getArrayOfWritePointers(), maximumBlockSize, false);
            used.processSamplesUp (usedIo.getArrayOfWritePointers(), maximumBlockSize);
            used.processSamplesDown (usedIo.getArrayOfWritePointers(), 2, maximumBlockSize);
        }

        c.forget (used);
        EXPECT_EQ (allocations.getCount(), 0u);
    }

    // Each case has to end at the stage count it began with; x2ViaX4 goes to 4x and returns to 2x.
    ASSERT_EQ (used.factor, fresh.factor);
    ASSERT_EQ (used.getLatencyInHostSamples(), fresh.getLatencyInHostSamples());

    // 100 samples also fit the case that prepares again for blocks of 256.
    fill (random, usedIo.getArrayOfWritePointers(), 100, true);
    freshIo.makeCopyOf (usedIo);

    for (auto* o : { &used, &fresh })
    {
        auto& io = o == &used ? usedIo : freshIo;
        o->processSamplesUp (io.getArrayOfWritePointers(), 100);
        o->processSamplesDown (io.getArrayOfWritePointers(), 2, 100);
    }

    EXPECT_EQ (firstDifference (usedIo.getArrayOfReadPointers(), freshIo.getArrayOfReadPointers(), 100), "");
    // Two silent outputs would match as well, so make sure that the impulse came through.
    EXPECT_NE (usedIo.getMagnitude (0, 100), 0.0f);
}

// Covers reset as well as prepare, with the same or a passing other stage count. x4PreparedAgain
// moves to 256 samples while the fresh one stays at 512, so the output must not depend on the
// prepared block size.
INSTANTIATE_TEST_SUITE_P (
    Oversampler,
    OversamplerForgets,
    ::testing::Values (ForgetCase { "x2Reset", 1, [] (QRVOversampler& o) { o.reset(); } },
                       ForgetCase { "x4Reset", 2, [] (QRVOversampler& o) { o.reset(); } },
                       ForgetCase { "x4PreparedAgain", 2, [] (QRVOversampler& o) { o.prepare (44100.0, 256, 2); } },
                       ForgetCase { "x4ViaPassThrough",
                                    2,
                                    [] (QRVOversampler& o) {
                                        // The noise held by the 4x stages must not come back once
                                        // they are in use again.
                                        o.prepare (44100.0, maximumBlockSize, 0);
                                        o.prepare (44100.0, maximumBlockSize, 2);
                                    } },
                       ForgetCase { "x2ViaX4",
                                    1,
                                    [] (QRVOversampler& o) {
                                        o.prepare (44100.0, maximumBlockSize, 2);
                                        o.prepare (44100.0, maximumBlockSize, 1);
                                    } }),
    [] (const auto& testCase) { return std::string (testCase.param.name); });
