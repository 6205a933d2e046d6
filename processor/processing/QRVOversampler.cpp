#include "processor/processing/QRVOversampler.h"

#include <cmath>
#include <limits>

namespace
{
    constexpr size_t oversampledMidiReserve = 512;
    constexpr size_t pendingMidiReserve = 128;

    /** Half the order of each stage's filter (its group delay at the stage's output rate),
        divided by the factor reached at that stage and summed: the delay in host samples. */
    template <typename OrderOfStage>
    int sumStageDelays (int numStages, OrderOfStage orderOf)
    {
        double delay = 0.0;
        int cumulativeFactor = 1;

        for (int stage = 0; stage < numStages; ++stage)
        {
            cumulativeFactor *= 2;
            delay += (double) orderOf (QRVOversampler::getStageFilter (stage)) * 0.5 / (double) cumulativeFactor;
        }

        return (int) std::lround (delay);
    }

    int getHalfBandOrder (float transitionWidth, float stopbandDb)
    {
        using Design = juce::dsp::FilterDesign<float>;
        return (int) Design::designFIRLowpassHalfBandEquirippleMethod (transitionWidth, stopbandDb)->getFilterOrder();
    }
}

QRVOversampler::StageFilter QRVOversampler::getStageFilter (int stageIndex) noexcept
{
    const bool first = stageIndex == 0;
    const auto shallower = 8.0f * (float) stageIndex;

    return { first ? 0.06f : 0.12f, -70.0f + shallower,
             first ? 0.075f : 0.15f, -60.0f + shallower };
}

QRVOversampler::QRVOversampler (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface),
      channelPointers ((size_t) numOutputChannels, nullptr)
{
}

QRVOversampler::~QRVOversampler() = default;

void QRVOversampler::prepare (double sampleRate, int maximumBlockSize, int numStages)
{
    channelPointers.assign ((size_t) numOutputChannels, nullptr);
    factor = 1;
    oversampledSampleRate = sampleRate;
    oversampledBlockSize = maximumBlockSize;

    for (int stage = 0; stage < numStages; ++stage)
    {
        factor *= 2;
        oversampledSampleRate *= 2.0;
        oversampledBlockSize *= 2;
    }

    using Filters = juce::dsp::Oversampling<float>;
    auto filters = std::make_unique<Filters> ((size_t) numInputChannels);

    if (numStages < 1)
        filters->addDummyOversamplingStage();

    for (int stage = 0; stage < numStages; ++stage)
    {
        const auto spec = getStageFilter (stage);
        filters->addOversamplingStage (Filters::filterHalfBandFIREquiripple,
                                       spec.upTransitionWidth, spec.upStopbandDb,
                                       spec.downTransitionWidth, spec.downStopbandDb);
    }

    filters->setUsingIntegerLatency (false);
    filters->initProcessing ((size_t) maximumBlockSize);
    oversampling = std::move (filters);

    oversampledMidi.ensureSize (oversampledMidiReserve);
    pendingInputMidi.ensureSize (pendingMidiReserve);
    pendingOutputMidi.ensureSize (pendingMidiReserve);
    oversampledMidi.clear();
    pendingInputMidi.clear();
    pendingOutputMidi.clear();

    inputMidiOffset = sumStageDelays (numStages, [] (const StageFilter& s)
                                      { return getHalfBandOrder (s.upTransitionWidth, s.upStopbandDb); });
    outputMidiOffset = sumStageDelays (numStages, [] (const StageFilter& s)
                                       { return getHalfBandOrder (s.downTransitionWidth, s.downStopbandDb); });
}

juce::AudioBuffer<float>& QRVOversampler::processSamplesUp (const float* const* input, int numSamples) noexcept
{
    const juce::dsp::AudioBlock<const float> block (input, (size_t) numInputChannels, (size_t) numSamples);
    const auto up = oversampling->processSamplesUp (block);

    for (size_t channel = 0; channel < channelPointers.size(); ++channel)
        channelPointers[channel] = up.getChannelPointer (channel);

    oversampledBlock.setDataToReferTo (channelPointers.data(), (int) channelPointers.size(), (int) up.getNumSamples());
    return oversampledBlock;
}

void QRVOversampler::processSamplesDown (float* const* output, int numChannels, int numSamples) noexcept
{
    juce::dsp::AudioBlock<float> block (output, (size_t) juce::jmin (numChannels, numOutputChannels), (size_t) numSamples);
    oversampling->processSamplesDown (block);
}

double QRVOversampler::getLatencyInHostSamples() const noexcept
{
    return oversampling != nullptr ? (double) oversampling->getLatencyInSamples() : 0.0;
}

void QRVOversampler::moveNonNegativeEvents (juce::MidiBuffer& from, juce::MidiBuffer& to, int offset)
{
    for (const auto event : from)
        if (event.samplePosition >= 0)
            to.addEvent (event.data, event.numBytes, event.samplePosition + offset);

    from.clear();
}

void QRVOversampler::collectInputMidi (const juce::MidiBuffer& hostMidi, int hostStart, int numSamples, bool lastChunk)
{
    const auto m = numSamples * factor;
    const auto chunkEnd = lastChunk ? std::numeric_limits<int>::max() : hostStart + numSamples;

    oversampledMidi.clear();
    moveNonNegativeEvents (pendingInputMidi, oversampledMidi, 0);

    for (const auto event : hostMidi)
    {
        if (event.samplePosition < hostStart || event.samplePosition >= chunkEnd)
            continue;

        const auto p = event.samplePosition - hostStart;

        if (factor == 1)
        {
            if (p < m)
                oversampledMidi.addEvent (event.data, event.numBytes, p);

            continue;
        }

        const auto q = (p + inputMidiOffset) * factor;

        if (q >= m)
            pendingInputMidi.addEvent (event.data, event.numBytes, q - m);
        else
            oversampledMidi.addEvent (event.data, event.numBytes, q);
    }
}

void QRVOversampler::collectOutputMidi (juce::MidiBuffer& destination, int hostStart, int numSamples, int hostBlockLength)
{
    if (hostStart == 0)
        moveNonNegativeEvents (pendingOutputMidi, destination, 0);

    for (const auto event : oversampledMidi)
    {
        const auto p = event.samplePosition;

        if (factor == 1)
        {
            if (p >= 0 && p < numSamples)
                destination.addEvent (event.data, event.numBytes, hostStart + p);

            continue;
        }

        if (p < 0 || p >= numSamples * factor)
            continue;

        const auto q = hostStart + p / factor + outputMidiOffset;

        if (q >= hostBlockLength)
            pendingOutputMidi.addEvent (event.data, event.numBytes, q - hostBlockLength);
        else
            destination.addEvent (event.data, event.numBytes, q);
    }
}
