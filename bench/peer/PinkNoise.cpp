/*
 * White noise from a seeded generator is run through a bank of recursive filters, then the
 * finished channel is measured and scaled to the requested level. The level can only be set after
 * the last sample, so the unscaled signal is held in double precision until then. The stereo
 * version makes two such channels independently.
 */
#include "PinkNoise.h"

#include <cmath>
#include <random>

std::vector<float> PinkNoise::makeChannel (std::uint32_t seed, std::size_t numSamples, double rmsDecibels)
{
    std::mt19937 generator (seed);
    std::vector<double> pink (numSamples);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0;
    double sumOfSquares = 0;

    for (auto& sample : pink)
    {
        // The top 24 bits of the 32-bit draw, as a uniform value in [-1, 1).
        const auto white = (double) (generator() >> 8) * (2.0 / 16777216.0) - 1.0;

        b0 = 0.99886 * b0 + white * 0.0555179;
        b1 = 0.99332 * b1 + white * 0.0750759;
        b2 = 0.96900 * b2 + white * 0.1538520;
        b3 = 0.86650 * b3 + white * 0.3104856;
        b4 = 0.55000 * b4 + white * 0.5329522;
        b5 = -0.7616 * b5 - white * 0.0168980;
        // b6 is read before the next line renews it, so it contributes the previous sample's white
        // value; swapping the two lines would change the filter.
        sample = b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362;
        b6 = white * 0.115926;
        sumOfSquares += sample * sample;
    }

    const auto rms = numSamples > 0 ? std::sqrt (sumOfSquares / (double) numSamples) : 1.0;
    // With a target of -20 dB and a measured RMS of 0.5, the scale is 0.1 / 0.5 = 0.2. An all-zero
    // signal gets scale 0 instead of a division by zero. Nothing is clipped, so peaks may exceed 1
    // at high levels.
    const auto scale = rms > 0 ? std::pow (10.0, rmsDecibels / 20.0) / rms : 0.0;

    std::vector<float> channel (numSamples);

    for (std::size_t i = 0; i < numSamples; ++i)
        channel[i] = (float) (pink[i] * scale);

    return channel;
}

std::vector<std::vector<float>> PinkNoise::makeStereo (std::uint32_t seed, std::size_t numSamples, double rmsDecibels)
{
    return { makeChannel (seed, numSamples, rmsDecibels), makeChannel (seed + 1, numSamples, rmsDecibels) };
}
