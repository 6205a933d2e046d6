#include "tests/support/FakeProcessorInterface.h"
#include "graph/CorvaneNeutralProcessor.h"

namespace
{
    /** The smallest juce::AudioProcessor: enough to carry a wrapper type. */
    class MinimalAudioProcessor : public CorvaneAudio::NeutralProcessor<juce::AudioProcessor>
    {
    public:
        const juce::String getName() const override { return "Fake"; }
        void prepareToPlay (double, int) override {}
        void releaseResources() override {}
        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
        int getNumPrograms() override { return 1; }
    };
}

FakeProcessorInterface::FakeProcessorInterface (juce::AudioProcessor::WrapperType wrapperType)
{
    // JUCE's AudioProcessor constructor picks up the wrapper type from this setting, so it must be
    // set before the processor is made. Setting it back afterwards keeps the next processor on
    // this thread from inheriting it.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapperType);
    audioProcessor = std::make_unique<MinimalAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
}

FakeProcessorInterface::~FakeProcessorInterface() = default;

juce::AudioProcessor* FakeProcessorInterface::getAudioProcessor() { return audioProcessor.get(); }
