/*
 * Copies the host's main input into a private stereo buffer. prepare() turns the bus layout into
 * one source channel per copy channel, and fill() follows that map block by block, so prepare()
 * must run before the first fill() and after a layout change.
 */
#include "processor/processing/QRVInputCopy.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/interfaces/QRVProcessorInterface.h"
#include "dsp/QRVFewSampleCopy.h"
#include "dsp/QRVHotPath.h"

QRVInputCopy::QRVInputCopy (QRVProcessorInterface* processorInterface) : QRVProcessorAccess (processorInterface) {}

void QRVInputCopy::prepare (int maximumBlockSize)
{
    buffer.setSize (2, maximumBlockSize);

    // The layout only changes while the host has processing stopped, and a host prepares again
    // before it processes: resolving it here keeps the bus queries out of every block.
    sources = { -1, -1 };
    const auto& owner = *processor->getAudioProcessor();

    if (const auto* bus = owner.getBus (true, 0))
    {
        const auto& layout = bus->getCurrentLayout();
        const auto first = owner.getChannelIndexInProcessBlockBuffer (true, 0, 0);

        // With first = 0, mono gives { 0, 0 } and stereo { 0, 1 }; another layout keeps the -1
        // pair set above.
        if (layout == juce::AudioChannelSet::mono())
            sources = { first, first };
        else if (layout == juce::AudioChannelSet::stereo())
            sources = { first, first + 1 };
    }
}

QRV_HOT_PATH void QRVInputCopy::fill (const juce::AudioBuffer<float>& hostBuffer,
                                      int startSample,
                                      int numSamples) noexcept
{
    jassert (numSamples <= buffer.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
    {
        const auto source = sources[(size_t) channel];

        // Rejects -1 and also a source the host buffer is too short to hold; clearing then keeps
        // the previous block from being heard again.
        if (juce::isPositiveAndBelow (source, hostBuffer.getNumChannels()))
            QRVFewSampleCopy::copyFrom (buffer, channel, hostBuffer, source, startSample, numSamples);
        else
            buffer.clear (channel, 0, numSamples);
    }
}
