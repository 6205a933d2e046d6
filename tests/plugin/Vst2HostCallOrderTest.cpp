// Host call orders made through our own small VST2 host, with nothing between it and the built
// module: process calls while the effect is suspended (after a suspend, or before any resume), and
// a host thread suspending and resuming the effect while its audio thread keeps processing.

#include "tests/support/Vst2ModuleHost.h"

#if TARVEX_COUNTS_ALLOCATIONS
#include "tests/realtime/MallocCounter.h"
#endif

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

namespace
{
    constexpr float sampleRate = 44100.0f;
    constexpr int announcedBlock = 512;
    constexpr int longestBlock = 65536;

    /** A host's stereo input and output buffers, apart from each other, as long as the longest
        block; the input holds a tone. */
    struct HostBuffers
    {
        HostBuffers()
        {
            for (int i = 0; i < longestBlock; ++i)
                input[0][(size_t) i] = input[1][(size_t) i] = 0.4f * std::sin (0.05f * (float) i);
        }

        void fillOutputs (float value)
        {
            output[0].assign (output[0].size(), value);
            output[1].assign (output[1].size(), value);
        }

        /** Whether the first n samples of every output channel pass the test. */
        bool outputsAre (int n, bool (*test) (float)) const
        {
            for (const auto& channel : output)
                for (int i = 0; i < n; ++i)
                    if (! test (channel[(size_t) i]))
                        return false;

            return true;
        }

        std::vector<float> input[2] { std::vector<float> (longestBlock), std::vector<float> (longestBlock) };
        std::vector<float> output[2] { std::vector<float> (longestBlock), std::vector<float> (longestBlock) };
        float* inputs[2] { input[0].data(), input[1].data() };
        float* outputs[2] { output[0].data(), output[1].data() };
    };

    bool isZero (float sample) { return sample == 0.0f; }
    bool isFinite (float sample) { return std::isfinite (sample); }

    std::unique_ptr<Vst2ModuleHost> openBuiltEffect()
    {
        auto host = std::make_unique<Vst2ModuleHost>();

        if (const auto* failure = host->open (TARVEX_BUILT_VST2))
        {
            ADD_FAILURE() << "cannot open " << TARVEX_BUILT_VST2 << ": " << failure;
            return nullptr;
        }

        return host;
    }

    //==============================================================================================
    struct SuspendedCase
    {
        const char* name;
        bool processedBeforeSuspend; // resumed and processed first; otherwise never resumed at all
    };

    class Vst2ProcessWhileSuspended : public testing::TestWithParam<SuspendedCase>
    {};

    // 8 blocks of the announced size, then 2 far longer: silence, written into every output sample
    // of every block, with nothing allocated; once resumed, the same blocks are processed.
    TEST_P (Vst2ProcessWhileSuspended, OutputsSilenceWithoutAllocatingAndProcessesOnceResumed)
    {
        auto host = openBuiltEffect();
        ASSERT_NE (host, nullptr);
        HostBuffers buffers;

        if (GetParam().processedBeforeSuspend)
        {
            host->start (sampleRate, announcedBlock);

            for (int block = 0; block < 4; ++block)
                host->process (buffers.inputs, buffers.outputs, announcedBlock);
        }
        else
        {
            host->dispatch (Vst2::effSetSampleRate, 0, sampleRate);
            host->dispatch (Vst2::effSetBlockSize, announcedBlock);
        }

        host->dispatch (Vst2::effMainsChanged, 0);

        const std::vector<int> blocks { 512, 512, 512, 512, 512, 512, 512, 512, longestBlock, longestBlock };
        bool allSilent = true;

        const auto processBlocks = [&] {
            for (const auto length : blocks)
            {
                buffers.fillOutputs (1.0f);
                host->process (buffers.inputs, buffers.outputs, length);
                allSilent = allSilent && buffers.outputsAre (length, isZero);
            }
        };

#if TARVEX_COUNTS_ALLOCATIONS
        const auto counts = MallocCounter::countOnAudioThread (processBlocks);
        EXPECT_EQ (counts.allocations, 0) << counts.bytes << " bytes allocated by process calls while suspended";
#else
        processBlocks();
#endif
        EXPECT_TRUE (allSilent) << "a process call while suspended must output silence";

        host->dispatch (Vst2::effMainsChanged, 1);
        bool allFinite = true;
        bool anySound = false;

        for (const auto length : blocks)
        {
            buffers.fillOutputs (0.0f);
            host->process (buffers.inputs, buffers.outputs, length);
            allFinite = allFinite && buffers.outputsAre (length, isFinite);
            anySound = anySound || ! buffers.outputsAre (length, isZero);
        }

        EXPECT_TRUE (allFinite);
        EXPECT_TRUE (anySound) << "once resumed, the effect must process again";
    }

    INSTANTIATE_TEST_SUITE_P (HostCallOrders,
                              Vst2ProcessWhileSuspended,
                              testing::Values (SuspendedCase { "AfterProcessing", true },
                                               SuspendedCase { "BeforeAnyResume", false }),
                              [] (const auto& testInfo) { return std::string (testInfo.param.name); });

    //==============================================================================================
    // A host thread suspends and resumes the effect 100 times, 0.5 ms apart, while the audio thread
    // processes without a pause; three instances in turn. Every block's output stays finite.
    TEST (Vst2SuspendResumeRace, ProcessCallsSurviveSuspendsAndResumesFromAnotherThread)
    {
        for (int run = 0; run < 3; ++run)
        {
            auto host = openBuiltEffect();
            ASSERT_NE (host, nullptr);
            host->start (sampleRate, announcedBlock);

            HostBuffers buffers;
            std::atomic<bool> stop { false };
            std::atomic<bool> allFinite { true };
            std::atomic<long> blocksProcessed { 0 };

            std::thread audioThread ([&] {
                while (! stop.load())
                {
                    host->process (buffers.inputs, buffers.outputs, announcedBlock);

                    if (! buffers.outputsAre (announcedBlock, isFinite))
                        allFinite = false;

                    ++blocksProcessed;
                }
            });

            for (int cycle = 0; cycle < 100; ++cycle)
            {
                host->dispatch (Vst2::effMainsChanged, 0);
                std::this_thread::sleep_for (std::chrono::microseconds (500));
                host->dispatch (Vst2::effMainsChanged, 1);
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }

            stop = true;
            audioThread.join();

            EXPECT_TRUE (allFinite.load()) << "run " << run;
            EXPECT_GT (blocksProcessed.load(), 0) << "run " << run;
            host->close();
        }
    }
}
