#include "graph/dsp/QRVBrelCompressor.h"

QRVBrelCompressor::QRVBrelCompressor()
{
    bank.setMaxNumBands (maxNumBands);

    // Room for the mapping's per-block copy of the crossover list without allocating.
    crossoverFrequencies.ensureStorageAllocated (8);

    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        band.index = (int) i;

        // A band's gain reaches silence at -72 dB and starts fading towards it at -60 dB.
        band.compressor.outputGain.silenceDb = -72.0f;
        band.compressor.outputGain.fadeStartDb = -60.0f;
    }
}

void QRVBrelCompressor::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<0>::prepare (newSampleRate, newBlockSize);
    bank.prepare (newSampleRate, newBlockSize);

    for (auto& band : bands)
        band.compressor.prepare (newSampleRate, newBlockSize);
}

void QRVBrelCompressor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();

    if (numBands < 2)
    {
        bands[0].compressor.process (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
        return;
    }

    bank.splitIntoBands (buffer);

    for (int b = 0; b < numBands; ++b)
        bands[(size_t) b].compressor.process (bank.getBandWritePointer (b, 0), bank.getBandWritePointer (b, 1), n);

    bank.sumBands();
}
