#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <memory>

#include "product/processor/TarvexAudioProcessor.h"
#include "graph/QRVAudioGraphManager.h"

/** A host's play head under the test's control. While playing, the harness moves it on by each
    block it renders, as a host would. */
class FakePlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! givesPosition)
            return {};

        return position;
    }

    void play (juce::int64 timeInSamples)
    {
        position.setIsPlaying (true);
        position.setTimeInSamples (timeInSamples);
    }

    void stop() { position.setIsPlaying (false); }
    void jumpTo (juce::int64 time) { position.setTimeInSamples (time); }

    void advance (int numSamples)
    {
        if (position.getIsPlaying())
            if (const auto time = position.getTimeInSamples())
                position.setTimeInSamples (*time + numSamples);
    }

    PositionInfo position;
    bool givesPosition = true;
};

/**
    Drives a processor the way JUCE's format wrappers do: each callback takes the processor's
    callback lock, and while the processor is suspended the outputs are silenced without calling
    processBlock.
*/
class WrapperHarness
{
public:
    explicit WrapperHarness (juce::AudioProcessor& p) : processor (p) {}

    /** Sets a main input of the given layout with a stereo output, tells the processor the rate and
        block size as a wrapper does, and prepares it. */
    void prepare (double sampleRate,
                  int blockSize,
                  const juce::AudioChannelSet& input = juce::AudioChannelSet::stereo())
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (input);
        layout.outputBuses.add (juce::AudioChannelSet::stereo());
        processor.setBusesLayout (layout);
        processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
        processor.prepareToPlay (sampleRate, blockSize);
    }

    /** Hands the processor the harness's play head. */
    void attachPlayHead() { processor.setPlayHead (&playHead); }

    /** One audio callback. Returns whether the block was processed: processBlock was called on a
        processor that was suspended neither as JUCE suspends one nor by its own fade-out. */
    bool process (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midiBuffer)
    {
        bool called = false;

        {
            const juce::ScopedLock sl (processor.getCallbackLock());

            if (processor.isSuspended())
            {
                buffer.clear();
            }
            else
            {
                auto* base = dynamic_cast<QRVProcessorBase*> (&processor);
                const bool outputSuspended = base != nullptr && base->isOutputSuspended();
                processor.processBlock (buffer, midiBuffer);
                called = ! outputSuspended;
            }
        }

        playHead.advance (buffer.getNumSamples());
        return called;
    }

    bool process (juce::AudioBuffer<float>& buffer)
    {
        midi.clear();
        return process (buffer, midi);
    }

    juce::AudioProcessor& processor;
    FakePlayHead playHead;
    juce::MidiBuffer midi;
};

/** A new, complete product processor, as a format wrapper gets it. */
inline std::unique_ptr<TarvexAudioProcessor> createTarvexProcessor()
{
    return std::unique_ptr<TarvexAudioProcessor> (static_cast<TarvexAudioProcessor*> (createPluginFilter()));
}

/** The processor's graph manager. */
inline QRVAudioGraphManager& getGraph (TarvexAudioProcessor& processor)
{
    return *dynamic_cast<QRVAudioGraphManager*> (processor.getAudioGraphManager());
}
