#include "foundation/platform/QRVPlatformDisplayLibraries.h"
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

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TarvexAudioProcessor(); }

namespace juce
{
    // Called by the VST3 wrapper (as patched in cmake/patches) on the audio thread for a host block
    // it output as silence: the processor only records it there and logs it from the message thread.
    void reportVST3BlockOutputAsSilence (AudioProcessor& processor, int numSamples, int announcedSamples) noexcept;

    void reportVST3BlockOutputAsSilence (AudioProcessor& processor, int numSamples, int announcedSamples) noexcept
    {
        if (auto* ours = dynamic_cast<QRVProcessorBase*> (&processor))
            ours->noteBlockOutputAsSilence (numSamples, announcedSamples);
    }
}
