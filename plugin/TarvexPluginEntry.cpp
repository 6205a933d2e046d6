#include "gui/editor/TarvexAudioProcessorEditor.h"
#include "processor/platform/QRVPlatformDisplayLibraries.h"
#include "processor/processing/TarvexAudioProcessor.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The plug-in layer: the entry point every format wrapper calls, and the editor a Tarvex processor
// gives its host in every deliverable. Both live above the framework's layers, so the editor may
// come from gui/ while the processor stays in the core, which knows nothing of gui/.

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

juce::AudioProcessorEditor* TarvexAudioProcessor::createEditor()
{
    return createTarvexEditor (*this, this);
}
