#include "QRVMultiBandBank.h"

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

    for (int i = 0; i < numCrossovers; ++i)
        crossovers.getUnchecked (i)->dryAllPass.process (left, right, n);
}
