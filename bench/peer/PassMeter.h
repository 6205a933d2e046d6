#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <cmath>
#include <vector>

/**
    What one pass of the test signal through a contender measured: the mean time of its process
    call per block, and enough of its output to tell that it really processed.
*/
struct PassFigures
{
    double microsecondsPerBlock = 0.0;  ///< mean wall-clock time of one process call
    int numBlocks = 0;                  ///< blocks rendered (whole blocks only)
    double maxDifference = 0.0;         ///< largest |output - input| over both channels
    double outputRmsDecibels = -300.0;  ///< RMS of both output channels, dBFS
    bool finite = true;                 ///< no NaN or infinity in the output
};

/**
    Renders source (two channels) through process in whole blocks of blockSize, at most maxBlocks
    of them when maxBlocks >= 0. Each block is copied into buffer (any further channels of buffer
    are cleared), handed to process (buffer), and only that call is timed; the checks on the output
    run outside the timed part. buffer must hold blockSize samples and at least two channels.

    Shared by the host and the bare node's probe, so both time exactly the same way. Called on the
    thread that plays the host's audio thread.
*/
template <typename Process>
PassFigures renderPass (const std::vector<std::vector<float>>& source, int blockSize,
                        juce::AudioBuffer<float>& buffer, Process&& process, int maxBlocks = -1)
{
    using Clock = std::chrono::steady_clock;

    PassFigures figures;
    const auto total = (int) source[0].size() / blockSize;
    figures.numBlocks = maxBlocks >= 0 ? juce::jmin (maxBlocks, total) : total;

    Clock::duration busy {};
    double sumOfSquares = 0.0;

    for (int block = 0; block < figures.numBlocks; ++block)
    {
        const auto start = (size_t) block * (size_t) blockSize;

        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            if (channel < 2)
                buffer.copyFrom (channel, 0, source[(size_t) channel].data() + start, blockSize);
            else
                buffer.clear (channel, 0, blockSize);
        }

        const auto before = Clock::now();
        process (buffer);
        busy += Clock::now() - before;

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* in = source[(size_t) channel].data() + start;
            const auto* out = buffer.getReadPointer (channel);

            for (int i = 0; i < blockSize; ++i)
            {
                figures.finite = figures.finite && std::isfinite (out[i]);
                figures.maxDifference = juce::jmax (figures.maxDifference, (double) std::abs (out[i] - in[i]));
                sumOfSquares += (double) out[i] * (double) out[i];
            }
        }
    }

    if (figures.numBlocks > 0)
    {
        const auto numSamples = 2.0 * figures.numBlocks * blockSize;
        figures.microsecondsPerBlock = std::chrono::duration<double, std::micro> (busy).count() / figures.numBlocks;
        figures.outputRmsDecibels = 10.0 * std::log10 (juce::jmax (1.0e-30, sumOfSquares / numSamples));
    }

    return figures;
}
