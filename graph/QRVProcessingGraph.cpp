/*
 * Fills an emptied graph with five nodes under fixed IDs, then joins the audio path through the
 * main node; the two MIDI nodes get no connection here.
 */
#include "graph/QRVProcessingGraph.h"
#include "graph/CorvaneAudioGraphIOProcessor.h"
#include "graph/QRVAudioGraphManager.h"
#include "graph/QRVProcessorNodeBase.h"

using IOProcessor = CorvaneAudio::AudioProcessorGraph::AudioGraphIOProcessor;

void buildProcessingGraph (QRVAudioGraphManager& graph, std::unique_ptr<QRVProcessorNodeBase> mainNode)
{
    graph.clear();

    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::audioInput), 1);
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::midiInput), 2);
    graph.addNode (std::move (mainNode), 3);
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::audioOutput), 4);
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::midiOutput), 5);

    // Connections name both ends by ID, so the nodes are added before this point.
    graph.setRebuildEnabled (false);
    graph.addConnection (1, 0, 3, 0, true);
    graph.addConnection (3, 0, 4, 0, true);
    graph.setRebuildEnabled (true);
}
