#include "FakeProcessorInterface.h"

namespace
{
    /** The smallest juce::AudioProcessor: enough to carry a wrapper type. */
    class MinimalAudioProcessor : public juce::AudioProcessor
    {
    public:
        const juce::String getName() const override                         { return "Fake"; }
        void prepareToPlay (double, int) override                            {}
        void releaseResources() override                                     {}
        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        double getTailLengthSeconds() const override                         { return 0.0; }
        bool acceptsMidi() const override                                    { return false; }
        bool producesMidi() const override                                   { return false; }
        juce::AudioProcessorEditor* createEditor() override                  { return nullptr; }
        bool hasEditor() const override                                      { return false; }
        int getNumPrograms() override                                        { return 1; }
        int getCurrentProgram() override                                     { return 0; }
        void setCurrentProgram (int) override                                {}
        const juce::String getProgramName (int) override                     { return {}; }
        void changeProgramName (int, const juce::String&) override           {}
        void getStateInformation (juce::MemoryBlock&) override               {}
        void setStateInformation (const void*, int) override                 {}
    };
}

FakeProcessorInterface::FakeProcessorInterface (juce::AudioProcessor::WrapperType wrapperType)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType);
    audioProcessor = std::make_unique<MinimalAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}

FakeProcessorInterface::~FakeProcessorInterface() = default;

juce::AudioProcessor* FakeProcessorInterface::getAudioProcessor()
{
    return audioProcessor.get();
}
