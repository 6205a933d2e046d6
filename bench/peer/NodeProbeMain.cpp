/*
    tarvex_peer_node: the compressor node alone, outside the plug-in and its framework, on the peer
    benchmark's test signal. The peer benchmark runs it once per round as a child process (it
    links the framework, whose JUCE is configured without plug-in hosting, so it cannot share the
    host's process) and reads the one line it prints.

        tarvex_peer_node <block size> <depth> <tone> <mix> <sample rate> <seconds> <seed> <rms dBFS>

    Depth, Tone and Mix are normalised values (0..1). The node is prepared directly (no graph) at
    the rate and block size, its three parameters attached, settles over 50 blocks, and then
    renders every whole block of the signal, each process call timed. Prints

        node <µs per block> <blocks> <max |out - in|> <output RMS dBFS> <1 if finite, else 0>

    and exits with 0, or prints the reason on stderr and exits with 2 on bad arguments.
*/

#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVNodeParameterDefinitions.h"
#include "graph/QRVTarvexCompressorNode.h"
#include "processor/parameters/QRVParameter.h"

#include "PassMeter.h"
#include "PinkNoise.h"

#include <array>
#include <cstdio>
#include <memory>

int main (int argc, char* argv[])
{
    if (argc != 9)
    {
        std::fprintf (stderr, "usage: tarvex_peer_node <block size> <depth> <tone> <mix> <sample rate> <seconds> <seed> <rms dBFS>\n");
        return 2;
    }

    const auto blockSize = juce::String (argv[1]).getIntValue();
    const std::array<float, 3> values { juce::String (argv[2]).getFloatValue(),
                                        juce::String (argv[3]).getFloatValue(),
                                        juce::String (argv[4]).getFloatValue() };
    const auto sampleRate = juce::String (argv[5]).getDoubleValue();
    const auto seconds = juce::String (argv[6]).getDoubleValue();
    const auto seed = (std::uint32_t) juce::String (argv[7]).getLargeIntValue();
    const auto rmsDecibels = juce::String (argv[8]).getDoubleValue();

    if (blockSize < 1 || sampleRate < 8000.0 || seconds <= 0.0)
    {
        std::fprintf (stderr, "tarvex_peer_node: bad block size, rate or length\n");
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const juce::ScopedNoDenormals noDenormals;

    const auto source = PinkNoise::makeStereo (seed, (size_t) (sampleRate * seconds), rmsDecibels);

    QRVTarvexCompressorNode node (nullptr);
    std::array<std::unique_ptr<QRVParameter>, 3> parameters;

    for (int i = 0; i < 3; ++i)
    {
        parameters[(size_t) i] = std::make_unique<QRVParameter> (nullptr, makeNodeParameterDefinition (i), i);
        node.parameterHandler->setParameter (i, parameters[(size_t) i].get());
        parameters[(size_t) i]->setValue (values[(size_t) i]);
    }

    node.setRateAndBufferSizeDetails (sampleRate, blockSize);
    node.prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    const auto process = [&] (juce::AudioBuffer<float>& block) { node.processBlock (block, midi); };

    renderPass (source, blockSize, buffer, process, 50); // past the first block's snap and every ramp
    const auto figures = renderPass (source, blockSize, buffer, process);

    std::printf ("node %.4f %d %.6g %.3f %d\n", figures.microsecondsPerBlock, figures.numBlocks,
                 figures.maxDifference, figures.outputRmsDecibels, figures.finite ? 1 : 0);
    return 0;
}
