#include "processor/platform/QRVPlatformDisplayLibraries.h"
#include "product/processor/TarvexAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in layer: the entry point every format wrapper calls, which creates the product's
// processor.

namespace
{
    // Held from the module's load to its unload, so that the wrapper's message thread, which
    // starts with the first instance after none, finds the window libraries already loaded.
    const QRVPlatformDisplayLibraries displayLibraries;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarvexAudioProcessor();
}
