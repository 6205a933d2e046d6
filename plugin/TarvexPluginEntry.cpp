#include "product/processor/TarvexAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in layer: the entry point every format wrapper calls, which creates the product's
// processor.

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarvexAudioProcessor();
}
