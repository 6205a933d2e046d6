#pragma once

#include <juce_core/juce_core.h>
#include <vector>

/**
    One 2x oversampling stage: an equiripple half-band low-pass FIR on the way up and another on
    the way down, designed by juce::dsp::FilterDesign, so it has the response and the delay of
    JUCE's own equiripple stage and computes the same numbers.

    A half-band filter has every other tap zero except the centre one (exactly 0.5), and is
    symmetric. So each phase is worked out on its own: on the way up the even output samples are
    the symmetric side taps applied to the input and the odd ones the centre tap alone; on the way
    down the even input samples meet the side taps and the odd ones the centre tap. Each output
    adds its tap pairs in the same order as JUCE's stage, so the results are bit-identical to it;
    four output samples (one SSE2 vector on x86-64) are worked out side by side. The input history
    sits right before the block in one array per channel and phase, so nothing shifts per sample.

    Threading: the constructor and prepare() allocate and run while no block is processed; the
    other members run on the audio thread (or one thread at a time) and allocate nothing.
*/
class QRVHalfBandStage
{
public:
    /** Designs the up- and down-sampling filters: transition widths normalised to the low rate,
        stop-band attenuations in dB (negative). Holds numChannels channels. */
    QRVHalfBandStage (int numChannels,
                      float upTransitionWidth,
                      float upStopbandDb,
                      float downTransitionWidth,
                      float downStopbandDb);

    /** Makes room for blocks of up to maximumInputSamples low-rate samples and clears the
        history. Allocates only when it had room for fewer samples before. */
    void prepare (int maximumInputSamples);

    /** Clears the history of both filters, as if the stage had only ever seen silence. */
    void reset() noexcept;

    /** Up-samples numSamples (at most the prepared size) of the first numChannels channels of
        input into this stage's block: 2 x numSamples samples per channel, with a gain of 2 so the
        level is kept. */
    void processUp (const float* const* input, int numChannels, int numSamples) noexcept;

    /** Down-samples the first 2 x numSamples samples of the first numChannels channels of this
        stage's block into numSamples samples per channel of output. output may be the block of
        the stage before this one, never this stage's own block. */
    void processDown (float* const* output, int numChannels, int numSamples) noexcept;

    /** The stage's block at the high rate: up-sampled, to be processed in place, and then
        down-sampled. Valid after prepare(). */
    float* const* getBlock() noexcept { return blockPointers.data(); }

    /** The filter orders (taps minus 1); each filter delays by half its order at the high rate. */
    int getUpOrder() const noexcept { return upOrder; }
    int getDownOrder() const noexcept { return downOrder; }

    /** The delay of both filters together in high-rate samples, as JUCE reports it for its
        equiripple stage. */
    float getLatencyInSamples() const noexcept;

private:
    /** The non-zero side taps of one half-band design (the even ones up to the centre, oldest
        first), the centre tap, and the design's order. */
    struct HalfBand
    {
        std::vector<float> sideTaps;
        float centreTap = 0.5f;
        int order = 0;
    };

    static HalfBand design (float transitionWidth, float stopbandDb);

    /** Low-rate samples of history each phase needs: the up filter's input, and the down
        filter's even and odd input samples. */
    int upHistory() const noexcept { return upOrder / 2; }
    int downEvenHistory() const noexcept { return downOrder / 2; }
    int downOddHistory() const noexcept { return downOrder / 4 + 1; }

    const int numChannels;
    const HalfBand up, down;
    const int upOrder, downOrder;

    int capacity = 0;
    /** Per channel: the up filter's input (times 2) after its history, and the down filter's
        even and odd input samples after theirs. */
    std::vector<std::vector<float>> upInput, downEven, downOdd;
    std::vector<std::vector<float>> block;
    std::vector<float*> blockPointers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVHalfBandStage)
};
