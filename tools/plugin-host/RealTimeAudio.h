#pragma once

#include "HostedPlugin.h"

#include <atomic>
#include <thread>

/**
    Renders the test signal through an instance in real time on an audio thread of its own, one
    block per block period, as a host does while the editor is open: the editor's meters then move
    as they would in use.

    Threading: construct and destroy on the host's main thread; the instance is processed only on
    the audio thread while this lives.
*/
class RealTimeAudio
{
public:
    /** Prepares the instance and starts the audio thread. */
    RealTimeAudio (HostedPlugin& instance, double sampleRate, int blockSize);

    /** Stops the audio thread and releases the instance. */
    ~RealTimeAudio();

    /** The blocks rendered so far. */
    int getBlocksRendered() const noexcept { return blocksRendered.load(); }

    /** The CPU time this process has used so far, every thread counted (user and system), in
        seconds; 0 where the platform does not tell. */
    static double getProcessCpuSeconds();

private:
    void run();

    HostedPlugin& instance;
    const double sampleRate;
    const int blockSize;
    juce::AudioBuffer<float> signal;
    std::atomic<bool> stopping { false };
    std::atomic<int> blocksRendered { 0 };
    std::thread thread;

    JUCE_DECLARE_NON_COPYABLE (RealTimeAudio)
};
