/*
    The editor a Tarvex processor gives its host, in every deliverable. It lives in the plug-in
    layer, with the entry point, rather than with the processor: the core knows nothing of gui/.
*/

#include "gui/editor/TarvexAudioProcessorEditor.h"
#include "processor/processing/TarvexAudioProcessor.h"

juce::AudioProcessorEditor* TarvexAudioProcessor::createEditor()
{
    return createTarvexEditor (*this, this);
}
