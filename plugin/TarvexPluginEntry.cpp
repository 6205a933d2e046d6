#include "processor/processing/TarvexAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in layer's entry point, which every format wrapper calls. The processor's editor is made
// beside it, in TarvexCreateEditor.cpp: both live above the framework's layers, so the editor may
// come from gui/ while the processor stays in the core.

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarvexAudioProcessor();
}
