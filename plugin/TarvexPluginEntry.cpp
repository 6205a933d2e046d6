#include "processor/processing/TarvexAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in layer: the entry point every format wrapper calls, and the product's editor. Both
// live above the framework's layers, so the editor may come from gui/ while the processor stays
// in the core.

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarvexAudioProcessor();
}
