#pragma once

#include "dsp/QRVDualCompressor.h"
#include "dsp/QRVMultiBandBank.h"

#include <array>

/**
    The multiband compressor: a crossover bank and six band slots, each with its own band
    compressor. With fewer than two bands in use the first slot compresses the whole signal.

    Its owner (the Depth and Tone mapping) hands it, once per block, the band layout with
    setLayout() and the bands' settings with setBandSettings(); the compressor then applies solo,
    bypass, the tone tilt and the band-dependent time scaling itself.

    Threading: prepared and run by its owner on one thread at a time (the audio thread, under the
    owner's lock).
*/
class QRVBrelCompressor : public QRVDSPBase<0>
{
public:
    static constexpr int maxNumBands = 6;

    /** The gain (dB) a band silenced by another band's solo gets. */
    static constexpr float silencedBandGainDb = -72.0f;

    /** One band slot: its compressor and the settings and layout the mapping gives it. */
    struct Band
    {
        QRVDualCompressor compressor;
        QRVBandSettings targetSettings;
        int index = 0;
        /** Upper crossover of the band, Hz. */
        float upperFrequency = 650.0f;
        /** Centre and width of the band on the normalised 20 Hz .. 20 kHz scale. */
        float centre = 0.5f;
        float width = 0.0f;
        /** dB added to the band's downward threshold by the tilt. */
        float thresholdTilt = 0.0f;
        /** Factor applied to the band's attack and release. */
        float timeScale = 1.0f;
    };

    /** Five crossovers held, slots indexed 0..5, no bands in use yet (numBands -1). */
    QRVBrelCompressor();

    /** Base preparation, then the bank, then the six band compressors. */
    void prepare (float newSampleRate, float newBlockSize) override;

    /** Takes the crossover list (Hz, ascending), the number of bands in use (at most six), the
        tone tilt in dB and the strength of the band-dependent time scaling; lays the bands out on
        the normalised frequency scale and sets the bank's crossovers in use. Without `immediate`
        changed crossovers glide. Allocates nothing (the list holds at most eight entries). */
    void setLayout (const juce::Array<float>& newCrossoverFrequencies,
                    int newNumBands,
                    float tiltDb,
                    float newTimeScaling,
                    bool immediate) noexcept;

    /** Hands every band in use its settings (entry b for band b), after solo and bypass, the
        tilt of its downward threshold and the scaling of its times. Call setLayout() first. */
    void setBandSettings (const std::array<QRVBandSettings, maxNumBands>& settings, bool immediate) noexcept;

    /** Hands band slot `slot` these settings as they are, without solo, tilt or time scaling. */
    void applyBandSettings (int slot, const QRVBandSettings& settings, bool immediate) noexcept;

    /** Compresses channels 0 and 1 of buffer in place, split into numBands bands. The buffer
        must not be longer than the prepared block size. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** Gives a stereo signal as long as the last processed block the crossovers' phase response
        (their dry allpasses); does nothing with fewer than two bands or before the first split. */
    void compensateDryPhase (float* left, float* right) noexcept;

    //==============================================================================================
    int getNumBands() const noexcept { return numBands; }
    const Band& getBand (int slot) const noexcept { return bands[(size_t) slot]; }
    const QRVMultiBandBank& getBank() const noexcept { return bank; }
    /** The tone tilt in dB of the last layout. */
    float getTilt() const noexcept { return tilt; }
    /** True between a change of the band count and the layout that follows it. */
    bool isLayoutChanged() const noexcept { return layoutChanged; }
    /** True when some band in use is soloed. */
    bool isAnySoloed() const noexcept { return anySoloed; }

private:
    void _layOutBands() noexcept;

    std::array<Band, maxNumBands> bands;
    QRVMultiBandBank bank;
    juce::Array<float> crossoverFrequencies;
    int numBands = -1;
    float tilt = 0.0f;
    float timeScaling = 0.0f;
    bool layoutChanged = true;
    bool anySoloed = false;

    // The crossovers in use handed to the bank, kept to avoid allocating every block.
    juce::Array<float> bankFrequencies;

    // What the band compressors run on, side by side: each slot's compressor, and its band's
    // channels in the bank, which stay where they are from one preparation to the next.
    std::array<QRVDualCompressor*, maxNumBands> bandCompressors {};
    std::array<float*, maxNumBands> bandLefts {}, bandRights {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVBrelCompressor)
};
