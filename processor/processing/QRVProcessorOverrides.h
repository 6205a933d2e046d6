#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/**
    The host-facing answers that every product of the framework gives the same way: name, editor,
    MIDI, tail, programs, accepted bus layouts and the parameter IDs handed to the host. None of
    them has side effects; the format wrappers call them on whatever thread the host uses.
*/
class QRVProcessorOverrides : public juce::AudioProcessor
{
public:
    /** The longest parameter ID the AAX wrapper hands to the host. */
    static constexpr int maximumAaxParameterIdLength = 31;

    explicit QRVProcessorOverrides (const BusesProperties& ioLayouts);

    /** The product name. */
    const juce::String getName() const override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool hasEditor() const override { return true; }

    /** One program, named "Default" as the session preset is at first (VST3 hosts refuse a program
        list with an empty name); switching and renaming do nothing. */
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int index) override { return index == 0 ? "Default" : juce::String(); }
    void changeProgramName (int, const juce::String&) override {}

    /** Accepts a mono or stereo main input with a stereo main output; nothing else. */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    /** The parameter's ID, or under the AAX wrapper the ID reversed and cut to 31 characters.
        An index without such a parameter gives the index as decimal text. */
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    juce::String getParameterID (int index) override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    /** The ID as the AAX wrapper hands it over: its characters (not bytes) in reverse order, at
        most the first 31 of them. */
    static juce::String makeAaxParameterId (const juce::String& parameterId);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVProcessorOverrides)
};
