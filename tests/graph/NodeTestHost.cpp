/*
 * Takes the place of the graph around a single node: it creates the node, attaches three
 * parameters to it, prepares and releases it by ID and feeds it stereo blocks. prepare() stores
 * the node's rate and block size for prepareNode() to read, so a test calls it before the blocks
 * that should do real work. prepareNode() and releaseNode() act, and count, only when the node's
 * prepared flag shows there is something to do.
 */
#include "tests/graph/NodeTestHost.h"

#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVNodeParameterDefinitions.h"

NodeTestHost::NodeTestHost (NodeFactory factory)
{
    if (factory != nullptr)
        node = factory (this);
    else
        node = std::make_unique<QRVTarvexCompressorNode> (this);

    for (int i = 0; i < 3; ++i)
    {
        parameters[(size_t) i] = std::make_unique<QRVParameter> (this, makeNodeParameterDefinition (i), i);
        node->parameterHandler->setParameter (i, parameters[(size_t) i].get());
    }
}

// Members are destroyed in reverse order, so the parameters would go before the node, whose
// handler still holds raw pointers to them. Resetting the node first avoids that.
NodeTestHost::~NodeTestHost() { node.reset(); }

void NodeTestHost::prepare (double rate, int blockSize, double nodeRate, int nodeBlockSize)
{
    getHost().setRateAndBufferSizeDetails (rate, blockSize);
    graphRate = nodeRate > 0.0 ? nodeRate : rate;
    graphBlockSize = nodeBlockSize > 0 ? nodeBlockSize : blockSize;

    // Needed on a second prepare(): prepareNode() returns early while the node is still prepared,
    // and the new rate would never reach it.
    node->releaseResources();
    prepareNode ((juce::uint32) node->getNodeId());
}

void NodeTestHost::setParameter (int index, float value) { parameters[(size_t) index]->setValue (value); }

void NodeTestHost::processBlock (float* left, float* right, int numSamples)
{
    // A buffer that refers to this block's samples, like the graph's work slots.
    float* channels[] = { left, right };
    juce::AudioBuffer<float> view (channels, 2, numSamples);
    node->processBlock (view, midi);
}

void NodeTestHost::process (std::vector<float>& left, std::vector<float>& right, int blockSize)
{
    const auto total = (int) left.size();

    // The last block may be shorter: 100 samples in blocks of 64 run as 64 and 36. The right
    // channel must be at least as long as the left.
    for (int start = 0; start < total; start += blockSize)
        processBlock (left.data() + start, right.data() + start, juce::jmin (blockSize, total - start));
}

//==================================================================================================
QRVProcessorNodeBase* NodeTestHost::getProcessorNode (juce::uint32 nodeID)
{
    return node != nullptr && nodeID == (juce::uint32) node->getNodeId() ? node.get() : nullptr;
}

juce::Array<QRVProcessorNodeBase*> NodeTestHost::getProcessorNodes() { return { node.get() }; }

void NodeTestHost::prepareNode (juce::uint32 nodeID)
{
    auto* target = getProcessorNode (nodeID);

    if (target == nullptr || target->prepared.load())
        return;

    ++prepareNodeCalls;
    target->setRateAndBufferSizeDetails (graphRate, graphBlockSize);
    target->prepareToPlay (graphRate, graphBlockSize);
}

void NodeTestHost::releaseNode (juce::uint32 nodeID)
{
    auto* target = getProcessorNode (nodeID);

    if (target == nullptr || ! target->prepared.load())
        return;

    ++releaseNodeCalls;
    target->releaseResources();
}
