#pragma once

#include "BareLv2Plugin.h"
#include "Contender.h"
#include "NodeModule.h"
#include "PeerPlugins.h"

#include <deque>
#include <memory>
#include <vector>

/**
    The peer benchmark: sets up every contender, renders the whole test signal through each once
    per round, checks that each really processed and prints the table of medians with the figures
    derived from it.

    The contenders: the Tarvex VST3 at 1x, 2x and 4x oversampling; ZaMultiCompX2 behind JUCE's LV2
    hosting and run straight through lilv, each at its defaults and with its band compressors on;
    Tarvex's compressor node alone (the tarvex_peer_node module, NodeModule.h); and a VST3 that
    passes its input through, built with the same JUCE, which shows what JUCE's VST3 hosting and
    JUCE's VST3 wrapper cost per block by themselves. 48 kHz, 512-sample blocks, and 32- and
    1-sample blocks (what a call costs whatever it carries) for Tarvex at 1x, the peer, the node
    and the pass-through VST3.

    A round takes the signal in segments of about half a second, and every contender renders a
    segment before any goes on to the next: on a shared machine a busy spell then slows all of
    them alike instead of the one that happened to run. The order within a segment is reversed
    every other round, so no contender always runs first.

    Threading: the message thread only; it also plays the hosts' audio thread.
*/
class PeerBench
{
public:
    struct Options
    {
        juce::File vst3;        ///< the Tarvex.vst3 bundle
        juce::File nodeModule;  ///< the tarvex_peer_node module
        juce::File passThrough; ///< the TarvexPeerPassThrough.vst3 bundle
        int rounds = 3;
        double seconds = 30.0; ///< length of the test signal
    };

    explicit PeerBench (Options);
    ~PeerBench();

    /** Runs everything and prints the table on stdout; 0 on success, 1 with the reason on stderr
        when a plug-in is missing, cannot be set up, or a contender did not process. */
    int run();

    static constexpr double sampleRate = 48000.0;
    static constexpr std::uint32_t noiseSeed = 20261214;
    static constexpr double noiseRmsDecibels = -18.0;

private:
    /** A contender's block buffer and how it processes one block in place. */
    struct Rig
    {
        juce::AudioBuffer<float> buffer;
        int blockSize = 0;
        std::function<void (juce::AudioBuffer<float>&)> process;
    };

    bool setUp (juce::String& error);
    bool addTarvex (ContenderKind, int blockSize, juce::String& error);
    bool addPassThrough (int blockSize, juce::String& error);
    bool addHostedZam (ContenderKind, int blockSize, juce::String& error);
    bool addBareZam (ContenderKind, int blockSize, juce::String& error);
    bool addNodes (juce::String& error);
    void addRig (ContenderKind,
                 const juce::String& name,
                 int blockSize,
                 bool mustProcess,
                 std::function<void (juce::AudioBuffer<float>&)> process);

    void runRounds();
    void printHeader() const;
    void printTable() const;
    double medianOf (ContenderKind, int blockSize) const;

    const Options options;
    const std::vector<std::vector<float>> source;
    PeerPlugins plugins;
    juce::DynamicLibrary nodeModule;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> instances; ///< Tarvex first
    juce::AudioPluginInstance* zamAtDefaults = nullptr;                ///< the first hosted peer at its defaults
    std::vector<std::unique_ptr<BareLv2Plugin>> barePlugins;
    std::vector<std::unique_ptr<void, TarvexPeerNodeDestroy>> nodes;
    std::deque<Rig> rigs;
    std::vector<Contender> contenders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PeerBench)
};
