#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "foundation/settings/QRVGlobalProperties.h"
#include "tests/support/ProcessorRig.h"

// The processor's fades and change requests against an audio thread that keeps running, as the
// message thread and the host's audio thread meet in a session.

namespace
{
    using Rig = ProcessorRig;

    /** Runs blocks on a thread of its own until stopped, optionally pausing between blocks. */
    class AudioThread
    {
    public:
        AudioThread (Rig& r, int blockSize, int startDelayMs, int pauseMs)
            : rig (r), thread ([this, blockSize, startDelayMs, pauseMs] {
                  juce::AudioBuffer<float> buffer (2, blockSize);
                  juce::Thread::sleep (startDelayMs);

                  while (! stop.load())
                  {
                      buffer.clear();
                      rig.harness.process (buffer);
                      ++blocks;

                      if (pauseMs > 0)
                          juce::Thread::sleep (pauseMs);
                      else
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

    // A fade-out asked for on another thread is not waited for: its end leaves the event signalled.
    std::thread ([&] { rig.processor->fadeOutAndSuspend(); }).join();
    ASSERT_TRUE (rig.harness.process (block));
    ASSERT_TRUE (rig.isSuspended());

    rig.processor->fadeInAndResume();
    ASSERT_TRUE (rig.harness.process (block)); // the whole fade-in fits in this block

    // Audio now runs on its own thread; its first block comes a little after the call below.
    AudioThread audio (rig, 2048, 20, 2);

    ASSERT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
    const auto calledAt = juce::Time::getMillisecondCounter();
    rig.processor->fadeOutAndSuspend();
    const auto waitedMs = juce::Time::getMillisecondCounter() - calledAt;

    // It returned because this fade ended, so processing is already suspended; only on a machine
    // too loaded to render one block in time may the wait have run out instead.
    EXPECT_TRUE (rig.isSuspended() || waitedMs >= (juce::uint32) QRVProcessorBase::fadeOutWaitMs - 10)
        << "returned after " << waitedMs << " ms with the fade unfinished";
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

        // The wait inside fadeOutAndSuspend is bounded (200 ms); on a loaded machine the audio
        // thread may need longer to finish the fade, which must still end suspended.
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

    const auto seen = audio.blocks.load();
    while (audio.blocks.load() < seen + 2)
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
