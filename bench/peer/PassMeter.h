#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <chrono>
#include <cmath>
#include <vector>

/**
    What a contender's blocks of the test signal measured over a round: the time of its process
    calls, and enough of its output to tell that it really processed.
*/
struct PassFigures
{
    std::chrono::steady_clock::duration busy {}; ///< wall-clock time inside the process calls
    int numBlocks = 0;                           ///< blocks rendered
    int numSamplesPerBlock = 0;
    double maxDifference = 0.0; ///< largest |output - input| over both channels
    double sumOfSquares = 0.0;  ///< of both output channels
    bool finite = true;         ///< no NaN or infinity in the output

    /** The mean time of one process call; 0 before the first block. */
    double microsecondsPerBlock() const
    {
        return numBlocks > 0 ? std::chrono::duration<double, std::micro> (busy).count() / numBlocks : 0.0;
    }

    /** The RMS of both output channels in dBFS. */
    double outputRmsDecibels() const
    {
        const auto numSamples = 2.0 * numBlocks * numSamplesPerBlock;
        return 10.0 * std::log10 (juce::jmax (1.0e-30, numSamples > 0 ? sumOfSquares / numSamples : 0.0));
    }
};

/**
    Renders the blocks firstBlock .. endBlock - 1 (of blockSize samples) of source (two channels)
    through process and adds what they measured to figures. Each block is copied into buffer
    (which must hold blockSize samples and two channels), handed to process (buffer), and only
    that call is timed; the checks on the output run outside the timed part.

    Called on the thread that plays the host's audio thread.
*/
template <typename Process>
void renderBlocks (const std::vector<std::vector<float>>& source,
                   int blockSize,
                   int firstBlock,
                   int endBlock,
                   juce::AudioBuffer<float>& buffer,
                   Process&& process,
                   PassFigures& figures)
{
    using Clock = std::chrono::steady_clock;
    figures.numSamplesPerBlock = blockSize;

    for (int block = firstBlock; block < endBlock; ++block)
    {
        const auto start = (size_t) block * (size_t) blockSize;

        for (int channel = 0; channel < 2; ++channel)
            buffer.copyFrom (channel, 0, source[(size_t) channel].data() + start, blockSize);

        const auto before = Clock::now();
        process (buffer);
        figures.busy += Clock::now() - before;
        ++figures.numBlocks;

        for (int channel = 0; channel < 2; ++channel)
        {
            const auto* in = source[(size_t) channel].data() + start;
            const auto* out = buffer.getReadPointer (channel);

            for (int i = 0; i < blockSize; ++i)
            {
                figures.finite = figures.finite && std::isfinite (out[i]);
                figures.maxDifference = juce::jmax (figures.maxDifference, (double) std::abs (out[i] - in[i]));
                figures.sumOfSquares += (double) out[i] * (double) out[i];
            }
        }
    }
}
