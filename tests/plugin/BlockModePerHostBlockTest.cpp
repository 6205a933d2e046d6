// The host's word on each block decides whether that block is real time or offline, whatever came
// before it without a new activation: in the small raw hosts of our own, the VST2 answering the
// process level request, the VST3 sending each block in its mode.
//
// A host that renders its first blocks after the activation offline (a freeze, or a bounce at the
// start of a session) and then plays in real time must get real-time blocks that never wait, also
// while another thread restores a large state (~350 KB, the nodes' attributes padded, which takes
// the restoring thread a few hundred milliseconds). Judged without the clock: the audio thread's
// voluntary context switches (getrusage) inside each real-time call count every time it slept or
// waited for a lock another thread held. Only the module's own process call is counted: the test's
// pacing between blocks, the tone it writes into the block and the copy of the block's output into
// the take are outside it. The longest calls, with and without the restores, are printed.
//
// The inverse: a host that plays in real time after the activation and then renders offline
// without activating again gets the offline waits, so that a restore from another thread during
// that render costs the bounce no more audio than a take (the offline table's bounds).

#include "BuiltPlugins.h"
#include "RawPluginHosts.h"
#include "SteadyTone.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iostream>
#include <thread>

namespace BlockModePerHostBlock
{
    using RawPluginHosts::RawHost;
    using RawPluginHosts::Rendering;
    using Clock = std::chrono::steady_clock;

    constexpr int blockSize = 256;
    constexpr double hostRate = SteadyTone::rate;

    /** The calling thread's voluntary context switches and page faults so far. */
    struct ThreadCounts
    {
        long voluntarySwitches = 0, minorFaults = 0, majorFaults = 0;

        static ThreadCounts now()
        {
            rusage usage {};
            ::getrusage (RUSAGE_THREAD, &usage);
            return { usage.ru_nvcsw, usage.ru_minflt, usage.ru_majflt };
        }

        ThreadCounts operator- (const ThreadCounts& before) const
        {
            return { voluntarySwitches - before.voluntarySwitches,
                     minorFaults - before.minorFaults,
                     majorFaults - before.majorFaults };
        }
    };

    /** The state blob with every node element (those that keep a "Bypassed" attribute) given
        padding attributes until the blob has grown by about `extraBytes`: what a state with many
        node properties costs a restore, with the same sound. The blob is "VC2!", the text's
        length (32-bit little endian), the XML text and a zero byte. */
    juce::MemoryBlock paddedState (const juce::MemoryBlock& state, int extraBytes)
    {
        const auto* bytes = static_cast<const char*> (state.getData());

        if (state.getSize() < 9 || std::memcmp (bytes, "VC2!", 4) != 0)
        {
            ADD_FAILURE() << "the state is not a VC2! blob";
            return state;
        }

        auto xml = juce::parseXML (juce::String::fromUTF8 (bytes + 8, (int) state.getSize() - 9));

        if (xml == nullptr)
        {
            ADD_FAILURE() << "the state holds no XML";
            return state;
        }

        juce::Array<juce::XmlElement*> nodes;
        std::function<void (juce::XmlElement&)> collect = [&] (juce::XmlElement& element) {
            if (element.hasAttribute ("Bypassed"))
                nodes.add (&element);

            for (auto* child : element.getChildIterator())
                collect (*child);
        };
        collect (*xml);

        if (nodes.isEmpty())
        {
            ADD_FAILURE() << "the state has no node elements";
            return state;
        }

        constexpr int attributeLength = 10;
        const juce::String filler = juce::String::repeatedString ("0123456789", attributeLength / 10);

        for (int i = 0; i * (attributeLength + 16) < extraBytes; ++i)
            nodes[i % nodes.size()]->setAttribute ("Padding" + juce::String (i), filler);

        const auto text = xml->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
        const auto textBytes = text.toUTF8();
        const auto length = (juce::uint32) std::strlen (textBytes);

        juce::MemoryBlock padded;
        padded.append ("VC2!", 4);
        const char lengthBytes[4] { (char) (length & 0xff),
                                    (char) ((length >> 8) & 0xff),
                                    (char) ((length >> 16) & 0xff),
                                    (char) ((length >> 24) & 0xff) };
        padded.append (lengthBytes, 4);
        padded.append (textBytes, length);
        padded.append ("", 1);
        return padded;
    }

    /** What one process call did on the audio thread. */
    struct CallRecord
    {
        ThreadCounts counts;
        double ms = 0.0;
    };

    /**
        A host that counts and times each process call of the host it stands for, and only that
        call: the module's own work on the audio thread. The test's own writes would count
        otherwise: the copy of each block into a take of several megabytes first touches a page
        of it every few blocks, and such a page fault sleeps on the process's memory map lock
        while another thread of the process maps or unmaps memory (a thread starting or ending),
        which the kernel counts as a voluntary switch of the audio thread: a wait the module
        never made.
        Threading: as the host it stands for; the record is the audio thread's.
    */
    class CountingHost final : public RawHost
    {
    public:
        explicit CountingHost (RawHost& hostToCount) : host (hostToCount) {}

        /** What the last process call did. */
        const CallRecord& lastCall() const noexcept { return last; }

        bool isOpen() const override { return host.isOpen(); }
        void activate (int largestBlock) override { host.activate (largestBlock); }
        void deactivate() override { host.deactivate(); }
        void stopProcessing() override { host.stopProcessing(); }
        void startProcessing() override { host.startProcessing(); }
        void renderAs (Rendering rendering) override { host.renderAs (rendering); }
        juce::MemoryBlock getState() override { return host.getState(); }
        void setState (const juce::MemoryBlock& state) override { host.setState (state); }
        int getLatency() override { return host.getLatency(); }

        void process (float** inputs, float** outputs, int numSamples, bool bypassed) override
        {
            const auto before = ThreadCounts::now();
            const auto began = Clock::now();
            host.process (inputs, outputs, numSamples, bypassed);
            const auto ms = std::chrono::duration<double, std::milli> (Clock::now() - began).count();
            last = { ThreadCounts::now() - before, ms };
        }

    private:
        RawHost& host;
        CallRecord last;
    };

    /** Plays one block of the steady tone; what the module's process call did. */
    CallRecord playBlock (RawHost& host, RawPluginHosts::SteadyToneBlocks& blocks, int start, juce::AudioBuffer<float>& output)
    {
        CountingHost counting (host);
        blocks.play (counting, start, false, output);
        return counting.lastCall();
    }

    //==============================================================================================
    struct RealtimeRun
    {
        long switchesInRealtimeCalls = 0;
        long faultsInSwitchingCalls = 0; ///< the page faults, minor and major, of the calls that switched
        double longestRealtimeCallMs = 0.0;
        int realtimeBlocksDuringRestores = 0;
        int restoresDone = 0;
        double restoreMs = 0.0; ///< the longest restore call
    };

    /** Offline blocks first after the activation, then real-time blocks paced at the host's rate
        without a new activation; with restores, two restores of the padded state from another
        thread while the real-time blocks play. */
    RealtimeRun playOfflineThenRealtime (BuiltPlugins::Format format, bool withRestores)
    {
        RealtimeRun run;
        const auto host = RawPluginHosts::makeHost (format, Rendering::offline);

        if (! host->isOpen())
            return run;

        const auto state = paddedState (host->getState(), 350 * 1024);
        EXPECT_GT (state.getSize(), (size_t) 300 * 1024);
        host->activate (blockSize);

        constexpr int offlineBlocks = 8, realtimeBlocks = 375, longestRun = 4000;
        juce::AudioBuffer<float> output (2, (offlineBlocks + longestRun + 1) * blockSize);
        // Touched once here, so that the blocks' copies into it take no page fault of their own.
        output.clear();
        RawPluginHosts::SteadyToneBlocks blocks (blockSize);

        std::atomic<bool> restoring { false }, restoresOver { ! withRestores }, startRestores { false };
        std::thread restorer;

        if (withRestores)
            restorer = std::thread ([&] {
                while (! startRestores.load())
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));

                for (int i = 0; i < 2; ++i)
                {
                    restoring.store (true);
                    const auto began = Clock::now();
                    host->setState (state);
                    run.restoreMs = juce::jmax (
                        run.restoreMs, std::chrono::duration<double, std::milli> (Clock::now() - began).count());
                    restoring.store (false);
                    ++run.restoresDone;
                    std::this_thread::sleep_for (std::chrono::milliseconds (50));
                }

                restoresOver.store (true);
            });

        int start = 0;

        for (int b = 0; b < offlineBlocks; ++b, start += blockSize)
            playBlock (*host, blocks, start, output);

        host->renderAs (Rendering::realtime);
        const auto period = std::chrono::duration_cast<Clock::duration> (std::chrono::duration<double> (blockSize / hostRate));
        auto due = Clock::now();

        // The restores begin a little into the real-time blocks; the blocks go on, paced, until
        // both are over, and a while after.
        for (int b = 0; b < longestRun && (b < realtimeBlocks || ! restoresOver.load()); ++b, start += blockSize)
        {
            if (b == 40)
                startRestores.store (true);

            due += period;
            std::this_thread::sleep_until (due);

            const auto during = restoring.load();
            const auto call = playBlock (*host, blocks, start, output);
            run.switchesInRealtimeCalls += call.counts.voluntarySwitches;

            if (call.counts.voluntarySwitches != 0)
                run.faultsInSwitchingCalls += call.counts.minorFaults + call.counts.majorFaults;

            run.longestRealtimeCallMs = juce::jmax (run.longestRealtimeCallMs, call.ms);
            run.realtimeBlocksDuringRestores += during ? 1 : 0;
        }

        if (restorer.joinable())
            restorer.join();

        host->deactivate();
        return run;
    }

    class OfflineFirstThenRealtime : public ::testing::TestWithParam<BuiltPlugins::Format>
    {};

    TEST_P (OfflineFirstThenRealtime, RealtimeBlocksNeverWaitForARestore)
    {
        const auto format = GetParam();
        const auto without = playOfflineThenRealtime (format, false);
        const auto with = playOfflineThenRealtime (format, true);

        std::cout << "[ measured ] " << (format == BuiltPlugins::Format::vst3 ? "VST3" : "VST2")
                  << ", real-time blocks after offline ones: longest call " << juce::String (without.longestRealtimeCallMs, 3)
                  << " ms without restores, " << juce::String (with.longestRealtimeCallMs, 3) << " ms with two restores of "
                  << "the padded state (each up to " << juce::String (with.restoreMs, 1) << " ms, "
                  << with.realtimeBlocksDuringRestores << " blocks during them); voluntary switches in real-time calls "
                  << without.switchesInRealtimeCalls << " / " << with.switchesInRealtimeCalls << std::endl;

        ASSERT_EQ (with.restoresDone, 2);
        EXPECT_GT (with.realtimeBlocksDuringRestores, 0) << "no real-time block came while a restore ran";
        EXPECT_EQ (with.switchesInRealtimeCalls, 0)
            << "a real-time block slept or waited for a lock (page faults in the calls that did: "
            << with.faultsInSwitchingCalls << ")";
        EXPECT_EQ (without.switchesInRealtimeCalls, 0)
            << "a real-time block slept or waited for a lock (page faults in the calls that did: "
            << without.faultsInSwitchingCalls << ")";
    }

    INSTANTIATE_TEST_SUITE_P (Formats,
                              OfflineFirstThenRealtime,
                              ::testing::Values (BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2),
                              [] (const auto& testInfo) { return testInfo.param == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2"; });

    //==============================================================================================
    /** Quiet: below -80 dBFS on both channels over a period of the tone around the sample. */
    bool isQuiet (const juce::AudioBuffer<float>& output, int i, int end)
    {
        for (int j = juce::jmax (0, i - 24); j < juce::jmin (end, i + 25); ++j)
            if (juce::jmax (std::abs (output.getSample (0, j)), std::abs (output.getSample (1, j))) >= 1.0e-4f)
                return false;

        return true;
    }

    class RealtimeFirstThenOffline : public ::testing::TestWithParam<BuiltPlugins::Format>
    {};

    // Real-time blocks first, then a flat-out offline render without a new activation, and a
    // restore of the instance's own state from another thread ten seconds into it. A render that
    // went on past the restore without waiting would lose seconds of audio to it.
    TEST_P (RealtimeFirstThenOffline, OfflineBlocksWaitForARestoreFromAnotherThread)
    {
        const auto format = GetParam();
        const auto host = RawPluginHosts::makeHost (format, Rendering::realtime);
        ASSERT_TRUE (host->isOpen());
        host->activate (blockSize);

        constexpr int realtimeBlocks = 375;
        constexpr int restoreAt = 10 * 48000, afterTheCall = 5 * 48000, maximumSamples = 40 * 48000;
        juce::AudioBuffer<float> output (2, maximumSamples + blockSize);
        output.clear();
        RawPluginHosts::SteadyToneBlocks blocks (blockSize);

        const auto state = host->getState();
        std::atomic<bool> ask { false }, began { false }, done { false };
        std::atomic<int> rendered { 0 }, beganAt { -1 }, endedAt { -1 };

        std::thread restorer ([&] {
            while (! ask.load())
                std::this_thread::sleep_for (std::chrono::microseconds (100));

            beganAt.store (rendered.load());
            began.store (true);
            host->setState (state);
            endedAt.store (rendered.load());
            done.store (true);
        });

        long offlineSwitches = 0;
        int start = 0;

        for (; start + blockSize <= maximumSamples; start += blockSize)
        {
            if (start / blockSize == realtimeBlocks)
                host->renderAs (Rendering::offline);

            if (start >= restoreAt && ! ask.exchange (true))
                while (! began.load())
                    std::this_thread::yield();

            if (done.load() && start >= endedAt.load() + afterTheCall)
                break;

            const auto call = playBlock (*host, blocks, start, output);
            rendered.store (start + blockSize);

            if (start / blockSize >= realtimeBlocks)
                offlineSwitches += call.counts.voluntarySwitches;
        }

        ask.store (true);
        restorer.join();
        ASSERT_TRUE (done.load()) << "the restore had not returned by the end of the render";

        const auto end = start;
        const auto from = beganAt.load();
        int quietAfter = 0;

        for (int i = from; i < end; ++i)
            quietAfter += isQuiet (output, i, end) ? 1 : 0;

        const auto steady = SteadyTone::largestStep (output, from - 5120, from).size;
        const auto across = SteadyTone::largestStep (output, from, end);

        std::cout << "[ measured ] " << (format == BuiltPlugins::Format::vst3 ? "VST3" : "VST2")
                  << ", offline after real-time blocks: " << juce::String (1000.0 * quietAfter / hostRate, 1)
                  << " ms quiet after the restore, largest step " << juce::String (across.size / steady, 2)
                  << "x the steady; voluntary switches in offline calls " << offlineSwitches << std::endl;

        EXPECT_LE (quietAfter, 4800) << "the offline render went on past the restore";
        EXPECT_FALSE (isQuiet (output, end - 1, end)) << "silent to the end";
        EXPECT_LE (across.size, 1.5f * steady);
    }

    INSTANTIATE_TEST_SUITE_P (Formats,
                              RealtimeFirstThenOffline,
                              ::testing::Values (BuiltPlugins::Format::vst3, BuiltPlugins::Format::vst2),
                              [] (const auto& testInfo) { return testInfo.param == BuiltPlugins::Format::vst3 ? "Vst3" : "Vst2"; });
}
