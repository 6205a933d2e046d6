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
            run them in, packed when the filters in use settle. While the bank runs its settled
            forms the lanes' state (s1, s2) is the filters' state, kept there between blocks so
            that a short block does not gather and scatter it; the bank writes it back into the
            filters' sections before anything else runs or reads them. */
        struct PackedLanes
        {
            QRVIIRSectionLanes<4> first, second; // a stage's lowpass in lanes 0, 1 and highpass in lanes 2, 3
            QRVIIRSectionLanes<4> bandAllPass;   // the next crossover's band allpass in lanes 0, 1
            QRVIIRSectionPair dryAllPass;
        };

        PackedLanes packed;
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

    /** Crossovers held (the maximum number of bands - 1), and crossover i of them, whose
        filters' sections hold the present state (written back from the settled forms' lanes
        first; the lanes stay in use). Not for the audio thread. */
    int getNumCrossoversHeld() const noexcept { return crossovers.size(); }
    const Crossover& getCrossover (int i) const noexcept;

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

    // The crossovers whose split (dry allpass) state lives in their packed lanes between blocks:
    // numCrossovers while every filter of that path in use is settled and the processor has AVX2
    // (the settled forms then run with no check per crossover), otherwise 0 and the filters'
    // sections hold it. Changed only where the settings, the preparation or the path change.
    int splitInLanes = 0;
    int dryInLanes = 0;

    bool _isSplitSettled() const noexcept;
    bool _isDrySettled() const noexcept;
    /** Packs the crossovers in use, state included, where their path is settled and AVX2 runs. */
    void _enterSplitLanes() noexcept;
    void _enterDryLanes() noexcept;
    /** Writes the lanes' state back into the filters' sections (the lanes stay as they are). */
    void _storeSplitLanes() const noexcept;
    void _storeDryLanes() const noexcept;
    /** Splits band 0 one filter after the other (out of line: it is the rare path). */
    [[gnu::noinline]] void _splitFilterByFilter (int numSamples) noexcept;
    [[gnu::noinline]] void _compensateFilterByFilter (float* left, float* right, int numSamples) noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVMultiBandBank)
};
