/*
 * Supplies the processing graph, starts background work after base construction and stops it
 * before base destruction.
 */
#include "processor/processing/TarvexAudioProcessor.h"

#include "graph/TarvexProcessingGraph.h"

TarvexAudioProcessor::TarvexAudioProcessor()
    : QRVProcessorBase (createProcessingGraph)
{
    startBackgroundWork();
}

TarvexAudioProcessor::~TarvexAudioProcessor()
{
    stopBackgroundWork();
}
