/*
    The editor a Tarvex processor gives its host, in every deliverable. It lives with the format
    wrappers rather than with the processor, which knows nothing of the GUI.
*/

#include "gui/editor/TarvexAudioProcessorEditor.h"
#include "processor/TarvexAudioProcessor.h"

juce::AudioProcessorEditor* TarvexAudioProcessor::createEditor()
{
    return createTarvexEditor (*this, this);
}
