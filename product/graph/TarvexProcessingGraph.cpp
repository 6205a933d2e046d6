/*
 * Hands the graph manager a newly made compressor node, then ties the node's three parameter slots
 * to the host parameters of the same index.
 */
#include "product/graph/TarvexProcessingGraph.h"

#include "graph/QRVAudioGraphManager.h"
#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVProcessingGraph.h"
#include "product/graph/QRVTarvexCompressorNode.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorInterface.h"

void createProcessingGraph (QRVAudioGraphManager* graphManager)
{
    if (graphManager == nullptr)
        return;

    auto* processorInterface = graphManager->getProcessorInterface();
    buildProcessingGraph (*graphManager, std::make_unique<QRVTarvexCompressorNode> (processorInterface));

    // The compressor node reads the host parameters 0 Depth, 1 Tone, 2 Mix through its slots 0, 1, 2.
    auto* parameters = processorInterface != nullptr ? processorInterface->getParameterManager() : nullptr;
    // The unique_ptr was given away above, so the node is fetched back by its id, 3, the value of
    // nodeIdInGraph.
    auto* node = graphManager->getProcessorNode (3);

    if (parameters != nullptr && node != nullptr)
        for (int i = 0; i < 3; ++i)
            node->parameterHandler->setParameter (i, parameters->getParameter (i));
}
