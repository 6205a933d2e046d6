/*
 * Runs a chain of processors in the order they were added, all working in place on the same
 * buffer. addNode extends the list, prepareToPlay stores the block size by which processBlock
 * splits larger buffers, and releaseResources sets that size back to zero, so a filled chain gives
 * silence until it is prepared again. The list is changed and run under the graph's callback lock.
 * getConnectionsState describes a fixed set of connections and does not consult the list.
 */
#include "QRVManagerStandIns.h"

#include "constants/ProgramKeys.h"

//==============================================================================
// createProcessingGraph
//==============================================================================

QRVAudioGraphManager::Node* QRVAudioGraphManager::addNode (std::unique_ptr<juce::AudioProcessor> nodeProcessor, juce::uint32 nodeID)
{
    // IDs must run from 1 without gaps: with two nodes present, only ID 3 is accepted. A refused
    // processor is destroyed with the argument, which still owns it.
    if (nodeProcessor == nullptr || nodeID != (juce::uint32) nodes.size() + 1)
        return nullptr;

    const juce::ScopedLock sl (getCallbackLock());
    return nodes.add (new Node (std::move (nodeProcessor)));
}

void QRVAudioGraphManager::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const juce::ScopedLock sl (getCallbackLock());
    preparedBlockSize = maximumBlockSize;

    for (auto* node : nodes)
    {
        auto* p = node->getProcessor();
        // Set before the node's own prepareToPlay, so that a node calling getSampleRate() or
        // getBlockSize() there sees the new values.
        p->setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);
        p->prepareToPlay (sampleRate, maximumBlockSize);
    }
}

void QRVAudioGraphManager::releaseResources()
{
    const juce::ScopedLock sl (getCallbackLock());
    preparedBlockSize = 0;

    for (auto* node : nodes)
        node->getProcessor()->releaseResources();
}

void QRVAudioGraphManager::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const juce::ScopedLock sl (getCallbackLock());

    // An empty chain leaves the buffer as it came, so audio passes through unchanged.
    if (nodes.isEmpty())
        return;

    // This also protects the loop below, where a step of zero would never advance start.
    if (preparedBlockSize <= 0)
    {
        buffer.clear();
        return;
    }

    // With a prepared size of 512, a buffer of 1200 samples is processed as 512, 512 and 176.
    for (int start = 0; start < buffer.getNumSamples(); start += preparedBlockSize)
    {
        const auto length = juce::jmin (preparedBlockSize, buffer.getNumSamples() - start);
        // The chunk refers to the caller's own channel memory from start on, so whatever the nodes
        // write is already in the output.
        juce::AudioBuffer<float> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        for (auto* node : nodes)
        {
            auto* p = node->getProcessor();
            const juce::ScopedLock nodeLock (p->getCallbackLock());
            p->processBlock (chunk, midi);
        }
    }
}

void QRVAudioGraphManager::reset()
{
    const juce::ScopedLock sl (getCallbackLock());

    for (auto* node : nodes)
        node->getProcessor()->reset();
}

void QRVAudioGraphManager::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    const juce::ScopedLock sl (getCallbackLock());

    for (auto* node : nodes)
        node->getProcessor()->setNonRealtime (isNonRealtime);
}

void createProcessingGraph (QRVAudioGraphManager*) {}

juce::Array<QRVProcessorNodeBase*> QRVAudioGraphManager::getProcessorNodes()
{
    juce::Array<QRVProcessorNodeBase*> result;

    // Processors of another type are left out, so positions in the result need not match node IDs.
    for (auto* node : nodes)
        if (auto* processingNode = dynamic_cast<QRVProcessorNodeBase*> (node->getProcessor()))
            result.add (processingNode);

    return result;
}

juce::ValueTree QRVAudioGraphManager::getConnectionsState (juce::String type)
{
    juce::ValueTree section { juce::Identifier (type) };
    const char* const ends[][2] { { "AudioInputNode", "QRVTarvexCompressorNode_Main" },
                                  { "QRVTarvexCompressorNode_Main", "AudioOutputNode" } };

    // Two pairs times two channels give four children: input to compressor for channels 0 and 1,
    // then compressor to output for the same two.
    for (auto& pair : ends)
        for (int channel = 0; channel < 2; ++channel)
            section.appendChild (juce::ValueTree (GraphConnectionIds::Connection)
                                     .setProperty (GraphConnectionIds::SourceNode, pair[0], nullptr)
                                     .setProperty (GraphConnectionIds::SourceChannel, channel, nullptr)
                                     .setProperty (GraphConnectionIds::DestinationNode, pair[1], nullptr)
                                     .setProperty (GraphConnectionIds::DestinationChannel, channel, nullptr),
                                 nullptr);

    return section;
}
