#include "graph/QRVProcessingGraph.h"
#include "graph/CorvaneAudioGraphIOProcessor.h"
#include "graph/QRVAudioGraphManager.h"
#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVTarvexCompressorNode.h"
#include "processor/interfaces/QRVParameterManagerInterface.h"
#include "processor/interfaces/QRVProcessorInterface.h"

using IOProcessor = CorvaneAudio::AudioProcessorGraph::AudioGraphIOProcessor;

void buildProcessingGraph (QRVAudioGraphManager& graph, std::unique_ptr<QRVProcessorNodeBase> mainNode)
{
    graph.clear();

    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::audioInput), 1);
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::midiInput), 2);
    graph.addNode (std::move (mainNode), 3);
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::audioOutput), 4);
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::midiOutput), 5);

    graph.setRebuildEnabled (false);
    graph.addConnection (1, 0, 3, 0, true);
    graph.addConnection (3, 0, 4, 0, true);
    graph.setRebuildEnabled (true);
}

void createProcessingGraph (QRVAudioGraphManager* graphManager)
{
    if (graphManager == nullptr)
        return;

    auto* processorInterface = graphManager->getProcessorInterface();
    buildProcessingGraph (*graphManager, std::make_unique<QRVTarvexCompressorNode> (processorInterface));

    // The compressor node reads the host parameters 0 Depth, 1 Tone, 2 Mix through its slots 0, 1, 2.
    auto* parameters = processorInterface != nullptr ? processorInterface->getParameterManager() : nullptr;
    auto* node = graphManager->getProcessorNode (3);

    if (parameters != nullptr && node != nullptr)
        for (int i = 0; i < 3; ++i)
            node->parameterHandler->setParameter (i, parameters->getParameter (i));
}
