#include <juce_audio_processors/juce_audio_processors.h>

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
    class PassThroughProcessor final : public juce::AudioProcessor
    {
    public:
        PassThroughProcessor()
            : juce::AudioProcessor (BusesProperties()
                                        .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                        .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
        {
        }

        const juce::String getName() const override                    { return JucePlugin_Name; }
        void prepareToPlay (double, int) override                      {}
        void releaseResources() override                               {}
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using juce::AudioProcessor::processBlock;

        bool isBusesLayoutSupported (const BusesLayout& layouts) const override
        {
            return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
                && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
        }

        double getTailLengthSeconds() const override                   { return 0.0; }
        bool acceptsMidi() const override                              { return false; }
        bool producesMidi() const override                             { return false; }
        juce::AudioProcessorEditor* createEditor() override            { return nullptr; }
        bool hasEditor() const override                                { return false; }
        int getNumPrograms() override                                  { return 1; }
        int getCurrentProgram() override                               { return 0; }
        void setCurrentProgram (int) override                          {}
        const juce::String getProgramName (int) override               { return {}; }
        void changeProgramName (int, const juce::String&) override     {}
        void getStateInformation (juce::MemoryBlock&) override         {}
        void setStateInformation (const void*, int) override           {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PassThroughProcessor)
    };
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new PassThroughProcessor();
}
