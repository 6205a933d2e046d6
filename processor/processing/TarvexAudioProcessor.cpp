#include "processor/processing/TarvexAudioProcessor.h"

TarvexAudioProcessor::TarvexAudioProcessor()
{
    startBackgroundWork();
}

TarvexAudioProcessor::~TarvexAudioProcessor()
{
    stopBackgroundWork();
}
