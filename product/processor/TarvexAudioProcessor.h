#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "processor/processing/QRVProcessorBase.h"

/**
    The product's processor: the object every format wrapper creates through createPluginFilter().

    One stereo "Input" and one stereo "Output" bus, the three parameters Depth, Tone and Mix, and
    the framework's managers. Background work starts only once the whole object is built, and is
    stopped before any of it is torn down.
*/
class TarvexAudioProcessor final : public QRVProcessorBase
{
public:
    TarvexAudioProcessor();
    ~TarvexAudioProcessor() override;

    /** A new TarvexAudioProcessorEditor for this processor; the host owns it. */
    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexAudioProcessor)
};
