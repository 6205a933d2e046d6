#pragma once

#include "dsp/QRVDSPBase.h"
#include "dsp/QRVIIRMultiFilter.h"

/**
    A chain of Linkwitz-Riley crossovers that splits a stereo block into bands and adds them
    back together. At each crossover a fourth-order lowpass keeps the band below it and a
    fourth-order highpass passes the rest on. Each crossover also holds an allpass for the
    band just below the previous crossover and one for the dry signal, so that the dry path
    takes on the crossovers' phase response.

    Band b lives in channels 2b (left) and 2b + 1 (right) of `bandBuffer`.
*/
class QRVMultiBandBank : public QRVDSPBase<0>
{
public:
    /** The filters of one crossover. */
    struct Crossover
    {
        QRVIIRMultiFilter<1, QRVIIRFilter> lowPass;
        QRVIIRMultiFilter<1, QRVIIRFilter> highPass;
        QRVIIRMultiFilter<0, QRVIIRFilter> bandAllPass;
        QRVIIRMultiFilter<0, QRVIIRFilter> dryAllPass;

        /** The bank's own: the settled coefficients in the vector lanes its split and dry path
            run them in, kept between blocks and packed again only when a filter's design count
            has moved on since. The state always stays in the filters' sections. */
        struct PackedCoefficients
        {
            static constexpr std::uint64_t none = ~std::uint64_t {};

            QRVIIRSectionLanes<4> first, second; // a stage's lowpass in lanes 0, 1 and highpass in lanes 2, 3
            QRVIIRSectionLanes<4> bandAllPass;   // the next crossover's band allpass in lanes 0, 1
            QRVIIRSectionPair dryAllPass;
            std::uint64_t lowPassDesign = none, highPassDesign = none, bandAllPassDesign = none,
                          dryAllPassDesign = none;
        };

        PackedCoefficients packed;
    };

    /** Two bands in use and one crossover held. */
    QRVMultiBandBank();

    /** Holds maxBands - 1 crossovers (at least one), newly built when the count changes; the
        bands in use are limited to the new maximum. The bank must be prepared afterwards. */
    void setMaxNumBands (int maxBands);

    /** Prepares every filter and sizes the work buffer to all possible bands of blockSize;
        allocates only for a block longer than any before. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Chooses the bands in use (1 .. crossovers + 1) and sets each crossover in use to its
        frequency (ascending list of at least numBands - 1 entries). Unchanged values start no glide. */
    void setBands (int newNumBands, const juce::Array<float>& crossoverFrequencies, bool immediate) noexcept;

    /** Copies channels 0 and 1 of buffer into band 0 and splits it into the bands in use.
        The buffer is remembered for sumBands and compensateDryPhase in the same block; it must
        not be longer than the prepared block size. */
    void splitIntoBands (juce::AudioBuffer<float>& buffer) noexcept;

    /** Overwrites channels 0 and 1 of the split buffer with the sum of the bands in use. */
    void sumBands() noexcept;

    /** Passes a stereo signal as long as the split buffer through the dry allpasses in use. */
    void compensateDryPhase (float* left, float* right) noexcept;

    /** Channel 0 (left) or 1 (right) of band b. */
    float* getBandWritePointer (int band, int channel) noexcept;
    const float* getBandReadPointer (int band, int channel) const noexcept;

    /** Bands and crossovers in use. */
    int getNumBands() const noexcept { return numBands; }
    int getNumCrossovers() const noexcept { return numCrossovers; }

    /** Crossovers held (the maximum number of bands - 1), and crossover i of them. */
    int getNumCrossoversHeld() const noexcept { return crossovers.size(); }
    const Crossover& getCrossover (int i) const noexcept { return *crossovers.getUnchecked (i); }

    /** The work buffer: band b in channels 2b and 2b + 1, sized by prepare. */
    const juce::AudioBuffer<float>& getBandBuffer() const noexcept { return bandBuffer; }

    /** True once a block has been split (sumBands and compensateDryPhase do nothing before). */
    bool hasSplitBuffer() const noexcept { return splitBuffer != nullptr; }

private:
    int numBands = 2;
    int numCrossovers = 1;
    juce::AudioBuffer<float>* splitBuffer = nullptr;
    juce::AudioBuffer<float> bandBuffer;
    juce::OwnedArray<Crossover> crossovers;

    bool _canSplitSettled() const noexcept;
    /** Splits the block with the settled crossovers' pipelines where they run well; false if
        it did nothing (the crossovers are not settled, or there is no AVX2). */
    bool _splitSettled (int numSamples) noexcept;
    /** Splits band 0 one filter after the other (out of line: it is the rare path). */
    [[gnu::noinline]] void _splitFilterByFilter (int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVMultiBandBank)
};
