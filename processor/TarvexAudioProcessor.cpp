/*
 * Starts background work on construction, stops it on destruction, and creates the instances
 * wrappers ask for.
 */
#include "TarvexAudioProcessor.h"

TarvexAudioProcessor::TarvexAudioProcessor()
{
    startBackgroundWork();
}

TarvexAudioProcessor::~TarvexAudioProcessor()
{
    stopBackgroundWork();
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new TarvexAudioProcessor();
}
