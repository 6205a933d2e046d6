#include "graph/CorvaneNeutralProcessor.h"

namespace
{
    /**
        A stereo plug-in that leaves its input as its output and does nothing else. Built as a VST3
        with the same JUCE and the same bus layout and MIDI flags as Tarvex, it measures what JUCE's
        VST3 hosting and JUCE's VST3 wrapper cost per block on their own, so the peer benchmark can
        tell that cost apart from Tarvex's.

        Threading: JUCE's wrapper calls it; processBlock runs on the host's audio thread and touches
        nothing.
    */
    class PassThroughProcessor final : public CorvaneAudio::NeutralProcessor<juce::AudioProcessor>
    {
    public:
        PassThroughProcessor()
            : NeutralProcessor (BusesProperties()
                                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        {
        }

        const juce::String getName() const override { return JucePlugin_Name; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using juce::AudioProcessor::processBlock;

        bool isBusesLayoutSupported (const BusesLayout& layouts) const override
        {
            return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
                   && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
        }

        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PassThroughProcessor)
    };
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new PassThroughProcessor(); }

namespace juce
{
    // The patched VST3 wrapper reports a host block it output as silence through this; the
    // pass-through keeps no log, so the report ends here.
    void reportVST3BlockOutputAsSilence (AudioProcessor&, int numSamples, int announcedSamples) noexcept;

    void reportVST3BlockOutputAsSilence (AudioProcessor&, int, int) noexcept {}
}
