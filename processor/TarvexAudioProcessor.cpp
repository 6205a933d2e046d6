#include "TarvexAudioProcessor.h"

TarvexAudioProcessor::TarvexAudioProcessor()
{
    startBackgroundWork();
}

TarvexAudioProcessor::~TarvexAudioProcessor()
{
    stopBackgroundWork();
}

juce::AudioProcessorEditor* TarvexAudioProcessor::createEditor()
{
    // The product view is not written yet; the host gets JUCE's generic parameter editor.
    return new juce::GenericAudioProcessorEditor (*this);
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarvexAudioProcessor();
}
