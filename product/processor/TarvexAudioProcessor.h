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

    /** The product's editor; defined by the plug-in layer (plugin/TarvexPluginEntry.cpp), which
        sees the editor's layer, so that the processor does not depend on the GUI. */
    juce::AudioProcessorEditor* createEditor() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TarvexAudioProcessor)
};
