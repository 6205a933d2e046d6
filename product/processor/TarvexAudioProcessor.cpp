#include "product/processor/TarvexAudioProcessor.h"

#include "product/graph/TarvexProcessingGraph.h"

TarvexAudioProcessor::TarvexAudioProcessor()
    : QRVProcessorBase (createProcessingGraph)
{
    startBackgroundWork();
}

TarvexAudioProcessor::~TarvexAudioProcessor()
{
    stopBackgroundWork();
}
