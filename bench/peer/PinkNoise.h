#pragma once

#include <cstdint>
#include <vector>

/**
    The peer benchmark's test signal: stereo pink noise, the same samples on every run and in every
    program that makes it (a fixed seed, a generator whose sequence the C++ standard defines, and
    no library distribution). Each channel is its own noise, scaled so that its RMS level is the
    one asked for.

    No state; callable from any thread.
*/
namespace PinkNoise
{
    /** One channel: numSamples samples of white noise from seed through Paul Kellet's refined
        pink filter (about -3 dB per octave from 10 Hz to the top of the band), scaled to an RMS of
        rmsDecibels dBFS. */
    std::vector<float> makeChannel (std::uint32_t seed, std::size_t numSamples, double rmsDecibels);

    /** The two channels every contender hears: seeds seed and seed + 1. */
    std::vector<std::vector<float>> makeStereo (std::uint32_t seed, std::size_t numSamples, double rmsDecibels);
}
