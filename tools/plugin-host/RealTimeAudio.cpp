/*
 * Plays a test signal of about one second as a loop through the instance, on a thread that sleeps
 * between blocks until the next is due. The thread's life lies strictly between prepare() and
 * release(), so process() never overlaps either. A separate static function reads the process's
 * CPU time.
 */
#include "RealTimeAudio.h"

#include "TestSignal.h"

#include <chrono>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include <sys/resource.h>
#endif

RealTimeAudio::RealTimeAudio (HostedPlugin& i, double rate, int block)
    : instance (i), sampleRate (rate), blockSize (block), signal (TestSignal::generate (rate, juce::roundToInt (rate)))
{
    instance.prepare (sampleRate, blockSize);
    thread = std::thread ([this] { run(); });
}

RealTimeAudio::~RealTimeAudio()
{
    stopping = true;
    // Waits for the block in progress and the sleep after it; only then may the instance be
    // released.
    thread.join();
    instance.release();
}

void RealTimeAudio::run()
{
    // One buffer carries input and output, so it takes the larger channel count.
    const auto channels = juce::jmax (instance.getNumInputChannels(), instance.getNumOutputChannels());
    juce::AudioBuffer<float> block (channels, blockSize);
    const auto period = std::chrono::duration<double> (blockSize / sampleRate);
    auto due = std::chrono::steady_clock::now();
    int position = 0;

    while (! stopping)
    {
        for (int ch = 0; ch < channels; ++ch)
        {
            // At the signal's end the block is filled up from its start: with 48000 samples and
            // blocks of 512, position 47616 leaves 384, and 128 follow from 0.
            const auto length = juce::jmin (blockSize, signal.getNumSamples() - position);
            block.copyFrom (ch, 0, signal, ch % signal.getNumChannels(), position, length);

            if (length < blockSize)
                block.copyFrom (ch, length, signal, ch % signal.getNumChannels(), 0, blockSize - length);
        }

        position = (position + blockSize) % signal.getNumSamples();
        instance.process (block);
        ++blocksRendered;

        // Counting from the last due time, not from now, keeps delays from adding up; after a late
        // block the sleep is shorter or none.
        due += std::chrono::duration_cast<std::chrono::steady_clock::duration> (period);
        std::this_thread::sleep_until (due);
    }
}

double RealTimeAudio::getProcessCpuSeconds()
{
#if JUCE_WINDOWS
    FILETIME created, exited, kernel, user;

    if (! GetProcessTimes (GetCurrentProcess(), &created, &exited, &kernel, &user))
        return 0.0;

    const auto seconds = [] (const FILETIME& t) {
        // FILETIME counts in units of 100 ns, its two halves forming one 64-bit number.
        return (double) ((juce::uint64) t.dwHighDateTime << 32 | t.dwLowDateTime) * 1.0e-7;
    };

    return seconds (kernel) + seconds (user);
#else
    rusage usage {};

    if (getrusage (RUSAGE_SELF, &usage) != 0)
        return 0.0;

    const auto seconds = [] (const timeval& t) { return (double) t.tv_sec + (double) t.tv_usec * 1.0e-6; };
    return seconds (usage.ru_utime) + seconds (usage.ru_stime);
#endif
}
