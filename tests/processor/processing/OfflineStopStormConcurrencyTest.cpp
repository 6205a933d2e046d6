#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>

#include "tests/support/ProcessorRig.h"

// A host may stop and start its blocks at any time while active (VST3 setProcessing, VST2
// effStopProcess / effStartProcess), from a thread of its own, beside a block: JUCE's VST3 wrapper
// calls reset() without the callback lock, the VST2 wrapper from its dispatcher. A storm of such
// stops during a flat-out offline render, with restores from a third thread, must touch nothing the
// audio thread owns (the ThreadSanitizer build, label tsan, reports any race) and must not leave
// the render silent: a stop is not the end of the stream.

namespace
{
    /** A sine at half full scale, continuous from block to block. */
    void fillSine (juce::AudioBuffer<float>& block, juce::int64 start)
    {
        for (int i = 0; i < block.getNumSamples(); ++i)
            for (int channel = 0; channel < 2; ++channel)
                block.setSample (channel, i, 0.5f * std::sin (0.13f * (float) (start + i)));
    }
}

TEST (ProcessorHostStopConcurrency, AStopStartStormDuringAnOfflineRenderRacesNothingAndLeavesItHeard)
{
    ProcessorRig rig;
    constexpr int blockSize = 256;
    rig.processor->setNonRealtime (true);
    rig.harness.prepare (48000.0, blockSize);

    juce::MemoryBlock state;
    rig.processor->getStateInformation (state);

    std::atomic<bool> rendering { true };
    std::atomic<int> stops { 0 }, restores { 0 };

    std::thread stopper ([&] {
        // 200 stop and start pairs: a start is the next block, so a stop is all there is to send.
        while (rendering.load() && stops.load() < 200)
        {
            rig.processor->reset();
            ++stops;
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    std::thread restorer ([&] {
        while (rendering.load() && restores.load() < 5)
        {
            rig.processor->setStateInformation (state.getData(), (int) state.getSize());
            ++restores;
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
    });

    juce::AudioBuffer<float> block (2, blockSize);
    juce::int64 position = 0;

    // Flat out until both storms are over, then two seconds of audio more.
    while (stops.load() < 200 || restores.load() < 5)
    {
        fillSine (block, position);
        rig.harness.process (block);
        position += blockSize;
    }

    rendering.store (false);
    stopper.join();
    restorer.join();

    float lastPeak = 0.0f;

    for (int b = 0; b < 2 * 48000 / blockSize; ++b)
    {
        fillSine (block, position);
        rig.harness.process (block);
        position += blockSize;
        lastPeak = block.getMagnitude (0, blockSize);
    }

    EXPECT_FALSE (rig.isSuspended());
    EXPECT_GT (lastPeak, 0.05f) << "silent to the end after " << stops.load() << " stops and " << restores.load()
                                << " restores";
}
