#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>
#include <vector>

#include "foundation/settings/QRVGlobalProperties.h"
#include "tests/support/ProcessorRig.h"

// The processor's fades and change requests against an audio thread that keeps running, as the
// message thread and the host's audio thread meet in a session.

namespace
{
    using Rig = ProcessorRig;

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
    ASSERT_TRUE (rig.harness.process (block)); // the whole fade-in fits in this block

    // Audio now runs on its own thread; its first block comes a little after the call below.
    AudioThread audio (rig, 2048, 20, 2);

    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto blocksBefore = audio.blocks.load();
    const auto calledAt = juce::Time::getMillisecondCounter();
    rig.processor->fadeOutAndSuspend();
    const auto waitedMs = juce::Time::getMillisecondCounter() - calledAt;
    const auto blocksDuring = audio.blocks.load() - blocksBefore;

    // Suspended at its return, whatever happened. It returned because this fade ended, which
    // takes a block (one holds the whole fade); only a machine too loaded to render a block
    // within the 66 ms that a host of 2048-sample blocks may take may have made it go on without.
    EXPECT_TRUE (rig.isSuspended());
    EXPECT_TRUE (blocksDuring >= 1 || waitedMs >= 60)
        << "returned after " << waitedMs << " ms, before the block that ends its fade-out";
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

    const auto render = [&] {
        for (int i = 0; i < blockSize; ++i)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, i, 0.5f * std::sin (0.1f * (float) i));

        rig.harness.process (block);
    };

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
