#pragma once

#include "graph/dsp/QRVDualCompressor.h"
#include "graph/dsp/QRVMultiBandBank.h"

#include <array>

/**
    The multiband compressor: a crossover bank and six band slots, each with its own band
    compressor. With fewer than two bands in use the first slot compresses the whole signal.
    Band settings, crossovers and layout are written by the Depth and Tone mapping.
*/
class QRVBrelCompressor : public QRVDSPBase<0>
{
public:
    static constexpr int maxNumBands = 6;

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

    /** Compresses channels 0 and 1 of buffer in place, split into numBands bands. The buffer
        must not be longer than the prepared block size. */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    std::array<Band, maxNumBands> bands;
    QRVMultiBandBank bank;
    juce::Array<float> crossoverFrequencies;
    int numBands = -1;
    float tilt = 0.0f;
    float timeScaling = 0.0f;
    bool layoutChanged = true;
    bool anySoloed = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVBrelCompressor)
};
