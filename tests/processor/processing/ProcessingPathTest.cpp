/*
 * Renders audio through a plug-in processor block by block, as a host would, and checks what comes
 * out together with the processor's state: suspension, latency, tempo and how its graph nodes were
 * called. The output tests often feed identical seeded noise to two processors, one with the
 * behaviour under test and one without, so the expected result is a gain curve or equality instead
 * of stored samples. Tests of single mechanisms use a rig whose graph holds a counting spy node;
 * tests of the product's output create the real chain and wrap it in a harness. Blocks are
 * rendered in place, so the input is copied before it is handed over. Settings made before
 * preparing are part of that preparation, while later ones wait for a following block, which is
 * why many tests read a counter first and compare differences.
 */
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>
#include <thread>
#include <vector>

#include "tests/support/ProcessorRig.h"
#include "tests/support/AudioBufferChecks.h"
#include "tests/support/LogFileLines.h"
#include "tests/support/TestEnvironment.h"
#include "foundation/settings/QRVGlobalProperties.h"
#include "parameters/QRVValueText.h"

namespace
{
    using Rig = ProcessorRig;

    // Scales nextFloat's range of 0 to 1 to -level up to level, so the default stays within 0.5.
    // The channels draw one after the other and therefore differ. Each call moves the caller's
    // generator on by 2 x numSamples: a repeat run needs the same seed and the same sequence of
    // lengths.
    juce::AudioBuffer<float> noise (juce::Random& random, int numSamples, float level = 0.5f)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < numSamples; ++i)
                buffer.setSample (c, i, level * (2.0f * random.nextFloat() - 1.0f));

        return buffer;
    }

    // Joins rendered blocks into one stretch per channel, so that index k in firstMismatch counts
    // samples from the first block appended and not from the start of a block. The buffer must
    // have two channels.
    void append (std::vector<float>& left, std::vector<float>& right, const juce::AudioBuffer<float>& buffer)
    {
        left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + buffer.getNumSamples());
        right.insert (right.end(), buffer.getReadPointer (1), buffer.getReadPointer (1) + buffer.getNumSamples());
    }

    /** The first sample k where actual is not reference x gain(k), or -1. */
    int firstMismatch (const std::vector<float>& actual,
                       const std::vector<float>& reference,
                       const std::function<double (int)>& gain)
    {
        // The reference must be at least as long as actual, whose size sets the loop. The limit is
        // an absolute error: with noise up to 0.5 a gain off by 0.00001 already exceeds it on the
        // louder samples. Returning the index shows in a failed test where the curve parts.
        for (size_t k = 0; k < actual.size(); ++k)
            if (std::abs ((double) actual[k] - (double) reference[k] * gain ((int) k)) > 1.0e-6)
                return (int) k;

        return -1;
    }

    // The magnitude is the largest absolute sample over both channels, compared with exactly zero,
    // so even a very faint remainder counts as sound.
    bool isSilent (const juce::AudioBuffer<float>& buffer)
    {
        return buffer.getMagnitude (0, buffer.getNumSamples()) == 0.0f;
    }
}

//==============================================================================
// Fades
//==============================================================================

namespace
{
    // A fade lasts 40 ms, so its length in samples follows the rate: 44100 x 0.04 = 1764 and 48000
    // x 0.04 = 1920.
    struct FadeCase
    {
        double sampleRate;
        int length;
    };

    class ProcessorFade : public ::testing::TestWithParam<FadeCase>
    {};
}

// The fade is requested before any audio has run, so it starts at the first sample of the first
// block and k = 0 is its beginning. The same is done for the fade-in by emptying the collected
// samples at the moment of resuming.
TEST_P (ProcessorFade, FadesOutOverItsLengthSuspendsAndFadesBackIn)
{
    const auto [sampleRate, length] = GetParam();
    constexpr int blockSize = 512;

    // The reference renders the same input without a fade, so the gain is the ratio of the two.
    Rig faded, reference;
    faded.harness.prepare (sampleRate, blockSize);
    reference.harness.prepare (sampleRate, blockSize);
    juce::Random random (7);

    // Before the first block there is nothing to wait for: this returns at once.
    faded.processor->fadeOutAndSuspend();

    std::vector<float> fadedL, fadedR, referenceL, referenceR;
    int calls = 0;

    // The number of blocks is not fixed in advance: process returning false marks the first block
    // that met a suspended processor, and that ends the loop.
    for (;;)
    {
        // Both processors overwrite their buffer, so each gets its own copy of the same noise.
        auto input = noise (random, blockSize);
        auto a = input, b = input;

        // The refused block is not given to the reference either, so both processors have rendered
        // the same input when the fade-in starts. The noise in the buffer must have been replaced
        // by silence.
        if (! faded.harness.process (a))
        {
            EXPECT_TRUE (isSilent (a));
            break;
        }

        // Ends the test if the fade never suspends the processor; without a limit the loop would
        // run forever. The refused block has left the loop before this point and is not counted.
        ASSERT_LT (++calls, 100);
        reference.harness.process (b);
        append (fadedL, fadedR, a);
        append (referenceL, referenceR, b);
    }

    // The block in which the fade ends is the last one processed.
    EXPECT_EQ (calls, (length + blockSize - 1) / blockSize);
    // The block count above is the fade length rounded up to whole blocks: (1764 + 511) / 512 = 4,
    // and 1920 also gives 4. Suspension must have come from the processor itself, as no one else
    // asked for it.
    EXPECT_TRUE (faded.isSuspended());

    // For 1764 samples the gain is 1.0 at k = 0, 0.5 at k = 882 and 0.0 from k = 1764 to the end
    // of the fourth block at 2047. The capture is written length = length because a structured
    // binding cannot be captured by its bare name before C++20.
    const auto fadeOut = [length = length] (int k) { return k < length ? 1.0 - (double) k / length : 0.0; };
    EXPECT_EQ (firstMismatch (fadedL, referenceL, fadeOut), -1);
    EXPECT_EQ (firstMismatch (fadedR, referenceR, fadeOut), -1);

    // Resuming has to lift the suspension at once, before a block arrives, since a suspended
    // processor would refuse that block.
    faded.processor->fadeInAndResume();
    EXPECT_FALSE (faded.isSuspended());
    // Restarts the sample count, so that k = 0 is the first sample of the fade-in.
    fadedL.clear();
    fadedR.clear();
    referenceL.clear();
    referenceR.clear();

    // Renders at least twice the fade length, to see the full gain held after the ramp: 2 x 1764 /
    // 512 + 1 = 7 blocks or 3584 samples, and 8 blocks or 4096 samples for 1920.
    for (int b = 0; b < 2 * length / blockSize + 1; ++b)
    {
        auto input = noise (random, blockSize);
        auto a = input, c = input;
        ASSERT_TRUE (faded.harness.process (a));
        reference.harness.process (c);
        append (fadedL, fadedR, a);
        append (referenceL, referenceR, c);
    }

    // Mirrors the fade-out: 0.0 at k = 0, 0.5 at k = 882 of 1764, and 1.0 from k = 1764 on.
    const auto fadeIn = [length = length] (int k) { return k < length ? (double) k / length : 1.0; };
    EXPECT_EQ (firstMismatch (fadedL, referenceL, fadeIn), -1);
    EXPECT_EQ (firstMismatch (fadedR, referenceR, fadeIn), -1);
}

INSTANTIATE_TEST_SUITE_P (Rates,
                          ProcessorFade,
                          ::testing::Values (FadeCase { 44100.0, 1764 }, FadeCase { 48000.0, 1920 }),
                          [] (const auto& testInfo) {
                              // The cast drops the decimals: std::to_string of the double would
                              // give 44100.000000, and a dot is not allowed in a test name.
                              return "At" + std::to_string ((int) testInfo.param.sampleRate);
                          });

// Two opposite requests arrive with no block between them, so neither has had a sample to act on.
// The outcome must equal that of a processor that was never asked to fade.
TEST (ProcessorFades, FadeOutThenFadeInBeforeAnyBlockLeavesTheOutputWhole)
{
    Rig faded, reference;
    faded.harness.prepare (44100.0, 2048);
    reference.harness.prepare (44100.0, 2048);

    faded.processor->fadeOutAndSuspend();
    faded.processor->fadeInAndResume();

    // One block of 2048 samples is longer than the 1764-sample fade at this rate, so a full
    // fade-in from silence would lie inside it and be noticed.
    juce::Random random (3);
    auto input = noise (random, 2048);
    auto a = input, b = input;
    ASSERT_TRUE (faded.harness.process (a));
    reference.harness.process (b);

    // The fade-in turns the fade-out round before it took a sample off the full gain: nothing
    // jumps down to silence and back.
    std::vector<float> fadedL, fadedR, referenceL, referenceR;
    append (fadedL, fadedR, a);
    append (referenceL, referenceR, b);
    const auto whole = [] (int) { return 1.0; };
    EXPECT_EQ (firstMismatch (fadedL, referenceL, whole), -1);
    EXPECT_EQ (firstMismatch (fadedR, referenceR, whole), -1);
    EXPECT_FALSE (faded.isSuspended());
}

// Checks that a repeated request does not wait for a block that cannot come. The first request is
// made on a second thread, because the message thread is the one that waits for the fade to be
// rendered.
TEST (ProcessorFades, FadeOutOfAnAlreadySilentOutputReturnsWithoutWaiting)
{
    Rig rig;
    rig.harness.prepare (44100.0, 2048);
    juce::AudioBuffer<float> block (2, 2048);
    block.clear();
    ASSERT_TRUE (rig.harness.process (block)); // audio has run: the message thread would wait

    // The first fade-out, asked for elsewhere while no block comes, returns with the output
    // suspended.
    std::thread ([&] { rig.processor->fadeOutAndSuspend(); }).join();
    // The join above makes sure the request has finished. The timed calls below mean something
    // only from this state on.
    ASSERT_TRUE (rig.isSuspended());

    // No block will come while suspended: each further call on the message thread has nothing
    // to wait for. (A wait would last about a block period, 46 ms here; 20 ms is far more than a
    // lock takes.)
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    for (int call = 0; call < 3; ++call)
    {
        // Taken directly before the call, so that the measured span holds little besides the call.
        const auto calledAt = juce::Time::getMillisecondCounter();
        rig.processor->fadeOutAndSuspend();
        // Subtracting unsigned values gives the right span even if the 32-bit millisecond counter
        // wraps round between the two readings.
        EXPECT_LT (juce::Time::getMillisecondCounter() - calledAt, (juce::uint32) 20)
            << call;
    }

    EXPECT_TRUE (rig.isSuspended());
}

namespace
{
    /** Where a fade-in request meets a fade-out: in which of its blocks, and whether from inside
        the graph while that block renders or between it and the next. */
    struct ResumeCase
    {
        // Counted from 0, so 7 is the block in which the 1920-sample fade-out ends: 7 x 256 = 1792
        // and 8 x 256 = 2048.
        int block;
        bool whileRendering;
    };

    class ProcessorFadeInDuringFadeOut : public ::testing::TestWithParam<ResumeCase>
    {};

    // 1920 samples at 48 kHz: the fade-out and the fade-in each run into their eighth block of 256.
    constexpr int resumeBlockSize = 256, fadeBlocks = 8;

    // Gives 8 x 2 = 16 cases. The last block matters most, because there the request competes with
    // the processor suspending itself.
    std::vector<ResumeCase> everyBlockOfTheFadeOut()
    {
        std::vector<ResumeCase> cases;

        for (int block = 0; block < fadeBlocks; ++block)
            for (const auto whileRendering : { true, false })
                cases.push_back ({ block, whileRendering });

        return cases;
    }
}

// Follows one fade-out and places the resume request at a chosen moment in it. The samples in
// between are not judged; what counts is that the processor is running and exact again by a fixed
// block.
TEST_P (ProcessorFadeInDuringFadeOut, OutputComesBackWithinOneFadeLength)
{
    const auto [requestBlock, whileRendering] = GetParam();

    // The reference renders the same input without fades: once the fade-in is over, the output
    // must be the reference's again.
    Rig rig, reference;
    rig.harness.prepare (48000.0, resumeBlockSize);
    reference.harness.prepare (48000.0, resumeBlockSize);

    // Before the first block there is nothing to wait for: this returns at once.
    rig.processor->fadeOutAndSuspend();

    // Declared outside the loop because the spy's callback reads it by reference: the callback
    // runs inside process and must know which block is being rendered.
    int block = 0;
    rig.spy.duringBlock = [&] {
        if (whileRendering && block == requestBlock)
            rig.processor->fadeInAndResume();
    };

    // The fade-in starts with the block after the request and ends within the fade length.
    const auto backFrom = requestBlock + 1 + fadeBlocks;
    juce::Random random (11);

    // For a request in block 7, backFrom is 7 + 1 + 8 = 16 and the loop ends after block 35. The
    // 20 blocks compared beyond backFrom would also reveal a suspension or a fade that sets in
    // late.
    for (; block < backFrom + 20; ++block)
    {
        auto input = noise (random, resumeBlockSize);
        auto faded = input, plain = input;
        rig.harness.process (faded);
        reference.harness.process (plain);

        // Runs after the block has been rendered and before the next one, which is the other
        // moment at which a request can arrive. The suspension is read first, as the request would
        // lift it.
        if (! whileRendering && block == requestBlock)
        {
            // Only the fade-out's last block suspends the output.
            EXPECT_EQ (rig.isSuspended(), block == fadeBlocks - 1);
            rig.processor->fadeInAndResume();
        }

        if (block >= backFrom)
        {
            // Asserted before the samples, so that a processor left suspended is reported as such
            // and not as a sample mismatch.
            ASSERT_FALSE (rig.isSuspended()) << "block " << block;

            // Compares bits and not a tolerance: once the fade is over the gain must be exactly
            // one, and a last ramp step just below it would fail here.
            for (int channel = 0; channel < 2; ++channel)
                ASSERT_EQ (std::memcmp (faded.getReadPointer (channel),
                                        plain.getReadPointer (channel),
                                        sizeof (float) * (size_t) resumeBlockSize),
                           0)
                    << "block " << block << ", channel " << channel << ", peak "
                    << faded.getMagnitude (channel, 0, resumeBlockSize);
        }
    }
}

INSTANTIATE_TEST_SUITE_P (EveryBlock,
                          ProcessorFadeInDuringFadeOut,
                          ::testing::ValuesIn (everyBlockOfTheFadeOut()),
                          [] (const auto& testInfo) {
                              // Builds names such as DuringBlock0 and AfterBlock7. One operand has
                              // to be a std::string, since two character pointers cannot be added.
                              return (testInfo.param.whileRendering ? "During" : "After") + std::string ("Block")
                                     + std::to_string (testInfo.param.block);
                          });

//==============================================================================
// Play head: jumps, transport, tempo
//==============================================================================

namespace
{
    // What the play head tells the processor for one host block, and whether that block must count
    // as a jump.
    struct PlayStep
    {
        bool playing;
        // An empty value stands for a host that reports a position without a sample time.
        std::optional<juce::int64> time;
        bool expectJump;
        // Set to false, the play head hands over no position at all, which differs from a position
        // lacking its time. The default lets the other rows leave it out.
        bool givesPosition = true;
    };

    struct JumpCase
    {
        // Becomes part of the test's name, so it may hold only letters and digits and must differ
        // from row to row.
        const char* name;
        std::vector<PlayStep> steps;
    };

    class ProcessorPlayHeadJumps : public ::testing::TestWithParam<JumpCase>
    {};

    constexpr auto noTime = std::optional<juce::int64>();
}

// Renders one block per step on the same processor, so the result of a step depends on the times
// noted in the steps before it.
TEST_P (ProcessorPlayHeadJumps, ResetsTheGraphOnceInTheBlockThatJumped)
{
    constexpr int blockSize = 512;
    Rig rig;
    rig.harness.prepare (48000.0, blockSize);
    rig.harness.attachPlayHead();
    juce::AudioBuffer<float> block (2, blockSize);

    int stepIndex = 0;

    for (const auto& step : GetParam().steps)
    {
        // A reference into the harness's play head: what is set here is what the next process call
        // finds.
        auto& position = rig.harness.playHead.position;
        position.setIsPlaying (step.playing);
        // The explicit type gives both branches of the conditional a common type, as std::optional
        // and juce::Optional do not convert into each other.
        position.setTimeInSamples (step.time.has_value() ? juce::Optional<juce::int64> (*step.time) : juce::nullopt);
        rig.harness.playHead.givesPosition = step.givesPosition;

        // Read afresh for each step, so that resets from preparing or from earlier jumps are left
        // out.
        const auto resetsBefore = rig.spy.resetCount.load();
        block.clear();
        ASSERT_TRUE (rig.harness.process (block));

        EXPECT_EQ (rig.processor->hasPlayheadJumped(), step.expectJump) << "step " << stepIndex;
        // Exactly one reset is expected even though a 512-sample block does not fit the graph's
        // block of 278 samples at this rate and is rendered in pieces; a reset per piece would
        // count more.
        EXPECT_EQ (rig.spy.resetCount.load() - resetsBefore, step.expectJump ? 1 : 0) << "step " << stepIndex;
        ++stepIndex;
    }
}

// With blocks of 512 samples an advance of 0 to 1024 is accepted, one block either side of the
// expected 512: from 512 to 1536 is no jump, to 1537 is one; 1024 repeated is none, 1023 after it
// is one. The comparison starts at 0, so a first block at 5000 jumps. A jump sets the new
// reference, as 2049 after 1537 shows, while stopped blocks and missing positions leave it alone:
// 512, stopped at 999999, then 1024 is steady.
const JumpCase jumpCases[] {
    { "SteadyPlayback", { { true, 0, false }, { true, 512, false }, { true, 1024, false }, { true, 1536, false } } },
    { "ForwardByOneBlock", { { true, 0, false }, { true, 512, false }, { true, 1536, false }, { true, 2048, false } } },
    { "ForwardByMoreThanOneBlock",
      { { true, 0, false }, { true, 512, false }, { true, 1537, true }, { true, 2049, false } } },
    { "BackByOneBlock", { { true, 0, false }, { true, 512, false }, { true, 1024, false }, { true, 1024, false } } },
    { "BackByMoreThanOneBlock",
      { { true, 0, false },
        { true, 512, false },
        { true, 1024, false },
        { true, 1023, true },
        { true, 1535, false } } },
    { "StartingFarIntoTheSong", { { true, 100000, true }, { true, 100512, false } } },
    { "NegativeTimeIsOnlyNoted", { { true, -50000, false }, { true, -49488, false }, { true, 10, true } } },
    { "StoppedTransportIsIgnored",
      { { true, 0, false }, { true, 512, false }, { false, 999999, false }, { true, 1024, false } } },
    { "ResumingElsewhere", { { true, 0, false }, { false, 0, false }, { true, 80000, true } } },
    { "MissingTimeCountsAsZero", { { true, 5000, true }, { true, noTime, true }, { true, noTime, false } } },
    { "MissingPositionIsIgnored", { { true, 0, false }, { true, 400000, false, false }, { true, 512, false } } },
};

INSTANTIATE_TEST_SUITE_P (Cases, ProcessorPlayHeadJumps, ::testing::ValuesIn (jumpCases), [] (const auto& testInfo) {
    return std::string (testInfo.param.name);
});

// Counts edges of the transport, not blocks: two blocks are rendered after each change and the spy
// must be told once. A second node that has been released shows that the notice goes to prepared
// nodes only.
TEST (ProcessorPlayHead, ForwardsTransportStartAndStopOnceToPreparedNodes)
{
    Rig rig;
    // Added before preparing, so that it is prepared along with the graph and the release below is
    // what sets it apart.
    auto& unprepared = SpyProcessorNode::addTo (rig.graph());
    rig.harness.prepare (44100.0, 256);
    rig.harness.attachPlayHead();
    // The node stays in the graph but is no longer prepared; a start or stop must pass it by.
    unprepared.releaseResources();

    juce::AudioBuffer<float> block (2, 256);
    // Clears the block each time, because the previous output is still in it.
    const auto render = [&] {
        block.clear();
        rig.harness.process (block);
    };

    // Stop is no change from the initial state, so nothing may be forwarded.
    rig.harness.playHead.stop();
    render();
    EXPECT_EQ (rig.spy.startCount.load() + rig.spy.stopCount.load(), 0) << "stopped is where a new graph starts";

    rig.harness.playHead.play (0);
    render();
    render();
    EXPECT_EQ (rig.spy.startCount.load(), 1);
    // The graph remembers the state it last passed on, which is what the next block is compared
    // with.
    EXPECT_EQ (rig.graph().lastTransportState, 1);

    rig.harness.playHead.stop();
    render();
    render();
    EXPECT_EQ (rig.spy.stopCount.load(), 1);
    // The stop must not be counted as a second start.
    EXPECT_EQ (rig.spy.startCount.load(), 1);

    EXPECT_EQ (unprepared.startCount.load() + unprepared.stopCount.load(), 0);
}

// Takes the sources of a tempo away step by step: first no play head yet, then one with a tempo,
// then one whose position has no tempo, then none again. The samples in the block play no part.
TEST (ProcessorPlayHead, KeepsTheLastTempoTheHostGave)
{
    Rig rig;
    rig.harness.prepare (44100.0, 64);
    juce::AudioBuffer<float> block (2, 64);

    // The tempo in force until a host has given one.
    EXPECT_FLOAT_EQ (rig.processor->getBpm(), 120.0f);

    rig.harness.attachPlayHead();
    rig.harness.playHead.position.setBpm (98.5);
    rig.harness.process (block);
    EXPECT_FLOAT_EQ (rig.processor->getBpm(), 98.5f);

    // The position is still delivered, only without a tempo; the last value must not fall back to
    // 120.
    rig.harness.playHead.position.setBpm (juce::nullopt);
    rig.harness.process (block);
    EXPECT_FLOAT_EQ (rig.processor->getBpm(), 98.5f);

    rig.processor->setPlayHead (nullptr);
    rig.harness.process (block);
    EXPECT_FLOAT_EQ (rig.processor->getBpm(), 98.5f);
}

//==============================================================================
// Input copy
//==============================================================================

TEST (ProcessorInput, MonoInputFeedsBothChannelsAndStereoStaysSeparate)
{
    // A stereo input renders in the host's own channels at factor 1 and through the copy
    // otherwise, a mono input always through the copy: the two agree bit for bit. Host blocks of
    // the prepared length, longer ones (rendered in pieces) and single samples.
    for (const int blockLength : { 256, 600, 1 })
    {
        // The setting is an exponent: 0 stages render at the host's rate, 1 stage at twice that
        // rate.
        for (int stages = 0; stages <= 1; ++stages)
        {
            Rig mono, dualMono, stereo;

            // Set before preparing, so that the factor is part of the preparation and no block has
            // to prepare again halfway through the comparison.
            for (auto* rig : { &mono, &dualMono, &stereo })
                rig->properties().setOversamplingFactor (stages);

            mono.harness.prepare (48000.0, 256, juce::AudioChannelSet::mono());
            dualMono.harness.prepare (48000.0, 256);
            stereo.harness.prepare (48000.0, 256);
            // Makes sure the mono layout was accepted. Otherwise the test would compare two stereo
            // processors and say nothing about the copy.
            ASSERT_EQ (mono.processor->getTotalNumInputChannels(), 1);

            juce::Random random (11);
            // Renders at least 2048 samples: 8 blocks of 256, 8 of 600 (2048 / 600 = 3 is raised
            // to 8) and 2048 single samples.
            const auto numBlocks = juce::jmax (8, 2048 / blockLength);

            for (int b = 0; b < numBlocks; ++b)
            {
                // Channel 1 of the mono processor's buffer is an output only: what it holds is not input.
                auto monoBlock = noise (random, blockLength);
                // Copied before anything is rendered, as the mono processor overwrites its own
                // buffer. The stereo rig thus gets two independent noise channels.
                auto stereoBlock = monoBlock;
                juce::AudioBuffer<float> dualMonoBlock (2, blockLength);
                // Both channels get channel 0 of the noise. The mono buffer keeps different noise
                // in channel 1, so a processor that read it as input would part from this one.
                dualMonoBlock.copyFrom (0, 0, monoBlock, 0, 0, blockLength);
                dualMonoBlock.copyFrom (1, 0, monoBlock, 0, 0, blockLength);

                mono.harness.process (monoBlock);
                dualMono.harness.process (dualMonoBlock);
                stereo.harness.process (stereoBlock);

                for (int c = 0; c < 2; ++c)
                    for (int i = 0; i < blockLength; ++i)
                        ASSERT_EQ (monoBlock.getSample (c, i), dualMonoBlock.getSample (c, i))
                            << stages << " stages, blocks of " << blockLength;

                // Single samples are left out: the difference of two random values can by chance
                // be smaller than the limit of 0.1, whereas among 256 or more a larger one is
                // practically certain.
                if (b > 0 && blockLength > 1)
                {
                    // Subtracts the left output from the right in place. If both channels had been
                    // fed from one input, nothing would remain.
                    stereoBlock.addFrom (1, 0, stereoBlock, 0, 0, blockLength, -1.0f);
                    EXPECT_GT (stereoBlock.getMagnitude (1, 0, blockLength), 0.1f) << "stereo channels stay apart";
                }
            }
        }
    }
}

//==============================================================================
// Changes between blocks, latency, graph block size
//==============================================================================

namespace
{
    struct GraphBlockCase
    {
        // Position in the table of block sizes. The rows with -1 and 7 lie outside it and expect
        // the same 256 as row 5.
        int index;
        double oversampledRate;
        // The upper limit for the result: row 5 at 192000 Hz would give 1114, but with blocks of
        // 256 it gives 256.
        int oversampledBlockSize;
        int expected;
    };

    class ProcessorGraphBlockSize : public ::testing::TestWithParam<GraphBlockCase>
    {};
}

// The table holds for 44100 Hz, is scaled up for higher rates and cut to a whole number: 256 x
// 96000 / 44100 = 557.3 gives 557. Lower rates are not scaled down, as 22050 Hz still gives 256.
// The function is static, so no processor is needed.
TEST_P (ProcessorGraphBlockSize, ScalesTheTableWithTheRateAndLimitsItToTheBlock)
{
    const auto c = GetParam();
    EXPECT_EQ (QRVProcessorBase::computeGraphBlockSize (c.index, c.oversampledRate, c.oversampledBlockSize),
               c.expected);
}

// clang-format off
const GraphBlockCase graphBlockCases[] {
    { 0, 44100.0, 512, 8 },
    { 3, 44100.0, 512, 64 },
    { 5, 44100.0, 512, 256 },
    { 7, 44100.0, 512, 256 },
    { -1, 44100.0, 512, 256 },
    { 5, 22050.0, 512, 256 },
    { 5, 96000.0, 1024, 557 },
    { 5, 192000.0, 2048, 1114 },
    { 5, 192000.0, 256, 256 },
    { 0, 48000.0, 64, 8 },
};
// clang-format on

INSTANTIATE_TEST_SUITE_P (Table, ProcessorGraphBlockSize, ::testing::ValuesIn (graphBlockCases));

// Follows the change from request to effect. No block has been rendered yet, so there is no sound
// to fade out and the very next block may prepare again; the tests below that render first see the
// same kind of change wait.
TEST (ProcessorChanges, OversamplingChangeRePreparesOnceAtTheNextBlock)
{
    Rig rig;
    rig.harness.prepare (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);

    EXPECT_EQ (rig.spy.preparedRate.load(), 48000.0);
    EXPECT_EQ (rig.spy.preparedBlockSize.load(), 278); // 256 x 48000 / 44100
    EXPECT_EQ (rig.processor->getLatencySamples(), 0);
    // Preparing has already counted up, so the checks below look at the difference.
    const auto preparesBefore = rig.spy.prepareCount.load();

    rig.properties().setOversamplingFactor (2);
    EXPECT_EQ (rig.spy.prepareCount.load(), preparesBefore) << "nothing happens before the next block";

    rig.harness.process (block);
    EXPECT_EQ (rig.spy.prepareCount.load(), preparesBefore + 1);
    // Two stages are a factor of four: 48000 x 4 = 192000. The graph's block follows as 256 x
    // 192000 / 44100 = 1114.6, cut to 1114, and fits the 512 x 4 = 2048 samples available.
    EXPECT_EQ (rig.spy.preparedRate.load(), 192000.0);
    EXPECT_EQ (rig.spy.preparedBlockSize.load(), 1114);
    // The latency the host is told about has to change together with the factor.
    EXPECT_EQ (rig.processor->getLatencySamples(), 38);
    // The block that takes up the change must also clear the flag, or the next one would prepare
    // once more.
    EXPECT_FALSE (rig.properties().reprepareFlag.load());

    rig.harness.process (block);
    EXPECT_EQ (rig.spy.prepareCount.load(), preparesBefore + 1);
}

// A change of the internal block size must reach the nodes without touching their rate. It is made
// after one block has been rendered, so it has to wait for a fade-out first.
TEST (ProcessorChanges, InternalBlockSizeChangePreparesOnlyTheGraphAgain)
{
    Rig rig;
    rig.harness.prepare (44100.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    rig.harness.process (block);
    const auto preparesBefore = rig.spy.prepareCount.load();

    // Heard, the change waits for the output to fade out: 1764 samples end in the fourth block.
    rig.properties().setInternalBlockSize (0);

    // Four blocks hold 2048 samples, enough for the 1764 of the fade. Up to and including the
    // block in which the fade ends, the nodes must keep their old preparation.
    for (int b = 0; b < 4; ++b)
    {
        rig.harness.process (block);
        EXPECT_EQ (rig.spy.prepareCount.load(), preparesBefore) << "block " << b;
    }

    // The first block after the fade finds the output silent and carries out the change.
    rig.harness.process (block);
    EXPECT_EQ (rig.spy.prepareCount.load(), preparesBefore + 1);
    EXPECT_EQ (rig.spy.preparedBlockSize.load(), 8);
    EXPECT_EQ (rig.spy.preparedRate.load(), 44100.0);
    // The spy keeps the longest block it has seen, so the 256 from before the change still stands
    // although it is now prepared for 8.
    EXPECT_EQ (rig.spy.longestBlock.load(), 256) << "blocks before the change";
    EXPECT_FALSE (rig.properties().blockSizeFlag.load());

    // Forgets the earlier maximum, so that the next reading covers only blocks rendered after the
    // change. The host's 512 samples must then arrive in pieces of at most 8.
    rig.spy.longestBlock = 0;
    rig.harness.process (block);
    EXPECT_EQ (rig.spy.prepareCount.load(), preparesBefore + 1);
    EXPECT_EQ (rig.spy.longestBlock.load(), 8);
}

TEST (ProcessorChanges, BothChangesBeforeOneBlockPrepareTheGraphOnceWithBoth)
{
    Rig rig;
    rig.harness.prepare (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    rig.harness.process (block);
    const auto preparesBefore = rig.spy.prepareCount.load();

    // Two separate settings are changed with no block between them. Each raises its own flag, and
    // both flags must be served by one preparation.
    rig.properties().setInternalBlockSize (0);
    rig.properties().setOversamplingFactor (1);

    // Heard, the change waits for the output to fade out: 1920 samples end in the fourth block.
    for (int b = 0; b < 4; ++b)
    {
        rig.harness.process (block);
        EXPECT_EQ (rig.spy.prepareCount.load(), preparesBefore) << "block " << b;
    }

    rig.harness.process (block);
    EXPECT_EQ (rig.spy.prepareCount.load(), preparesBefore + 1) << "no preparation with half the change";
    EXPECT_EQ (rig.spy.preparedRate.load(), 96000.0);
    // The result needs both changes at once: the new size alone would give 8 x 48000 / 44100 = 8,
    // the new factor alone 256 x 96000 / 44100 = 557.
    EXPECT_EQ (rig.spy.preparedBlockSize.load(), 17); // 8 x 96000 / 44100
    EXPECT_FALSE (rig.properties().blockSizeFlag.load());
    EXPECT_FALSE (rig.properties().reprepareFlag.load());
}

// Other threads only raise a flag, and the next block acts on it. The test therefore checks twice
// for each request: that nothing has moved before the block, and that the flag is down after it.
TEST (ProcessorChanges, RebuildRequestAndLatencyChangeAreTakenUpBetweenBlocks)
{
    Rig rig;
    rig.properties().setOversamplingFactor (1);
    rig.harness.prepare (48000.0, 512);
    juce::AudioBuffer<float> block (2, 512);
    rig.harness.process (block);
    // The share of the oversampling alone, at one stage. The sums below build on it.
    ASSERT_EQ (rig.processor->getLatencySamples(), 31);

    // The graph's own latency counts at the graph's rate.
    rig.graph().setLatencySamples (96);
    // The flag is what makes the next block read the latency again.
    rig.graph().latencyChanged = true;
    EXPECT_EQ (rig.processor->getLatencySamples(), 31);
    rig.harness.process (block);
    // 96 samples at the graph's 96000 Hz last as long as 48 at the host's 48000 Hz, so the host is
    // told 31 + 48 = 79.
    EXPECT_EQ (rig.processor->getLatencySamples(), 31 + 48);
    EXPECT_FALSE (rig.graph().latencyChanged.load());

    // A rebuild asked for from any thread is started from the next block; when it is done, the
    // latency is read again.
    rig.processor->getAudioGraphManager()->requestRebuild();
    rig.harness.process (block);
    EXPECT_FALSE (rig.graph().rebuildRequested.load());
    // The rebuild finishes through the message loop, which does not run by itself inside a test.
    // It has to be pumped until the flag shows that the rebuild is done.
    EXPECT_TRUE (TestEnvironment::pumpMessagesUntil ([&] { return rig.graph().latencyChanged.load(); }));
    // Set after the rebuild and before the next block, so that this block reads 0 and the host's
    // figure drops back to 31.
    rig.graph().setLatencySamples (0);
    rig.harness.process (block);
    EXPECT_EQ (rig.processor->getLatencySamples(), 31);
    EXPECT_FALSE (rig.graph().latencyChanged.load());
}

namespace
{
    struct LatencyCase
    {
        int stages;
        // In samples at the host's rate, which is how it is reported and how the impulse's shift
        // is counted.
        int latency;
    };

    class ProcessorLatency : public ::testing::TestWithParam<LatencyCase>
    {};
}

// Measures the delay as well as reading it, so a reported number that does not match the audio
// fails. Host block and impulse are chosen so that the peak stays in the first block: at two
// stages it lies at 100 + 38 = 138 of 512.
TEST_P (ProcessorLatency, ReportsTheDelayOfItsOutput)
{
    const auto [stages, latency] = GetParam();
    Rig rig;
    rig.properties().setOversamplingFactor (stages);
    rig.harness.prepare (48000.0, 512);
    EXPECT_EQ (rig.processor->getLatencySamples(), latency);

    // An impulse comes out where the host expects it, after the reported latency.
    juce::AudioBuffer<float> block (2, 512);
    block.clear();
    block.setSample (0, 100, 1.0f);
    block.setSample (1, 100, 1.0f);
    rig.harness.process (block);

    // Looks for the largest absolute value and not the first non-zero sample, since an
    // oversampling filter may spread the impulse to both sides of its peak. Of equal values the
    // first is kept.
    int peak = 0;
    for (int i = 0; i < 512; ++i)
        if (std::abs (block.getSample (0, i)) > std::abs (block.getSample (0, peak)))
            peak = i;

    EXPECT_EQ (peak, 100 + latency);
}

INSTANTIATE_TEST_SUITE_P (Factors,
                          ProcessorLatency,
                          ::testing::Values (LatencyCase { 0, 0 }, LatencyCase { 1, 31 }, LatencyCase { 2, 38 }),
                          [] (const auto& testInfo) { return "Times" + std::to_string (1 << testInfo.param.stages); });

//==============================================================================
// Block lengths, floating point, offline rendering, clamp
//==============================================================================

namespace
{
    /** Renders the input through a processor in host blocks of the lengths lengthOf (k) gives for the
        k-th block (the last one shorter where the input ends), appending the output. */
    void renderInBlocks (WrapperHarness& harness,
                         const juce::AudioBuffer<float>& input,
                         const std::function<int (int)>& lengthOf,
                         std::vector<float>& left,
                         std::vector<float>& right)
    {
        // lengthOf must give at least 1: start moves on by the block's length, so a length of 0
        // would never reach the end.
        for (int start = 0, k = 0; start < input.getNumSamples(); ++k)
        {
            // With an input of 3000 samples and blocks of 512, five full blocks cover 2560 and the
            // last one is cut to 440.
            const auto length = std::min (lengthOf (k), input.getNumSamples() - start);
            // A new buffer for each block leaves the input unchanged, so the same input can be
            // rendered by a second processor.
            juce::AudioBuffer<float> block (2, length);
            block.copyFrom (0, 0, input, 0, start, length);
            block.copyFrom (1, 0, input, 1, start, length);
            harness.process (block);
            append (left, right, block);
            start += length;
        }
    }

    // The parameter is the number of oversampling stages, so each test of this class runs at
    // factors 1, 2 and 4.
    class ProcessorBlockLengths : public ::testing::TestWithParam<int>
    {};
}

// The same noise goes through two processors, one called with wildly varying block lengths and one
// with the prepared length. Any state tied to the start of a host block would make them part.
TEST_P (ProcessorBlockLengths, AnyHostBlockLengthGivesTheSameOutput)
{
    const auto stages = GetParam();
    Rig varied, steady;
    varied.properties().setOversamplingFactor (stages);
    steady.properties().setOversamplingFactor (stages);
    varied.harness.prepare (44100.0, 512);
    steady.harness.prepare (44100.0, 512);

    juce::Random random (5);
    // Two rounds of the five lengths used below: 2 x 5129 = 10258 samples. In the second round the
    // short blocks follow the 4096-sample one, so they are also tried after a long block.
    const auto input = noise (random, 2 * (1 + 7 + 512 + 513 + 4096));

    std::vector<float> variedL, variedR, steadyL, steadyR;
    renderInBlocks (
        varied.harness,
        input,
        [] (int k) {
            return std::array { 1, 7, 512, 513, 4096 }[(size_t) k % 5];
        },
        variedL,
        variedR);

    // Longer blocks than prepared are processed in pieces, without re-preparing on the audio thread.
    EXPECT_EQ (varied.processor->getPreparedBlockSize(), 512);

    // Renders 20 blocks of 512 samples and a last one of 18. The processor is a separate one, so
    // that no state is carried over from the varied run.
    renderInBlocks (
        steady.harness,
        input,
        [] (int) { return 512; },
        steadyL,
        steadyR);

    const auto same = [] (int) { return 1.0; };
    EXPECT_EQ (firstMismatch (variedL, steadyL, same), -1);
    EXPECT_EQ (firstMismatch (variedR, steadyR, same), -1);

    // A change of factor prepares again on the audio thread, where nothing may be allocated: the
    // buffers keep their size. The host's next preparation makes room for the longest block seen.
    varied.properties().setOversamplingFactor (stages == 0 ? 1 : 0);
    juce::AudioBuffer<float> block (2, 64);
    block.clear();
    varied.harness.process (block);
    EXPECT_EQ (varied.processor->getPreparedBlockSize(), 512);

    // The host asks for 512 again, but a block of 4096 has been seen in the meantime, and the
    // larger of the two must win.
    varied.harness.prepare (44100.0, 512);
    EXPECT_EQ (varied.processor->getPreparedBlockSize(), 4096);
}

TEST_P (ProcessorBlockLengths, CallsOfAFewSamplesGiveTheBitsOfLongBlocks)
{
    // Blocks of one to three samples take shorter ways through the compressor than long blocks;
    // the product's output must be the same bits. Both processors first render the same settling
    // stretch in long blocks, so any ramp after preparing has ended in both alike.
    const auto stages = GetParam();
    // The processors are declared before the harnesses, which refer to them. Locals are destroyed
    // in reverse order, so each harness goes before its processor.
    auto few = createTarvexProcessor(), steady = createTarvexProcessor();
    WrapperHarness fewHarness (*few), steadyHarness (*steady);

    few->getGlobalProperties()->setOversamplingFactor (stages);
    steady->getGlobalProperties()->setOversamplingFactor (stages);

    for (auto* harness : { &fewHarness, &steadyHarness })
    {
        harness->prepare (44100.0, 512);

        // Created anew for each harness, so that both processors settle on exactly the same noise.
        juce::Random settling (3);
        auto block = noise (settling, 512);

        // The block is not refilled: each output is the next input, the same way for both
        // processors. In total 40 x 512 = 20480 samples pass, about 0.46 s.
        for (int i = 0; i < 40; ++i)
            harness->process (block);
    }

    juce::Random random (11);
    const auto input = noise (random, 3000);
    std::vector<float> fewL, fewR, steadyL, steadyR;
    renderInBlocks (
        fewHarness,
        input,
        [] (int k) { return k < 1500 ? 1 : 1 + k % 3; },
        fewL,
        fewR);
    renderInBlocks (
        steadyHarness,
        input,
        [] (int) { return 512; },
        steadyL,
        steadyR);

    // Must hold before the bytes are compared, as memcmp reads fewL.size() samples from both
    // vectors.
    ASSERT_EQ (fewL.size(), steadyL.size());
    // Equal bits are demanded here, where firstMismatch would let small rounding differences
    // between the two ways pass.
    EXPECT_EQ (0, std::memcmp (fewL.data(), steadyL.data(), sizeof (float) * fewL.size()));
    EXPECT_EQ (0, std::memcmp (fewR.data(), steadyR.data(), sizeof (float) * fewR.size()));
}

INSTANTIATE_TEST_SUITE_P (Factors, ProcessorBlockLengths, ::testing::Values (0, 1, 2), [] (const auto& testInfo) {
    return "Times" + std::to_string (1 << testInfo.param);
});

#if JUCE_INTEL
// Reads and writes the SSE control register directly, which is why the test exists on Intel
// processors only.
TEST (ProcessorBlock, FlushesDenormalsForTheBlockAndRestoresTheModeAfterwards)
{
    // flushBits joins 0x8000, which flushes tiny results to zero, and 0x0040, which treats tiny
    // inputs as zero. The low six bits are status flags that stay set once raised; 0x20 is the one
    // for a rounded result.
    constexpr unsigned int flushBits = 0x8040u, statusFlags = 0x3fu, inexact = 0x20u;

    // The caller's register comes back exactly, whether the block had to switch the mode on or
    // found it on already, also when the block raised a status flag (an inexact product here).
    for (const auto entryBits : { 0u, flushBits })
    {
        SCOPED_TRACE (entryBits);

        Rig rig;
        rig.harness.prepare (44100.0, 128);
        // 0.1 x 0.3 has no exact float result, so the spy's multiplication raises the inexact flag
        // during the block.
        rig.spy.gain = 0.3f;
        juce::AudioBuffer<float> block (2, 128);

        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.1f, 128);

        // Kept to put the test thread's own mode back at the end.
        const auto before = _mm_getcsr();
        // Clears the flush bits and the status flags before adding the bits of this case, so that
        // the entry state does not depend on what ran earlier on this thread.
        _mm_setcsr ((before & ~(flushBits | statusFlags)) | entryBits);
        const auto entry = _mm_getcsr();

        rig.harness.process (block);
        // Read straight after the block and before any other arithmetic, which could raise a flag
        // of its own. The old mode is restored before the checks, so a failing check does not
        // leave it changed.
        const auto after = _mm_getcsr();
        _mm_setcsr (before);

        // Shows that the spy really rendered; otherwise the next check would hold without having
        // seen anything.
        EXPECT_GT (rig.spy.blockCount.load(), 0);
        EXPECT_FALSE (rig.spy.ranWithoutFlush.load());
        EXPECT_EQ (after, entry);
        // Confirms that the inexact flag was down on entry. Only then does the equality above show
        // that the flag raised inside the block did not leak out.
        EXPECT_EQ (entry & inexact, 0u);
    }
}
#endif

// No block is rendered here: the mode must reach the nodes within the call itself. Each direction
// is set twice, because a repeated value must neither be lost nor switch the mode back.
TEST (ProcessorBlock, PassesOfflineRenderingToTheGraphNodes)
{
    Rig rig;
    rig.harness.prepare (44100.0, 128);
    EXPECT_FALSE (rig.spy.isNonRealtime());

    rig.processor->setNonRealtime (true);
    EXPECT_TRUE (rig.processor->isNonRealtime());
    EXPECT_TRUE (rig.spy.isNonRealtime());

    // A VST3 host repeats the mode with every block: the nodes keep it.
    rig.processor->setNonRealtime (true);
    EXPECT_TRUE (rig.spy.isNonRealtime());

    rig.processor->setNonRealtime (false);
    EXPECT_FALSE (rig.spy.isNonRealtime());
    rig.processor->setNonRealtime (false);
    EXPECT_FALSE (rig.processor->isNonRealtime());
    EXPECT_FALSE (rig.spy.isNonRealtime());
}

// Clamping needs both conditions, oversampling and the setting. Two of the four rows lack one of
// them each and must let peaks above full scale through.
TEST (ProcessorBlock, ClampsOversampledOutputOnlyWhenAskedAndOversampling)
{
    struct Case
    {
        int stages;
        bool clip;
        bool expectClamped;
    };

    for (const auto c :
         { Case { 0, true, false }, Case { 1, false, false }, Case { 1, true, true }, Case { 2, true, true } })
    {
        Rig rig;
        rig.properties().setOversamplingFactor (c.stages);
        rig.harness.prepare (44100.0, 256);
        // Set after preparing, so it must work without another preparation.
        rig.processor->setClipOversampledOutput (c.clip);
        // Lifts noise of at most 0.5 to at most 2.0, which gives the clamp something to cut and
        // makes an unclamped output exceed 1.0.
        rig.spy.gain = 4.0f;

        juce::Random random (2);
        float peak = 0.0f;

        // Takes the peak over four blocks, 1024 samples, so that the start-up delay of the
        // oversampling cannot hide it.
        for (int b = 0; b < 4; ++b)
        {
            auto block = noise (random, 256);
            rig.harness.process (block);
            peak = std::max (peak, block.getMagnitude (0, 256));
        }

        if (c.expectClamped)
            EXPECT_LE (peak, 0.999f) << c.stages << " stages";
        else
            EXPECT_GT (peak, 1.0f) << c.stages << " stages, clip " << c.clip;
    }
}

//==============================================================================
// Host parameter values
//==============================================================================

TEST (ProcessorHostValues, ValuesThatAreNoFiniteNumberKeepTheOutputFiniteAndTheTextsNumbers)
{
    // The whole product chain, as the VST3 and VST2 wrappers hand it a host's value: setValue,
    // then the text of the value they were sent.
    auto processor = createTarvexProcessor();
    WrapperHarness harness (*processor);
    harness.prepare (48000.0, 256);
    juce::Random random (3);
    const auto infinity = std::numeric_limits<float>::infinity();

    // ASSERT_TRUE leaves only this lambda when it fails, not the test, so the loop over the
    // parameters goes on. The lambda must return void for that macro to compile.
    const auto render = [&] {
        for (int b = 0; b < 4; ++b)
        {
            auto block = noise (random, 256);
            harness.process (block);
            ASSERT_TRUE (AudioBufferChecks::allFinite (block));
        }
    };

    // The processor is shared by all the parameters. The last value given is NaN, which leaves
    // 0.3, so every parameter already visited rests at 0.3 while the next one is tried.
    for (auto* parameter : processor->getParameters())
    {
        for (const auto given : { infinity, -infinity, std::numeric_limits<float>::quiet_NaN() })
        {
            SCOPED_TRACE (parameter->getName (20) + " " + juce::String (given));
            // A known value away from both ends, so that keeping it can be told from being set to
            // 0 or 1. The render lets the chain take it up first.
            parameter->setValue (0.3f);
            render();

            parameter->setValue (given);
            // Infinity ends at 1, minus infinity at 0, and NaN changes nothing. NaN has to be
            // asked for first: NaN > 0.0f is false and would wrongly expect 0.
            EXPECT_EQ (parameter->getValue(), std::isnan (given) ? 0.3f : (given > 0.0f ? 1.0f : 0.0f));
            EXPECT_TRUE (QRVValueText::isFiniteNumber (parameter->getText (given, 128)))
                << parameter->getText (given, 128);
            // The text for the raw value must be the text of the value now held, so for NaN it is
            // the text of 0.3.
            EXPECT_EQ (parameter->getText (given, 128), parameter->getCurrentValueAsText());
            render();
        }
    }
}

//==============================================================================
// Sample rates
//==============================================================================

namespace
{
    // Counts matching lines in the whole log, including those of earlier tests, so callers compare
    // two counts. The search text has to stay in step with the message that is logged.
    int countRefusedRateLines()
    {
        int count = 0;

        for (const auto& line : LogFileLines::read())
            count += line.contains ("Not prepared: the host's sample rate") ? 1 : 0;

        return count;
    }

    class ProcessorUnusableRate : public ::testing::TestWithParam<double>
    {};
}

// Takes one processor from a usable rate to a refused one and back. The refused stretch must be
// silent and the return must need nothing more than a normal prepare.
TEST_P (ProcessorUnusableRate, PreparesNothingLogsOnceAndStaysSilentUntilAUsableRate)
{
    const auto rate = GetParam();
    auto processor = createTarvexProcessor();
    WrapperHarness harness (*processor);
    processor->getGlobalProperties()->setOversamplingFactor (2);
    juce::Random random (13);

    // Prepared and running first: a refused rate must also stop a processor that has run.
    harness.prepare (48000.0, 512);
    auto before = noise (random, 512);
    harness.process (before);

    // The wrappers hand the rate in exactly so (VST3: setupProcessing and setActive; VST2: resume).
    const auto linesBefore = countRefusedRateLines();
    harness.prepare (rate, 512);
    EXPECT_EQ (countRefusedRateLines(), linesBefore + 1);

    // Tries a block of the prepared length and one eight times as long. The input is noise, so a
    // processor that merely left the buffer alone would fail.
    for (const auto length : { 512, 4096 })
    {
        auto block = noise (random, length);
        harness.process (block);
        EXPECT_TRUE (isSilent (block)) << length;
    }

    EXPECT_EQ (countRefusedRateLines(), linesBefore + 1) << "one line per prepare, none per block";

    harness.prepare (44100.0, 512);
    float peak = 0.0f;

    // The peak over eight blocks, 4096 samples, must be clearly audible, so a processor still
    // silent from the refusal is noticed.
    for (int b = 0; b < 8; ++b)
    {
        auto block = noise (random, 512);
        harness.process (block);
        peak = std::max (peak, block.getMagnitude (0, 512));
    }

    EXPECT_GT (peak, 0.01f) << "a usable rate prepares it again";
}

// 999 and 10000001 lie just outside the usable range of 1000 to 10000000, whose ends are tested
// below. NaN needs a row of its own because it compares false with both limits. The names use the
// index, as signs and dots are not allowed in them.
INSTANTIATE_TEST_SUITE_P (Rates,
                          ProcessorUnusableRate,
                          ::testing::Values (0.0,
                                             -48000.0,
                                             999.0,
                                             1.0e7 + 1.0,
                                             5.0e11,
                                             1.0e300,
                                             std::numeric_limits<double>::infinity(),
                                             std::numeric_limits<double>::quiet_NaN()),
                          [] (const auto& testInfo) { return "Case" + std::to_string (testInfo.index); });

// Both ends of the range count as usable, and at two stages the graph even runs at four times the
// rate, 40 MHz for the upper one.
TEST (ProcessorSampleRate, TheLowestAndHighestUsableRatesRenderAtEveryFactor)
{
    for (const auto rate : { 1000.0, 1.0e7 })
    {
        for (int stages = 0; stages <= 2; ++stages)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + juce::String (stages) + " stages");
            auto processor = createTarvexProcessor();
            WrapperHarness harness (*processor);
            processor->getGlobalProperties()->setOversamplingFactor (stages);
            harness.prepare (rate, 256);
            juce::Random random (17);
            float peak = 0.0f;

            // Eight blocks are 2048 samples: about 2 s at 1000 Hz but only 0.2 ms at 10 MHz.
            for (int b = 0; b < 8; ++b)
            {
                auto block = noise (random, 256);
                harness.process (block);
                ASSERT_TRUE (AudioBufferChecks::allFinite (block));
                peak = std::max (peak, block.getMagnitude (0, 256));
            }

            // Any sound at all is enough, since a refused rate would give exact silence. So little
            // time passes at the upper rate that a louder limit could depend on how fast the chain
            // starts.
            EXPECT_GT (peak, 0.0f);
        }
    }
}
