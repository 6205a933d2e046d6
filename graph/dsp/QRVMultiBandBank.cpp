#include "QRVMultiBandBank.h"

#include "QRVIIRSectionPair.h"

namespace
{
    // Settled filters of this many crossovers run together, sample by sample: their recursions
    // are independent, so running them side by side keeps the processor busy where one filter
    // alone would wait on its own feedback. The results are those of one filter after another.
    constexpr int maxRunTogether = 8;

    struct SettledCrossover
    {
        QRVIIRSectionPair lowPass[2], highPass[2], bandAllPass;
    };

    template <int K>
    bool isSettled (const QRVIIRMultiFilter<K, QRVIIRFilter>& filter) noexcept
    {
        return ! filter.needsUpdate;
    }
}

QRVMultiBandBank::QRVMultiBandBank()
{
    setMaxNumBands (2);
}

void QRVMultiBandBank::setMaxNumBands (int maxBands)
{
    // A bank always holds at least one crossover.
    const auto wanted = juce::jmax (1, maxBands - 1);

    if (wanted == crossovers.size())
        return;

    crossovers.clear(); // deletes the last first and releases the storage

    for (int i = 0; i < wanted; ++i)
        crossovers.add (new Crossover());

    // Never leave more bands in use than there are crossovers to split them.
    numBands = juce::jmin (numBands, wanted + 1);
    numCrossovers = numBands - 1;
}

void QRVMultiBandBank::prepare (float newSampleRate, float newBlockSize)
{
    QRVDSPBase<0>::prepare (newSampleRate, newBlockSize);

    for (auto* crossover : crossovers)
    {
        crossover->lowPass.prepare (newSampleRate, newBlockSize);
        crossover->highPass.prepare (newSampleRate, newBlockSize);
        crossover->bandAllPass.prepare (newSampleRate, newBlockSize);
        crossover->dryAllPass.prepare (newSampleRate, newBlockSize);
    }

    bandBuffer.setSize (2 * (crossovers.size() + 1), (int) newBlockSize);
    bandBuffer.clear();
}

void QRVMultiBandBank::setBands (int newNumBands, const juce::Array<float>& crossoverFrequencies, bool immediate) noexcept
{
    numBands = newNumBands <= 0 ? 1 : juce::jmin (newNumBands, crossovers.size() + 1);
    numCrossovers = numBands - 1;

    for (int i = 0; i < numCrossovers; ++i)
    {
        const auto f = crossoverFrequencies[i];
        auto* crossover = crossovers.getUnchecked (i);
        crossover->lowPass.setTypeAndCutoff (0, f, immediate);
        crossover->highPass.setTypeAndCutoff (2, f, immediate);
        crossover->bandAllPass.setTypeAndCutoff (8, f, immediate);
        crossover->dryAllPass.setTypeAndCutoff (8, f, immediate);
    }
}

float* QRVMultiBandBank::getBandWritePointer (int band, int channel) noexcept
{
    return bandBuffer.getWritePointer (2 * band + channel);
}

void QRVMultiBandBank::splitIntoBands (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();
    jassert (n <= bandBuffer.getNumSamples() && 2 * numBands <= bandBuffer.getNumChannels());

    splitBuffer = &buffer;
    bandBuffer.copyFrom (0, 0, buffer, 0, 0, n);
    bandBuffer.copyFrom (1, 0, buffer, 1, 0, n);

    if (_canSplitSettled())
    {
        _splitSettled (n);
        return;
    }

    for (int i = 0; i < numCrossovers; ++i)
    {
        bandBuffer.copyFrom (2 * i + 2, 0, bandBuffer, 2 * i, 0, n);
        bandBuffer.copyFrom (2 * i + 3, 0, bandBuffer, 2 * i + 1, 0, n);

        auto* crossover = crossovers.getUnchecked (i);
        crossover->lowPass.process (getBandWritePointer (i, 0), getBandWritePointer (i, 1), n);

        // Each band below the top two takes the allpass of the next crossover up only.
        if (i < numCrossovers - 1)
            crossovers.getUnchecked (i + 1)->bandAllPass.process (getBandWritePointer (i, 0), getBandWritePointer (i, 1), n);

        crossover->highPass.process (getBandWritePointer (i + 1, 0), getBandWritePointer (i + 1, 1), n);
    }
}

bool QRVMultiBandBank::_canSplitSettled() const noexcept
{
    if (numCrossovers < 1 || numCrossovers > maxRunTogether)
        return false;

    for (int i = 0; i < numCrossovers; ++i)
    {
        const auto& crossover = *crossovers.getUnchecked (i);

        if (! (isSettled (crossover.lowPass) && isSettled (crossover.highPass)))
            return false;

        if (i + 1 < numCrossovers && ! isSettled (crossovers.getUnchecked (i + 1)->bandAllPass))
            return false;
    }

    return true;
}

void QRVMultiBandBank::_splitSettled (int n) noexcept
{
    SettledCrossover settled[maxRunTogether];
    float* left[maxRunTogether + 1];
    float* right[maxRunTogether + 1];

    for (int i = 0; i < numCrossovers; ++i)
    {
        auto& crossover = *crossovers.getUnchecked (i);
        auto& filters = settled[i];
        filters.lowPass[0] = { crossover.lowPass.sections[0], crossover.lowPass.sections[1] };
        filters.lowPass[1] = { crossover.lowPass.sections[2], crossover.lowPass.sections[3] };
        filters.highPass[0] = { crossover.highPass.sections[0], crossover.highPass.sections[1] };
        filters.highPass[1] = { crossover.highPass.sections[2], crossover.highPass.sections[3] };

        if (i + 1 < numCrossovers)
        {
            const auto& next = crossovers.getUnchecked (i + 1)->bandAllPass;
            filters.bandAllPass = { next.sections[0], next.sections[1] };
        }
    }

    for (int b = 0; b <= numCrossovers; ++b)
    {
        left[b] = getBandWritePointer (b, 0);
        right[b] = getBandWritePointer (b, 1);
    }

    // Per sample: what reaches crossover i is split into its low band (with the next
    // crossover's allpass) and the rest, which goes on to crossover i + 1.
    for (int j = 0; j < n; ++j)
    {
        QRVIIRSectionPair::Float2 rest { left[0][j], right[0][j] };

        for (int i = 0; i < numCrossovers; ++i)
        {
            auto& filters = settled[i];
            auto low = filters.lowPass[1].process (filters.lowPass[0].process (rest));

            if (i + 1 < numCrossovers)
                low = filters.bandAllPass.process (low);

            left[i][j] = low[0];
            right[i][j] = low[1];

            rest = filters.highPass[1].process (filters.highPass[0].process (rest));
        }

        left[numCrossovers][j] = rest[0];
        right[numCrossovers][j] = rest[1];
    }

    for (int i = 0; i < numCrossovers; ++i)
    {
        auto& crossover = *crossovers.getUnchecked (i);
        const auto& filters = settled[i];
        filters.lowPass[0].storeState (crossover.lowPass.sections[0], crossover.lowPass.sections[1]);
        filters.lowPass[1].storeState (crossover.lowPass.sections[2], crossover.lowPass.sections[3]);
        filters.highPass[0].storeState (crossover.highPass.sections[0], crossover.highPass.sections[1]);
        filters.highPass[1].storeState (crossover.highPass.sections[2], crossover.highPass.sections[3]);

        if (i + 1 < numCrossovers)
        {
            auto& next = crossovers.getUnchecked (i + 1)->bandAllPass;
            filters.bandAllPass.storeState (next.sections[0], next.sections[1]);
        }
    }
}

void QRVMultiBandBank::sumBands() noexcept
{
    if (splitBuffer == nullptr)
        return;

    const auto n = splitBuffer->getNumSamples();

    if (! splitBuffer->hasBeenCleared())
    {
        splitBuffer->clear (0, 0, n);
        splitBuffer->clear (1, 0, n);
    }

    auto* left = splitBuffer->getWritePointer (0);
    auto* right = splitBuffer->getWritePointer (1);

    for (int b = 0; b < numBands; ++b)
    {
        juce::FloatVectorOperations::add (left, bandBuffer.getReadPointer (2 * b), n);
        juce::FloatVectorOperations::add (right, bandBuffer.getReadPointer (2 * b + 1), n);
    }
}

void QRVMultiBandBank::compensateDryPhase (float* left, float* right) noexcept
{
    if (splitBuffer == nullptr)
        return;

    const auto n = splitBuffer->getNumSamples();
    auto allSettled = numCrossovers <= maxRunTogether;

    for (int i = 0; i < numCrossovers && allSettled; ++i)
        allSettled = isSettled (crossovers.getUnchecked (i)->dryAllPass);

    if (! allSettled)
    {
        for (int i = 0; i < numCrossovers; ++i)
            crossovers.getUnchecked (i)->dryAllPass.process (left, right, n);

        return;
    }

    // The allpasses in a row, sample by sample (see maxRunTogether).
    QRVIIRSectionPair allpasses[maxRunTogether];

    for (int i = 0; i < numCrossovers; ++i)
    {
        const auto& filter = crossovers.getUnchecked (i)->dryAllPass;
        allpasses[i] = { filter.sections[0], filter.sections[1] };
    }

    for (int j = 0; j < n; ++j)
    {
        QRVIIRSectionPair::Float2 samples { left[j], right[j] };

        for (int i = 0; i < numCrossovers; ++i)
            samples = allpasses[i].process (samples);

        left[j] = samples[0];
        right[j] = samples[1];
    }

    for (int i = 0; i < numCrossovers; ++i)
    {
        auto& filter = crossovers.getUnchecked (i)->dryAllPass;
        allpasses[i].storeState (filter.sections[0], filter.sections[1]);
    }
}
