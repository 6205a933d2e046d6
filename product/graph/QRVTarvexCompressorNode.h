#pragma once

#include "graph/QRVProcessorNodeBase.h"
#include "dsp/QRVDryWet.h"
#include "dsp/QRVSlidingMaximum.h"
#include "product/dsp/QRVTarvexCompressor.h"

#include <array>
#include <vector>

/**
    The product's processing node (graph node 3): reads Depth, Tone and Mix, keeps a dry copy of
    the block, splits it into four bands at 120, 480 and 2880 Hz, compresses each band, sums the
    bands through the sine soft clipper, blends the result with the phase-compensated dry copy by
    Mix and publishes the output peaks of roughly the last 100 ms as OUTPUT_AMP_LEFT and
    OUTPUT_AMP_RIGHT.

    Its buses are one stereo input and one stereo output (two discrete channels each). The graph
    never hands it a block longer than the block size of its last prepareToPlay.

    Real time: processBlock runs under the node's callback lock, which its caller holds for the
    whole block (the graph's render takes it, as JUCE's hosts do); it allocates nothing and takes
    no lock. The output values are plain floats that any thread may read without
    a lock (getOutputValue).
*/
class QRVTarvexCompressorNode : public QRVProcessorNodeBase
{
public:
    /** The node's name: the type of its state tree and the prefix of its parameter IDs. */
    static const juce::String nodeName;
    static constexpr int nodeIdInGraph = 3;

    enum ParameterSlot
    {
        depthSlot = 0,
        toneSlot = 1,
        mixSlot = 2,
        numParameterSlots = 3
    };

    explicit QRVTarvexCompressorNode (QRVProcessorInterface* processorInterface);
    ~QRVTarvexCompressorNode() override;

    //==============================================================================================
    /** Prepares the base (parameter ramps), the dry/wet block and the whole compressor chain at
        Depth = Tone = 0.5, restarts the meters and sizes their window to about 100 ms of blocks. */
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;

    /** Renders one stereo block in place. */
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using QRVProcessorNodeBase::processBlock;

    //==============================================================================================
    void prepareStateForSave() override {}
    /** Asks the next block to re-time the parameter ramps and applies mapping indices found in
        the state tree; the next prepareToPlay runs firstPrepare again. Writes nothing a running
        block reads but atomics and flags (see QRVProcessorNodeBase). */
    void stateLoadFinished (bool fromHost) override;
    void pushParametersToDSP() override;
    void playbackStopped() override {}
    void handleReset (bool) override {}
    void snapParameterValues() override;
    void advanceParameterValues (juce::AudioBuffer<float>& buffer) override;
    void readParameterValues() override;
    void readParameterValuesAlt() override;
    void loadDefaultState() override {}
    void firstPrepare() override;

    //==============================================================================================
    /** The number of blocks the peak window spans. */
    int getMeterWindowLength() const noexcept { return (int) peakWindows[0].getLength(); }

    /** The compressor chain, for inspection. */
    const QRVTarvexCompressor& getCompressor() const noexcept { return compressor; }

private:
    QRVDryWet dryWet;
    QRVTarvexCompressor compressor;
    /** The length of the peak window in seconds. */
    const float meterWindowSeconds = 0.1f;
    /** The most blocks the peak window spans: 100 ms of one-sample blocks at 10 MHz fit. */
    static constexpr int maximumMeterWindowLength = 1 << 20;

    static BusesProperties _stereoInAndOut();
    void _updateMeters (const juce::AudioBuffer<float>& buffer, int numSamples) noexcept;

    // One block peak per entry: constant work per block however many blocks the window spans.
    std::array<QRVSlidingMaximum, 2> peakWindows;
    std::array<float, 2> outputPeaks {};
    float depthSetting = 0.0f;
    float toneSetting = 0.0f;
    float mixSetting = 0.0f;

    // The published entries, found once while the node is built so the audio thread never
    // searches the map.
    std::array<OutputValue*, 2> outputAmps {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVTarvexCompressorNode)
};
