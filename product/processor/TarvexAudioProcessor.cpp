/*
 * Passes createProcessingGraph to the base class as a callback and ties background work to the
 * start and end of the object's life.
 */
#include "product/processor/TarvexAudioProcessor.h"

#include "product/editor/TarvexAudioProcessorEditor.h"
#include "product/graph/TarvexProcessingGraph.h"

TarvexAudioProcessor::TarvexAudioProcessor() : QRVProcessorBase (createProcessingGraph) { startBackgroundWork(); }

TarvexAudioProcessor::~TarvexAudioProcessor() { stopBackgroundWork(); }

juce::AudioProcessorEditor* TarvexAudioProcessor::createEditor() { return createTarvexEditor (*this, this); }
