#include "graph/QRVProcessorNodeBase.h"

#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVNodeHandler_VoicedMods.h"
#include "constants/NodePropertyIds.h"
#include "parameters/QRVParameter.h"
#include "foundation/services/QRVFlag.h"
#include "foundation/interfaces/QRVProcessorInterface.h"
#include "dsp/QRVDSPBase.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

QRVProcessorNodeBase::QRVProcessorNodeBase (const BusesProperties& buses,
                                            QRVProcessorInterface* processorInterface,
                                            const juce::String& nodeName,
                                            int nodeIdInGraph,
                                            int numParameterSlots)
    : QRVProcessorNodeDeepBase (buses),
      QRVProcessorAccess (processorInterface),
      nodeId (nodeIdInGraph),
      stateTree (juce::Identifier (nodeName))
{
    inputChannelRecords.resize ((size_t) juce::jmax (0, getTotalNumInputChannels()));
    outputChannelRecords.resize ((size_t) juce::jmax (0, getTotalNumOutputChannels()));

    parameterHandler = std::make_unique<QRVNodeHandler_Parameters> (*this, numParameterSlots);
    voicedModsHandler = std::make_unique<QRVNodeHandler_VoicedMods> (*this);

    stateTree.setProperty (NodePropertyIds[1], "DEFAULT", nullptr);
}

QRVProcessorNodeBase::~QRVProcessorNodeBase()
{
    parameterHandler.reset();
    voicedModsHandler.reset();
}

//==================================================================================================
int QRVProcessorNodeBase::smoothingLengthFor (int hostBlockSize, double hostSampleRate, double nodeSampleRate) noexcept
{
    // The quotient is taken in single precision on purpose: 512 / 44100 then lands just below
    // the exact value, so one block at 44.1 kHz gives 511 steps.
    const auto blockSeconds = (float) hostBlockSize / (float) hostSampleRate;
    const auto length = std::floor ((double) blockSeconds * nodeSampleRate);

    // An infinite length (a host rate of 0) gives no smoothing, not the longest.
    return std::isfinite (length) ? toSampleCount (length) : 0;
}

void QRVProcessorNodeBase::retimeParameterSmoothing()
{
    for (int slot = 0; slot < parameterHandler->getNumSlots(); ++slot)
    {
        auto* parameter = parameterHandler->getParameter (slot);

        if (parameter == nullptr)
            continue;

        auto* access = parameter->getProcessorInterface() != nullptr ? parameter->getProcessorInterface() : processor;
        auto* host = access != nullptr ? access->getAudioProcessor() : nullptr;
        const auto length =
            host != nullptr ? smoothingLengthFor (host->getBlockSize(), host->getSampleRate(), getSampleRate()) : 0;

        parameter->prepareSmoother (length);
    }
}

void QRVProcessorNodeBase::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // The graph has normally set these already; doing it here keeps a node that is prepared
    // directly (without a graph) consistent with its own rate.
    setRateAndBufferSizeDetails (sampleRate, maximumBlockSize);

    retimeParameterSmoothing();

    if (! firstPrepareDone.load())
        firstPrepare();
}

void QRVProcessorNodeBase::releaseResources() { prepared = false; }

void QRVProcessorNodeBase::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
    if (! prepared.load())
        return;

    if (auto* graph = getGraphManager())
        graph->releaseNode ((juce::uint32) nodeId);
}

void QRVProcessorNodeBase::reset() { resetRequested = true; }

void QRVProcessorNodeBase::playStateChanged (int state)
{
    if (state == 0)
        transportStopped = true;
    else if (state == 1)
        transportStarted = true;
}

//==================================================================================================
float QRVProcessorNodeBase::getOutputValue (const juce::Identifier& name) const noexcept
{
    const auto found = nodeOutputValues.find (name);
    return found != nodeOutputValues.end() ? found->second.value.load (std::memory_order_relaxed) : 0.0f;
}

QRVProcessorNodeBase::OutputValue& QRVProcessorNodeBase::addOutputValue (const juce::Identifier& name)
{
    return nodeOutputValues[name];
}

bool QRVProcessorNodeBase::hasChannelRecord (bool outputSide, int channel) const noexcept
{
    const auto& records = outputSide ? outputChannelRecords : inputChannelRecords;
    return channel >= 0 && (size_t) channel < records.size();
}

void QRVProcessorNodeBase::updateChannelConnectionRecord (bool outputSide, bool remove, int channel, ChannelPeer peer)
{
    if (! hasChannelRecord (outputSide, channel))
        throw std::out_of_range ("invalid vector subscript");

    auto& record = (outputSide ? outputChannelRecords : inputChannelRecords)[(size_t) channel];

    if (remove)
    {
        const auto found = std::find (record.peers.begin(), record.peers.end(), peer);

        if (found != record.peers.end())
            record.peers.erase (found);

        record.hasConnections = ! record.peers.empty();
    }
    else
    {
        record.peers.push_back (peer);
        record.hasConnections = true;
    }

    parameterHandler->clearModulationActive();
}

QRVAudioGraphManagerInterface* QRVProcessorNodeBase::getGraphManager() const noexcept
{
    return processor != nullptr ? processor->getAudioGraphManager() : nullptr;
}

//==================================================================================================
QRV_HOT_PATH void QRVProcessorNodeBase::runBlockProtocol (juce::AudioBuffer<float>& buffer)
{
    // A block never prepares (preparing allocates, and waits for the graph's topology lock): the
    // graph renders only prepared nodes, so an unprepared one here is outside any graph. Its
    // flags stay for its first block after it has been prepared.
    if (! prepared.load())
        return;

    // Each flag is taken (read and cleared in one step) before its hooks run, so a flag raised
    // by another thread while they run is kept for the next block rather than lost.
    if (QRVFlag::take (smoothingRetimeRequested))
        retimeParameterSmoothing();

    if (QRVFlag::take (transportStarted))
    {
        snapParameterValues();
        pushParametersToDSP();
    }

    const auto resetWanted = QRVFlag::take (resetRequested);
    const auto unbypassWanted = QRVFlag::take (unbypassed);

    if (resetWanted || unbypassWanted)
        handleReset (processor != nullptr && processor->hasPlayheadJumped());

    advanceParameterValues (buffer);

    if (QRVFlag::take (transportStopped))
        playbackStopped();
}
