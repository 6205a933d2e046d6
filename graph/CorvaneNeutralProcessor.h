#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace CorvaneAudio
{
    /**
        Gives a juce::AudioProcessor, or a class derived from it, neutral answers to everything that
        has nothing to do with rendering: no tail, no editor, no programs, no state of its own.
    */
    template <typename ProcessorBase>
    class NeutralProcessor : public ProcessorBase
    {
    public:
        using ProcessorBase::ProcessorBase;

        double getTailLengthSeconds() const override { return 0.0; }
        juce::AudioProcessorEditor* createEditor() override { return nullptr; }
        bool hasEditor() const override { return false; }
        int getNumPrograms() override { return 0; }
        int getCurrentProgram() override { return 0; }
        void setCurrentProgram (int) override {}
        const juce::String getProgramName (int) override { return {}; }
        void changeProgramName (int, const juce::String&) override {}
        void getStateInformation (juce::MemoryBlock&) override {}
        void setStateInformation (const void*, int) override {}
    };
}
