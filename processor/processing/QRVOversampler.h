#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <array>
#include <memory>
#include <vector>

#include "foundation/interfaces/QRVProcessorAccess.h"

class QRVHalfBandStage;

/**
    Up- and down-sampling around the processing graph: 0, 1 or 2 stages of 2x half-band FIR
    filters (QRVHalfBandStage, the same filters and results as JUCE's dsp::Oversampling with
    equiripple stages and a fractional latency), so the graph runs at 1x, 2x or 4x the host rate.
    At 1x the graph works on the input in place. It also carries MIDI across the rate change,
    shifted by the filters' delay.

    prepare() builds everything a block needs; the per-block calls allocate nothing unless a MIDI
    buffer has to grow beyond its reserved storage. The owner calls every member from one thread at
    a time (its audio callback, or the thread that prepares it while no block runs).
*/
class QRVOversampler : public QRVProcessorAccess
{
public:
    /** The filter design of one 2x stage: transition widths (normalised to the stage's input
        rate) and stop-band attenuations in dB, for the up- and the down-sampling filter. */
    struct StageFilter
    {
        float upTransitionWidth, upStopbandDb, downTransitionWidth, downStopbandDb;
    };

    /** The first stage is the steepest; each later one is twice as wide and 8 dB shallower. */
    static StageFilter getStageFilter (int stageIndex) noexcept;

    /** Two channels in, two out, factor 1, no filters until the first prepare(). */
    explicit QRVOversampler (QRVProcessorInterface* processorInterface);
    ~QRVOversampler();

    /** Uses numStages 2x stages (0: a pass-through with no delay) for blocks of up to
        maximumBlockSize host samples at sampleRate, with cleared history, and resets the MIDI
        offsets and buffers. Allocates when it needs a stage it never built or more room. */
    void prepare (double sampleRate, int maximumBlockSize, int numStages);

    /** Clears the filters' history, as if they had only ever seen silence. */
    void reset() noexcept;

    /** Up-samples numSamples (at most the prepared block size) of two host-rate channels. The result
        (2 channels, numSamples x factor samples) stays valid until the next call and may be
        processed in place: at factor 1 it is the input itself, otherwise the filters' own storage. */
    juce::AudioBuffer<float>& processSamplesUp (float* const* input, int numSamples) noexcept;

    /** Down-samples the block of the last processSamplesUp into numChannels (at most 2) channels of
        numSamples host-rate samples. At factor 1 it copies the block, unless output is the block. */
    void processSamplesDown (float* const* output, int numChannels, int numSamples) noexcept;

    /** The delay of the up- and down-sampling filters together, in host samples. */
    double getLatencyInHostSamples() const noexcept;

    /** The delay that prepare() with numStages stages (limited to 0..2) gives, at any rate:
        the stages' designs are fixed. Designs them once per program, on the first call. */
    static double getLatencyInHostSamples (int numStages);

    /** Fills the oversampled MIDI buffer for the chunk of numSamples host samples that starts at
        hostStart in the host block: first the events held back by the previous chunk, then the
        host events of this chunk (at factor 2 or 4 shifted by the up-sampling delay and scaled;
        those that land after the chunk are held back for the next one). In the last chunk of a
        block every remaining host event counts. */
    void collectInputMidi (const juce::MidiBuffer& hostMidi, int hostStart, int numSamples, bool lastChunk);

    /** Adds the MIDI that the graph left in the oversampled buffer for that chunk to destination,
        at host positions (at factor 2 or 4 scaled back and shifted by the down-sampling delay);
        events that land after the host block of hostBlockLength samples are held back for the next
        block. The first chunk of a block also adds the events held back by the previous block. */
    void collectOutputMidi (juce::MidiBuffer& destination, int hostStart, int numSamples, int hostBlockLength);

    //==============================================================================
    const int numInputChannels = 2;
    const int numOutputChannels = 2;

    /** The channel pointers of the last up-sampled block. */
    std::array<float*, 2> channelPointers {};

    /** 1, 2 or 4. */
    int factor = 1;
    double oversampledSampleRate = 0.0;
    int oversampledBlockSize = 0;

    /** The MIDI the graph receives with the up-sampled block, and what it leaves there. */
    juce::MidiBuffer oversampledMidi;
    /** Input events that fall after the oversampled block being processed. */
    juce::MidiBuffer pendingInputMidi;
    /** Output events that fall after the host block being processed. */
    juce::MidiBuffer pendingOutputMidi;

    /** The up-sampling filters' share of the delay in host samples, rounded. */
    int inputMidiOffset = 0;
    /** The down-sampling filters' share of the delay in host samples, rounded. */
    int outputMidiOffset = 0;

private:
    void _collectInputEvents (const juce::MidiBuffer& hostMidi, int hostStart, int numSamples, bool lastChunk);
    static void moveNonNegativeEvents (juce::MidiBuffer& from, juce::MidiBuffer& to, int offset);

    /** Stage k runs at 2^(k + 1) x the host rate and holds the block at that rate; the first
        activeStages of them are in use. */
    std::vector<std::unique_ptr<QRVHalfBandStage>> stages;
    int activeStages = 0;
    bool prepared = false;
    float latency = 0.0f;

    juce::AudioBuffer<float> oversampledBlock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVOversampler)
};
