/*
 * Turns a band layout and per-band settings into compressor targets, then splits, compresses and
 * sums each block. setLayout() has to come first: it fixes the band count and each band's centre,
 * from which setBandSettings() derives time scaling and threshold tilt. process() then works on
 * the bank's own channels through pointers that prepare() collected. With fewer than two bands the
 * bank is left out and slot 0 takes the whole signal.
 */
#include "product/dsp/QRVBrelCompressor.h"

#include "product/dsp/QRVTarvexCompressor.h"
#include "dsp/QRVHotPath.h"

namespace
{
    /** Attack and release factor of a band at centre c for a time-scaling strength k:
        low bands slower, high bands faster for k > 0. */
    float timeScaleFor (float k, float c) noexcept
    {
        // Two straight lines that meet at 1 for c = 0.5. With k = 1/3 the factor falls from 2.33
        // at c = 0 to 0.73 at c = 1.
        if (k > 0.0f)
            return c <= 0.5f ? 1.0f + 4.0f * k - 8.0f * k * c : 1.0f - 1.6f * k * (c - 0.5f);

        if (k < 0.0f)
        {
            // The mirror image: k = -1/3 gives 0.73 at c = 0 and 2.33 at c = 1.
            const auto m = -k;
            return c <= 0.5f ? 1.0f - 0.8f * m + 1.6f * m * c : 1.0f + 8.0f * m * (c - 0.5f);
        }

        return 1.0f;
    }
}

QRVBrelCompressor::QRVBrelCompressor()
{
    bank.setMaxNumBands (maxNumBands);

    // Room for the mapping's per-block copy of the crossover list without allocating.
    crossoverFrequencies.ensureStorageAllocated (8);
    bankFrequencies.ensureStorageAllocated (maxNumBands);

    for (size_t i = 0; i < bands.size(); ++i)
    {
        auto& band = bands[i];
        band.index = (int) i;
        // The address holds for the object's whole life: the slots are a member array and the
        // class cannot be copied.
        bandCompressors[i] = &band.compressor;

        // A band's gain reaches silence at -72 dB and starts fading towards it at -60 dB.
        band.compressor.setOutputGainFadeRange (silencedBandGainDb, -60.0f);
    }
}

void QRVBrelCompressor::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<0>::prepare (newSampleRate, newBlockSize);
    bank.prepare (newSampleRate, newBlockSize);

    for (auto& band : bands)
        band.compressor.prepare (newSampleRate, newBlockSize);

    // Fetched after the bank's preparation and for all six slots, so a later change of the band
    // count needs no new pointers.
    for (int b = 0; b < maxNumBands; ++b)
    {
        bandLefts[(size_t) b] = bank.getBandWritePointer (b, 0);
        bandRights[(size_t) b] = bank.getBandWritePointer (b, 1);
    }
}

void QRVBrelCompressor::setLayout (const juce::Array<float>& newCrossoverFrequencies,
                                   int newNumBands,
                                   float tiltDb,
                                   float newTimeScaling,
                                   bool immediate) noexcept
{
    tilt = tiltDb;
    timeScaling = newTimeScaling;

    crossoverFrequencies.clearQuick();
    crossoverFrequencies.addArray (newCrossoverFrequencies);

    newNumBands = juce::jmin (newNumBands, maxNumBands);

    if (numBands != newNumBands)
    {
        numBands = newNumBands;
        layoutChanged = true;
    }

    _layOutBands();

    bankFrequencies.clearQuick();

    // One crossover fewer than bands: four bands with the list 120, 480, 2880, 10000, 20000 pass
    // on the first three.
    for (int i = 0; i < numBands - 1; ++i)
        bankFrequencies.add (bands[(size_t) i].upperFrequency);

    bank.setBands (numBands, bankFrequencies, immediate);
}

void QRVBrelCompressor::_layOutBands() noexcept
{
    for (size_t i = 0; i < bands.size(); ++i)
        bands[i].upperFrequency =
            (int) i < crossoverFrequencies.size() ? crossoverFrequencies.getUnchecked ((int) i) : 22050.0f;

    for (int i = 0; i < numBands; ++i)
    {
        auto& band = bands[(size_t) i];
        const auto n = band.index;

        // The top band in use reaches up to 20 kHz whatever its own list entry says.
        const auto hi = n < numBands - 1 ? band.upperFrequency : 20000.0f;
        const auto lo = n == 0 ? 20.0f : bands[(size_t) (n - 1)].upperFrequency;

        // Pulls crowded edges apart to a ratio of 1.5: crossovers at 1000 and 1200 Hz are treated
        // as 800 and 1200 Hz. Only centre and width feel this; the bank still gets the real
        // crossovers.
        const auto loEdge = lo < 20.0f ? 20.0f : juce::jmin (lo, hi / 1.5f);
        const auto hiEdge = hi < 1.5f * loEdge ? 1.5f * loEdge : juce::jmin (hi, 20000.0f);

        const auto loPosition = QRVTarvexCompressor::normalisedFrequency (loEdge);
        const auto hiPosition = QRVTarvexCompressor::normalisedFrequency (hiEdge);
        // A band from 120 to 480 Hz spans 0.259 to 0.460, which puts its centre at 0.360.
        band.width = hiPosition - loPosition;
        band.centre = (loPosition + hiPosition) * 0.5f;
    }

    layoutChanged = false;
}

void QRVBrelCompressor::setBandSettings (const std::array<QRVBandSettings, maxNumBands>& settings,
                                         bool immediate) noexcept
{
    // Fresh copies on every call, so the scaling and tilt applied to them below never build up.
    for (int i = 0; i < numBands; ++i)
        bands[(size_t) i].targetSettings = settings[(size_t) i];

    // Solo silences every other band; a bypassed band keeps unity gain.
    anySoloed = false;

    for (int i = 0; i < numBands; ++i)
    {
        auto& target = bands[(size_t) i].targetSettings;

        if (target.soloed)
            anySoloed = true;

        // Has to precede the solo pass, whose silencing gain must win over this unity gain.
        if (target.bypassed)
            target.gainDb = 0.0f;
    }

    if (anySoloed)
    {
        for (int i = 0; i < numBands; ++i)
        {
            auto& target = bands[(size_t) i].targetSettings;

            if (! target.soloed)
            {
                target.bypassed = true;
                target.gainDb = silencedBandGainDb;
            }
        }
    }

    for (int i = 0; i < numBands; ++i)
    {
        auto& band = bands[(size_t) i];
        auto& target = band.targetSettings;
        band.thresholdTilt = 0.0f;
        band.timeScale = 1.0f;

        // A single band would have its centre at 0.5, where both corrections are neutral anyway.
        if (numBands >= 2)
        {
            const auto c = band.centre;
            band.timeScale = timeScaleFor (timeScaling, c);
            target.attack *= band.timeScale;
            target.release *= band.timeScale;

            // Zero at c = 0.5 and -5 to +5 times the tilt at the ends: a tilt of 1.5 dB lowers the
            // threshold of a band centred at 0.13 by about 5.6 dB.
            band.thresholdTilt = tilt != 0.0f ? tilt * (10.0f * c - 5.0f) : 0.0f;
            target.downwardThreshold += band.thresholdTilt;
        }

        band.compressor.applySettings (target, immediate);
    }
}

void QRVBrelCompressor::applyBandSettings (int slot, const QRVBandSettings& settings, bool immediate) noexcept
{
    // targetSettings stays as it was, so getBand() does not show these values, and the next
    // setBandSettings() replaces them for a slot in use.
    bands[(size_t) slot].compressor.applySettings (settings, immediate);
}

QRV_HOT_PATH void QRVBrelCompressor::process (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();

    // Also true before the first setLayout(), while numBands is still -1.
    if (numBands < 2)
    {
        bands[0].compressor.process (buffer.getWritePointer (0), buffer.getWritePointer (1), n);
        return;
    }

    bank.splitIntoBands (buffer);

    // The band compressors run side by side on the bands in use.
    QRVDualCompressor::processSideBySide (bandCompressors.data(), bandLefts.data(), bandRights.data(), numBands, n);

    bank.sumBands();
}

QRV_HOT_PATH void QRVBrelCompressor::compensateDryPhase (float* left, float* right) noexcept
{
    // Below two bands process() never runs the crossovers, so the dry signal has no phase shift to
    // match.
    if (numBands >= 2 && bank.hasSplitBuffer() && bank.getNumCrossovers() > 0)
        bank.compensateDryPhase (left, right);
}
