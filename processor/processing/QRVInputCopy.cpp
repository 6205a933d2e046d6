#include "processor/processing/QRVInputCopy.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/processing/QRVProcessorInterface.h"

QRVInputCopy::QRVInputCopy (QRVProcessorInterface* processorInterface)
    : QRVProcessorAccess (processorInterface)
{
}

void QRVInputCopy::prepare (int maximumBlockSize)
{
    buffer.setSize (2, maximumBlockSize);
}

void QRVInputCopy::fill (const juce::AudioBuffer<float>& hostBuffer, int startSample, int numSamples) noexcept
{
    jassert (numSamples <= buffer.getNumSamples());

    int sources[2] { -1, -1 };
    const auto& owner = *processor->getAudioProcessor();

    if (const auto* bus = owner.getBus (true, 0))
    {
        const auto& layout = bus->getCurrentLayout();
        const auto first = owner.getChannelIndexInProcessBlockBuffer (true, 0, 0);

        if (layout == juce::AudioChannelSet::mono())
            sources[0] = sources[1] = first;
        else if (layout == juce::AudioChannelSet::stereo())
            sources[0] = first, sources[1] = first + 1;
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto source = sources[channel];

        if (juce::isPositiveAndBelow (source, hostBuffer.getNumChannels()))
            buffer.copyFrom (channel, 0, hostBuffer, source, startSample, numSamples);
        else
            buffer.clear (channel, 0, numSamples);
    }
}
