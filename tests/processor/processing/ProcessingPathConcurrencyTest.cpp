#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <functional>
#include <iostream>
#include <mutex>
#include <thread>
#include <vector>

#include "foundation/settings/QRVGlobalProperties.h"
#include "tests/support/ProcessorRig.h"

// The processor's fades and change requests against an audio thread that keeps running, as the
// message thread and the host's audio thread meet in a session.

namespace
{
    using Rig = ProcessorRig;

    /** Fills `block` with a sine at half full scale, renders it as a wrapper does and returns the
        output's peak. */
    float renderSineBlock (Rig& rig, juce::AudioBuffer<float>& block)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, i, 0.5f * std::sin (0.1f * (float) i));

        rig.harness.process (block);
        return block.getMagnitude (0, block.getNumSamples());
    }

    /** Runs blocks of a sine at half full scale on a thread of its own until stopped, and keeps
        the output peak of the last one. Between blocks it pauses for pauseMs, or with 0 yields,
        unless told to go straight on (which keeps it rendering on a loaded machine). */
    class AudioThread
    {
    public:
        AudioThread (Rig& r, int blockSize, int startDelayMs, int pauseMs, bool yieldsBetweenBlocks = true)
            : rig (r), thread ([this, blockSize, startDelayMs, pauseMs, yieldsBetweenBlocks] {
                  juce::AudioBuffer<float> input (2, blockSize), buffer (2, blockSize);

                  for (int i = 0; i < blockSize; ++i)
                      for (int channel = 0; channel < 2; ++channel)
                          input.setSample (channel, i, 0.5f * std::sin (0.1f * (float) i));

                  juce::Thread::sleep (startDelayMs);

                  while (! stop.load())
                  {
                      for (int channel = 0; channel < 2; ++channel)
                          buffer.copyFrom (channel, 0, input, channel, 0, blockSize);

                      lastBlockBeganMs = juce::Time::getMillisecondCounter();
                      ++blocksBegun;
                      rig.harness.process (buffer);
                      lastPeak = buffer.getMagnitude (0, blockSize);
                      ++blocks;

                      if (pauseMs > 0)
                          juce::Thread::sleep (pauseMs);
                      else if (yieldsBetweenBlocks)
                          std::this_thread::yield();
                  }
              })
        {
        }

        ~AudioThread()
        {
            stop = true;
            thread.join();
        }

        std::atomic<int> blocks { 0 };
        std::atomic<float> lastPeak { 0.0f };
        /** Counted, and the time noted, as each block begins: a fade can end inside a block that
            has not been counted in `blocks` yet. */
        std::atomic<int> blocksBegun { 0 };
        std::atomic<juce::uint32> lastBlockBeganMs { 0 };

    private:
        Rig& rig;
        std::atomic<bool> stop { false };
        std::thread thread;
    };
}

TEST (ProcessorFadeConcurrency, MessageThreadWaitsForItsOwnFadeNotForAnEarlierSignal)
{
    Rig rig;
    rig.harness.prepare (48000.0, 2048);
    juce::AudioBuffer<float> block (2, 2048);
    block.clear();

    // Before the first block a fade-out is not waited for: it ends in the first block, and its
    // end is told before the fade-out below is asked for.
    std::thread ([&] { rig.processor->fadeOutAndSuspend(); }).join();
    ASSERT_TRUE (rig.harness.process (block));
    ASSERT_TRUE (rig.isSuspended());

    rig.processor->fadeInAndResume();
    const auto fadeInBlockBeganMs = juce::Time::getMillisecondCounter();
    ASSERT_TRUE (rig.harness.process (block)); // the whole fade-in fits in this block

    // Audio now runs on its own thread; its first block comes a little after the call below.
    AudioThread audio (rig, 2048, 20, 2);

    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto blocksBefore = audio.blocksBegun.load();
    const auto calledAt = juce::Time::getMillisecondCounter();
    rig.processor->fadeOutAndSuspend();
    const auto returnedAt = juce::Time::getMillisecondCounter();

    // The time before the count: a block that begins between the two reads counts as one that
    // came during the wait, never as the last one before it.
    const auto audioBlockBeganMs = audio.lastBlockBeganMs.load();
    const auto blocksDuring = audio.blocksBegun.load() - blocksBefore;
    const auto lastBlockBegan = blocksBefore > 0 ? audioBlockBeganMs : fadeInBlockBeganMs;

    // Suspended at its return, whatever happened. It returned because this fade ended, which
    // takes a block (one holds the whole fade), or because the blocks came late: none began
    // within the 66 ms that a host of 2048-sample blocks may take from the one before, which
    // only a loaded machine does. Judged by when the blocks began, not by a guess at the load.
    EXPECT_TRUE (rig.isSuspended());
    EXPECT_TRUE (blocksDuring >= 1 || returnedAt - lastBlockBegan >= 60)
        << "returned after " << (returnedAt - calledAt) << " ms, " << (returnedAt - lastBlockBegan)
        << " ms after the last block began, before the block that ends its fade-out";
}

TEST (ProcessorFadeConcurrency, EveryFadeOutOnTheMessageThreadEndsSuspendedWhileAudioRuns)
{
    Rig rig;
    rig.harness.prepare (44100.0, 256);
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    AudioThread audio (rig, 256, 0, 0);
    std::atomic<bool> stopRequests { false };
    std::thread requests ([&] {
        while (! stopRequests.load())
        {
            rig.processor->getAudioGraphManager()->requestRebuild();
            juce::Thread::sleep (1);
        }
    });

    // Before the first block a fade-out is not waited for.
    while (audio.blocks.load() == 0)
        std::this_thread::yield();

    for (int round = 0; round < 20; ++round)
    {
        rig.processor->fadeOutAndSuspend();

        // Suspended at the return, by the fade's end or, where blocks came late, by a cut.
        const auto deadline = juce::Time::getMillisecondCounter() + 10000;
        while (! rig.isSuspended() && juce::Time::getMillisecondCounter() < deadline)
            std::this_thread::yield();

        EXPECT_TRUE (rig.isSuspended()) << "round " << round;

        rig.processor->fadeInAndResume();
        EXPECT_FALSE (rig.isSuspended()) << "round " << round;

        const auto resumedAt = audio.blocks.load();
        while (audio.blocks.load() < resumedAt + 8)
            std::this_thread::yield();
    }

    stopRequests = true;
    requests.join();
}

TEST (ProcessorFadeConcurrency, EveryHostRestoreComesBackWhileBlocksRunBackToBack)
{
    Rig rig;
    rig.harness.prepare (48000.0, 256);
    juce::MemoryBlock state;
    rig.processor->getStateInformation (state);
    const auto restoreState = [&] { rig.processor->setStateInformation (state.getData(), (int) state.getSize()); };

    // A graph at a real-time pace takes its time: here each block takes a time drawn for each
    // restore, up to a quarter of what a restore takes, so that the fade-out of a restore is at
    // times about as long as the restore and its fade-in lands in any of the fade-out's blocks,
    // the last one included. The pace only makes that meeting frequent; no outcome depends on it.
    const auto measuredFrom = std::chrono::steady_clock::now();

    for (int i = 0; i < 20; ++i)
        restoreState();

    const auto longestBlockTime = (std::chrono::steady_clock::now() - measuredFrom) / (20 * 4);
    std::atomic<std::chrono::steady_clock::duration::rep> blockTime { 0 };
    rig.spy.duringBlock = [&blockTime] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::steady_clock::duration (blockTime.load());

        while (std::chrono::steady_clock::now() < until) {}
    };

    AudioThread audio (rig, 256, 0, 0, false);

    while (audio.blocks.load() == 0)
        std::this_thread::yield();

    // The host restores on a thread of its own, where nothing waits for the fade-out: the fade-in
    // at the end of a restore meets the fade-out wherever it happens to be, also in its last block.
    int leftSilent = 0;

    std::thread host ([&] {
        juce::Random random (5);

        for (int restore = 0; restore < 1000; ++restore)
        {
            blockTime = (decltype (blockTime.load())) (random.nextDouble() * (double) longestBlockTime.count());
            restoreState();

            // Counted in blocks: one that may have been running at the fade-in, the one that
            // starts it, the eight of 256 samples that the 1920 of a hold take after a cut (a
            // block that came late), the eight of the fade-in, one to read.
            const auto resumedAt = audio.blocks.load();

            while (audio.blocks.load() < resumedAt + 19)
                std::this_thread::yield();

            if (rig.isSuspended() || audio.lastPeak.load() < 0.25f)
                ++leftSilent;
        }
    });

    host.join();
    EXPECT_EQ (leftSilent, 0) << "of 1000 restores";
}

// A host renders blocks in many pieces of the size it prepared, and now and then a block comes
// late: its first piece takes longer than the block period allows. Restores asked for meanwhile
// from several host threads are cut while that block renders, anywhere in it, also between two of
// its pieces. Wherever the cut comes, the output goes from its last sample down to silence and
// fades in: no step larger than the tone's own. The first piece lasts until just before the waits
// give up; the main node is bypassed and the pieces are short, so that the graph takes little of
// each of the pieces after it and some of the cuts fall between two. The outcome must not depend
// on where they fall.
TEST (ProcessorFadeConcurrency, ACutAnywhereInALateBlockTakesTheOutputDownWithoutAStep)
{
    Rig rig;
    constexpr double rate = 48000.0;
    constexpr int preparedSize = 1, hostBlock = 512, rounds = 200, callers = 8;
    rig.graph().setNodeBypassed (3, true);
    rig.properties().setOversamplingFactor (2);
    rig.harness.prepare (rate, preparedSize);

    // A 1 kHz tone at half full scale: 48 samples a period at 48 kHz.
    std::array<float, 48> tone {};

    for (size_t n = 0; n < tone.size(); ++n)
        tone[n] = (float) (0.5 * std::sin (juce::MathConstants<double>::twoPi * (double) n / (double) tone.size()));

    float toneStep = 0.0f;

    for (size_t n = 0; n < tone.size(); ++n)
        toneStep = juce::jmax (toneStep, std::abs (tone[(n + 1) % tone.size()] - tone[n]));

    // A fade-out waits for a block that begins within one and a half periods of the host's
    // blocks and 2 ms of the last.
    using Clock = std::chrono::steady_clock;
    const auto allowedGap = std::chrono::duration_cast<Clock::duration> (
        std::chrono::duration<double> (1.5 * hostBlock / rate + 0.002));
    std::atomic<bool> nextBlockLate { false };
    Clock::time_point blockBegan;
    bool firstPiece = false;

    rig.spy.duringBlock = [&] {
        if (std::exchange (firstPiece, false) && nextBlockLate.exchange (false))
            while (Clock::now() < blockBegan + allowedGap - std::chrono::microseconds (150))
                std::this_thread::yield();
    };

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    float largestStep = 0.0f;
    juce::int64 largestStepAt = -1;

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, hostBlock);
        float previous[2] { 0.0f, 0.0f };

        for (juce::int64 start = 0; ! stop.load(); start += hostBlock)
        {
            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < hostBlock; ++i)
                    buffer.setSample (channel, i, tone[(size_t) ((start + i) % (juce::int64) tone.size())]);

            firstPiece = true;
            blockBegan = Clock::now();
            rig.harness.process (buffer);

            for (int channel = 0; channel < 2; ++channel)
                for (int i = 0; i < hostBlock; ++i)
                {
                    const auto sample = buffer.getSample (channel, i);
                    const auto step = std::abs (sample - previous[channel]);
                    previous[channel] = sample;

                    if (start > 0 && step > largestStep)
                    {
                        largestStep = step;
                        largestStepAt = start + i;
                    }
                }

            ++blocks;
        }
    });

    // Once the output is whole again (the fade-in takes four blocks), restores that change
    // nothing here: the callers' fade-outs, the next block late, and the fade-ins. Several
    // callers sleep between their looks at different times, so one of them gives up soon after
    // the waits' bound has passed.
    for (int round = 0; round < rounds; ++round)
    {
        const auto seen = blocks.load();

        while (blocks.load() < seen + 6)
            std::this_thread::yield();

        std::atomic<int> asking { 0 };
        std::vector<std::thread> restores;

        for (int caller = 0; caller < callers; ++caller)
            restores.emplace_back ([&] {
                ++asking;
                rig.processor->fadeOutAndSuspend();
                EXPECT_TRUE (rig.isSuspended()) << "round " << round;
            });

        while (asking.load() < callers)
            std::this_thread::yield();

        nextBlockLate = true;

        for (auto& restore : restores)
            restore.join();

        for (int caller = 0; caller < callers; ++caller)
            rig.processor->fadeInAndResume();
    }

    stop = true;
    audio.join();

    std::cout << "[ measured ] largest step " << largestStep << " at sample " << largestStepAt << ", the tone's "
              << toneStep << std::endl;
    EXPECT_LE (largestStep, 1.5f * toneStep) << "at sample " << largestStepAt;
}

namespace
{
    /** What the host did before it sent its blocks of 256 samples at 48 kHz and then stopped
        sending them without deactivating the plug-in. */
    enum class BlocksBefore
    {
        announcedLonger,         ///< it prepared for blocks of 16384 and sends shorter ones
        offlineRenderOfLongOnes, ///< it rendered offline in blocks of 16384 before
    };

    class ProcessorFadeWaitOnTheHostsBlocks : public ::testing::TestWithParam<BlocksBefore>
    {};
}

// A fade-out waits only while blocks come, each within about one period of the host's blocks of
// the last. When the host stops them, a restore waits at most about one of its periods (5.3 ms),
// whatever the longest block it announced or once sent: not one of 16384 samples (341 ms), which
// no block of this host takes. The bound is many times the host's period and far below the other.
TEST_P (ProcessorFadeWaitOnTheHostsBlocks, ForAboutOneOfTheBlocksItSends)
{
    constexpr double rate = 48000.0;
    constexpr int hostBlock = 256, longBlock = 16384;
    Rig rig;
    juce::AudioBuffer<float> block (2, hostBlock);
    block.clear();

    if (GetParam() == BlocksBefore::announcedLonger)
    {
        rig.harness.prepare (rate, longBlock);
    }
    else
    {
        rig.harness.prepare (rate, hostBlock);
        rig.harness.process (block);
        rig.processor->releaseResources();
        rig.processor->setNonRealtime (true);
        rig.harness.prepare (rate, longBlock);
        juce::AudioBuffer<float> rendered (2, longBlock);
        rendered.clear();
        rig.harness.process (rendered);
        rig.processor->releaseResources();
        rig.processor->setNonRealtime (false);
        rig.harness.prepare (rate, hostBlock);
    }

    for (int b = 0; b < 20; ++b)
        rig.harness.process (block);

    // The host's message thread, which waits; no block comes any more.
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto calledAt = std::chrono::steady_clock::now();
    rig.processor->fadeOutAndSuspend();
    const auto waited = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - calledAt);

    std::cout << "[ measured ] waited " << waited.count() << " ms" << std::endl;
    EXPECT_TRUE (rig.isSuspended());
    EXPECT_LT (waited.count(), 100.0);
}

INSTANTIATE_TEST_SUITE_P (Hosts,
                          ProcessorFadeWaitOnTheHostsBlocks,
                          ::testing::Values (BlocksBefore::announcedLonger, BlocksBefore::offlineRenderOfLongOnes),
                          [] (const auto& testInfo) {
                              return testInfo.param == BlocksBefore::announcedLonger
                                         ? std::string ("AnnouncedLongerOnes")
                                         : std::string ("AfterAnOfflineRenderOfLongOnes");
                          });

TEST (ProcessorFadeConcurrency, TwoOverlappingSuspensionsKeepTheOutputSuspendedUntilBothResume)
{
    Rig rig;
    constexpr int blockSize = 256;
    rig.harness.prepare (48000.0, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    const auto render = [&] { renderSineBlock (rig, block); };

    for (int b = 0; b < 20; ++b)
        render();

    // The restore's fade-out, on the host's thread, while the host sends no block.
    std::thread ([&] { rig.processor->fadeOutAndSuspend(); }).join();
    ASSERT_TRUE (rig.isSuspended());

    // The menu's factor change, whole, on the message thread.
    rig.processor->fadeOutAndSuspend();
    rig.properties().setOversamplingFactor (1);
    rig.processor->fadeInAndResume();

    EXPECT_TRUE (rig.isSuspended()) << "resumed while the restore is still under way";

    // Past the 10 ms in which a cut output goes down to silence, nothing processed is heard.
    for (int b = 0; b < 4; ++b)
        render();

    for (int b = 0; b < 8; ++b)
    {
        render();
        EXPECT_EQ (block.getMagnitude (0, blockSize), 0.0f) << "block " << b << " while the restore is under way";
    }

    // The restore resumes: the output comes back.
    std::thread ([&] { rig.processor->fadeInAndResume(); }).join();
    EXPECT_FALSE (rig.isSuspended());

    for (int b = 0; b < 20; ++b)
        render();

    EXPECT_GT (block.getMagnitude (0, blockSize), 0.4f);
}

// Three callers suspend the output around changes of their own, over and over, in every order
// the threads fall into: a host restoring on its thread, the message thread changing the factor
// inside a nested suspension (a button that writes a property which fades itself), and the audio
// thread suspending between two blocks. Meanwhile another thread holds the graph now and then, so
// that some fade-outs end in a piece the graph could not render. Each caller finds the output
// suspended from the return of its fade-out to its own fade-in, also after an inner or another
// caller's fade-in; once all have resumed, the output comes back.
TEST (ProcessorFadeConcurrency, OverlappingSuspensionsOnThreeThreadsHoldTheOutputUntilTheLastResumes)
{
    Rig rig;
    constexpr int blockSize = 256;
    rig.harness.prepare (48000.0, blockSize);
    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());

    juce::MemoryBlock state;
    rig.processor->getStateInformation (state);

    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, audioRunning { 0 }, heardWhileHeld { 0 };
    std::atomic<float> lastPeak { 0.0f };
    std::atomic<int> hostOpen { 0 }, messageOpen { 0 };

    // A caller's count of the moments it held the output and found it running.
    const auto check = [&] (std::atomic<int>& failures) {
        if (! rig.isSuspended())
            ++failures;
    };

    std::atomic<int> audioFailures { 0 }, hostFailures { 0 }, messageFailures { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (2, blockSize);
        int heldSince = -1;
        juce::Random random (11);

        while (! stop.load())
        {
            const auto b = blocks.load();

            // Between blocks, on the thread that renders them: it cuts and waits for nothing.
            if (audioRunning.load() != 0 && heldSince < 0 && random.nextInt (7) == 0)
            {
                rig.processor->fadeOutAndSuspend();
                check (audioFailures);
                heldSince = b;
            }
            else if (heldSince >= 0 && b >= heldSince + 1 + random.nextInt (4))
            {
                check (audioFailures);
                rig.processor->fadeInAndResume();
                heldSince = -1;
            }

            const auto peak = renderSineBlock (rig, buffer);
            lastPeak = peak;

            // Past the ramp from the last sample a cut starts, nothing processed is heard while
            // a caller holds the output since before the block began.
            if ((hostOpen.load() > 8 || messageOpen.load() > 8) && peak > 0.0f)
                ++heardWhileHeld;

            ++blocks;
            std::this_thread::yield();
        }

        if (heldSince >= 0)
            rig.processor->fadeInAndResume();
    });

    while (blocks.load() == 0)
        std::this_thread::yield();

    audioRunning = 1;

    std::thread graphHolder ([&] {
        auto& graph = dynamic_cast<juce::AudioProcessor&> (rig.graph());
        juce::Random random (3);

        while (! stop.load())
        {
            {
                const juce::ScopedLock held (graph.getCallbackLock());
                juce::Thread::sleep (random.nextInt (3));
            }

            juce::Thread::sleep (1 + random.nextInt (6));
        }
    });

    // Counts the blocks that began since a caller's fade-out returned, while it still holds.
    const auto countBlocksWhileOpen = [&] (std::atomic<int>& open, int since) { open = blocks.load() - since; };

    std::thread host ([&] {
        for (int round = 0; round < 60; ++round)
        {
            rig.processor->fadeOutAndSuspend();
            const auto since = blocks.load();
            check (hostFailures);
            rig.processor->setStateInformation (state.getData(), (int) state.getSize());
            check (hostFailures);

            while (blocks.load() < since + 12)
                countBlocksWhileOpen (hostOpen, since);

            check (hostFailures);
            hostOpen = 0;
            rig.processor->fadeInAndResume();
            juce::Thread::sleep (round % 5);
        }
    });

    for (int round = 0; round < 60; ++round)
    {
        rig.processor->fadeOutAndSuspend();
        const auto since = blocks.load();
        check (messageFailures);
        rig.properties().setOversamplingFactor (round % 3);
        rig.processor->fadeOutAndSuspend();
        check (messageFailures);
        rig.processor->fadeInAndResume();
        check (messageFailures);

        while (blocks.load() < since + 10)
            countBlocksWhileOpen (messageOpen, since);

        check (messageFailures);
        messageOpen = 0;
        rig.processor->fadeInAndResume();
        juce::Thread::sleep ((round * 3) % 7);
    }

    host.join();
    audioRunning = 0;

    // Past any hold the audio thread took last.
    const auto doneAt = blocks.load();
    while (blocks.load() < doneAt + 8)
        std::this_thread::yield();

    stop = true;
    graphHolder.join();
    audio.join();

    EXPECT_EQ (hostFailures.load(), 0) << "times the host's restore found the output running";
    EXPECT_EQ (messageFailures.load(), 0) << "times the message thread found the output running";
    EXPECT_EQ (audioFailures.load(), 0) << "times the audio thread found the output running";
    EXPECT_EQ (heardWhileHeld.load(), 0) << "blocks heard while a caller held the output";
    EXPECT_FALSE (rig.isSuspended()) << "suspended after every caller resumed";

    // With every caller done and no graph held, the output comes back.
    juce::AudioBuffer<float> block (2, blockSize);

    float peak = 0.0f;

    for (int b = 0; b < 40; ++b)
        peak = renderSineBlock (rig, block);

    EXPECT_GT (peak, 0.4f);
}

namespace
{
    /** One step of a call order: a caller on the host's thread or the message thread suspends or
        resumes, blocks come, or the host stops them and prepares again. */
    enum class HoldStep
    {
        hostSuspends,
        hostResumes,
        messageSuspends,
        messageResumes,
        blocks,
        hostReleasesAndPrepares,
        hostPreparesAnOfflineRender,
    };

    struct HoldOrder
    {
        const char* name;
        std::vector<HoldStep> steps;
    };

    std::vector<HoldOrder> everyHoldOrder()
    {
        using S = HoldStep;
        return {
            // The host's hold spans the host's restart; the message thread's finds it suspended.
            { "HostHoldsAcrossARestartWhileTheMenuChanges",
              { S::hostSuspends, S::hostReleasesAndPrepares, S::messageSuspends, S::messageResumes, S::blocks,
                S::hostResumes } },
            // The message thread's suspension, begun with the blocks stopped, outlasts the host's.
            { "MenuHoldsAcrossARestartAndOutlastsTheHost",
              { S::hostReleasesAndPrepares, S::messageSuspends, S::hostSuspends, S::blocks, S::hostResumes,
                S::blocks, S::messageResumes } },
            // Before the first block of an offline render neither is cut: both fade-outs run in
            // the first blocks, and the one resumed first must not bring the output back.
            { "BothHoldBeforeTheFirstBlockOfAnOfflineRender",
              { S::hostPreparesAnOfflineRender, S::hostSuspends, S::messageSuspends, S::hostResumes, S::blocks,
                S::messageResumes } },
            // The same, resumed in the other order, with the render prepared while both hold.
            { "BothHoldAcrossThePrepareOfAnOfflineRender",
              { S::hostSuspends, S::messageSuspends, S::hostPreparesAnOfflineRender, S::blocks, S::messageResumes,
                S::blocks, S::hostResumes } },
            // A button whose click writes a property that fades itself: nested on one thread.
            { "NestedOnTheMessageThreadWhileBlocksCome",
              { S::messageSuspends, S::blocks, S::messageSuspends, S::blocks, S::messageResumes, S::blocks,
                S::messageResumes } },
        };
    }

    void PrintTo (const HoldOrder& order, std::ostream* out) { *out << order.name; }

    class ProcessorFadeHoldOrders : public ::testing::TestWithParam<HoldOrder>
    {};
}

// Whatever the order of the calls, the output stays silent while any caller holds it suspended
// (once the stream has begun), and comes back once the last one resumes.
TEST_P (ProcessorFadeHoldOrders, KeepTheOutputSilentUntilTheLastCallerResumes)
{
    Rig rig;
    constexpr int blockSize = 256;
    rig.harness.prepare (48000.0, blockSize);
    juce::AudioBuffer<float> block (2, blockSize);

    const auto render = [&] { return renderSineBlock (rig, block); };

    for (int b = 0; b < 20; ++b)
        render();

    int holders = 0, step = 0;
    bool offline = false;

    for (const auto s : GetParam().steps)
    {
        switch (s)
        {
            case HoldStep::hostSuspends:
                std::thread ([&] { rig.processor->fadeOutAndSuspend(); }).join();
                ++holders;
                break;

            case HoldStep::hostResumes:
                std::thread ([&] { rig.processor->fadeInAndResume(); }).join();
                --holders;
                break;

            case HoldStep::messageSuspends:
                rig.processor->fadeOutAndSuspend();
                rig.properties().setOversamplingFactor ((step % 2) + 1);
                ++holders;
                break;

            case HoldStep::messageResumes:
                rig.processor->fadeInAndResume();
                --holders;
                break;

            case HoldStep::blocks:
            {
                // Past a fade-out of 40 ms that runs in the first of them, and the ramp of a cut.
                for (int b = 0; b < 10; ++b)
                    render();

                for (int b = 0; b < 8; ++b)
                {
                    const auto peak = render();

                    if (holders > 0)
                    {
                        EXPECT_EQ (peak, 0.0f) << "step " << step << ", block " << b << ", " << holders << " holding";
                    }
                }

                break;
            }

            case HoldStep::hostReleasesAndPrepares:
            case HoldStep::hostPreparesAnOfflineRender:
                offline = s == HoldStep::hostPreparesAnOfflineRender;
                rig.processor->releaseResources();
                rig.processor->setNonRealtime (offline);
                rig.harness.prepare (48000.0, blockSize);
                break;
        }

        if (holders > 0 && ! offline)
        {
            EXPECT_TRUE (rig.isSuspended()) << "step " << step << ", " << holders << " holding";
        }

        ++step;
    }

    ASSERT_EQ (holders, 0);
    EXPECT_FALSE (rig.isSuspended()) << "suspended after every caller resumed";

    float peak = 0.0f;

    for (int b = 0; b < 30; ++b)
        peak = render();

    EXPECT_GT (peak, 0.4f) << "the output comes back";
}

INSTANTIATE_TEST_SUITE_P (CallOrders,
                          ProcessorFadeHoldOrders,
                          ::testing::ValuesIn (everyHoldOrder()),
                          [] (const auto& testInfo) { return std::string (testInfo.param.name); });

TEST (ProcessorGlobalPropertiesConcurrency, OptionsChangeOnTheMessageThreadWhileAudioRuns)
{
    Rig rig;
    rig.harness.prepare (48000.0, 128);
    AudioThread audio (rig, 128, 0, 0);
    auto& properties = rig.properties();

    // Every change is taken up between two blocks; the audio thread reads only what the setters
    // published for it.
    for (int round = 0; round < 60; ++round)
    {
        properties.setOversamplingFactor (round % 3);
        properties.setInternalBlockSize (round % 6);

        const auto seen = audio.blocks.load();
        while (audio.blocks.load() < seen + 2)
            std::this_thread::yield();
    }

    // A change that meets an output being heard waits for the audio thread's own fade-out (15
    // blocks here); the bound is for a test gone wrong, not a measure.
    const auto deadline = juce::Time::getMillisecondCounter() + 10000;
    while ((properties.reprepareFlag.load() || properties.blockSizeFlag.load())
           && juce::Time::getMillisecondCounter() < deadline)
        std::this_thread::yield();

    EXPECT_EQ (properties.getOversamplingFactor(), 59 % 3);
    EXPECT_EQ (properties.getInternalBlockSize(), 59 % 6);
    EXPECT_FALSE (properties.reprepareFlag.load()) << "the last change was taken up";
    EXPECT_FALSE (properties.blockSizeFlag.load());
}

TEST (ProcessorOptionsConcurrency, ClipAndMidiOutputSwitchFromAnotherThreadWhileAudioRuns)
{
    Rig rig;
    rig.properties().setOversamplingFactor (1);
    rig.harness.prepare (48000.0, 64);

    // The options are documented as settable from any thread: here the message thread switches
    // them while the audio thread reads them in every block.
    AudioThread audio (rig, 64, 0, 0);

    for (int round = 0; round < 200; ++round)
    {
        rig.processor->setClipOversampledOutput ((round & 1) != 0);
        rig.processor->setMidiOutputEnabled ((round & 2) != 0);

        const auto seen = audio.blocks.load();
        while (audio.blocks.load() < seen + 1)
            std::this_thread::yield();
    }

    EXPECT_GE (audio.blocks.load(), 200);
}

namespace
{
    /** One host render thread that runs the jobs handed to it in turn; run() returns once the job
        has. Every job runs on the same thread, as a host's render thread renders every block. */
    class RenderThread
    {
    public:
        RenderThread()
            : thread ([this] {
                  std::unique_lock lock (mutex);

                  for (;;)
                  {
                      changed.wait (lock, [this] { return quit || job != nullptr; });

                      if (job == nullptr)
                          return;

                      lock.unlock();
                      job();
                      lock.lock();
                      job = nullptr;
                      changed.notify_all();
                  }
              })
        {
        }

        ~RenderThread()
        {
            {
                const std::scoped_lock lock (mutex);
                quit = true;
            }

            changed.notify_all();
            thread.join();
        }

        void run (std::function<void()> toRun)
        {
            std::unique_lock lock (mutex);
            job = std::move (toRun);
            changed.notify_all();
            changed.wait (lock, [this] { return job == nullptr; });
        }

    private:
        std::mutex mutex;
        std::condition_variable changed;
        std::function<void()> job;
        bool quit = false;
        std::thread thread;
    };
}

// Offline, a block that finds the output held by another caller waits for that caller to let go
// (up to QRVProcessorBase::offlineWaitMs), and only a render thread's own hold spares it the
// wait. fadeOutAndSuspend and fadeInAndResume may each be called on any thread: a hold the render
// thread took and another thread answered is over, and must not spare that render thread the wait
// for every later caller's hold. Here the later holder never lets go while the block runs, so the
// block returns only once its bounded wait is over: a lower bound the wait itself keeps.
TEST (ProcessorFadeConcurrency, AnOfflineBlockWaitsForAnotherHolderAfterAHoldAnsweredFromAnotherThread)
{
    for (const auto answeredFromAnotherThread : { false, true })
    {
        SCOPED_TRACE (answeredFromAnotherThread ? "the render thread's hold answered from another thread"
                                                : "the render thread's hold answered on it");
        Rig rig;
        constexpr int blockSize = 256;
        rig.processor->setNonRealtime (true);
        rig.harness.prepare (48000.0, blockSize);
        juce::AudioBuffer<float> block (2, blockSize);
        RenderThread render;

        render.run ([&] {
            for (int b = 0; b < 20; ++b)
                renderSineBlock (rig, block);

            rig.processor->fadeOutAndSuspend();

            if (! answeredFromAnotherThread)
                rig.processor->fadeInAndResume();
        });

        if (answeredFromAnotherThread)
            rig.processor->fadeInAndResume();

        render.run ([&] {
            for (int b = 0; b < 40; ++b)
                renderSineBlock (rig, block);
        });

        ASSERT_FALSE (rig.isSuspended());
        ASSERT_GT (block.getMagnitude (0, blockSize), 0.1f) << "the output is back before the second hold";

        // Another caller's hold, on this thread; no block comes, so it cuts and returns.
        rig.processor->fadeOutAndSuspend();
        ASSERT_TRUE (rig.isSuspended());

        double waitedMs = 0.0;
        render.run ([&] {
            const auto began = std::chrono::steady_clock::now();
            renderSineBlock (rig, block);
            waitedMs = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - began).count();
        });

        rig.processor->fadeInAndResume();

        std::cout << "[ measured ] the block under another caller's hold returned after " << waitedMs << " ms"
                  << std::endl;
        EXPECT_GE (waitedMs, (double) QRVProcessorBase::offlineWaitMs)
            << "the block went on under another caller's hold without waiting for it";
    }
}
