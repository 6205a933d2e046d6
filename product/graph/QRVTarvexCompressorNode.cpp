#include "product/graph/QRVTarvexCompressorNode.h"

#include "graph/QRVNodeHandler_Parameters.h"
#include "graph/QRVNodeHandler_VoicedMods.h"
#include "constants/MeterIds.h"
#include "dsp/QRVPeakMagnitude.h"
#include "dsp/QRVSineSoftClipper.h"
#include "parameters/QRVParameter.h"
#include "dsp/QRVHotPath.h"

#include <algorithm>
#include <cmath>

const juce::String QRVTarvexCompressorNode::nodeName { "QRVTarvexCompressorNode_Main" };

juce::AudioProcessor::BusesProperties QRVTarvexCompressorNode::_stereoInAndOut()
{
    return BusesProperties()
        .withInput ("Inputs", juce::AudioChannelSet::discreteChannels (2), true)
        .withOutput ("Outputs", juce::AudioChannelSet::discreteChannels (2), true);
}

QRVTarvexCompressorNode::QRVTarvexCompressorNode (QRVProcessorInterface* processorInterface)
    : QRVProcessorNodeBase (_stereoInAndOut(), processorInterface, nodeName, nodeIdInGraph, numParameterSlots)
{
    dryWet.setMixLaw (QRVDryWet::linearMix);

    loadDefaultState();

    outputAmps[0] = &addOutputValue (MeterIds::OUTPUT_AMP_LEFT);
    outputAmps[1] = &addOutputValue (MeterIds::OUTPUT_AMP_RIGHT);
}

QRVTarvexCompressorNode::~QRVTarvexCompressorNode() = default;

//==================================================================================================
void QRVTarvexCompressorNode::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    QRVProcessorNodeBase::prepareToPlay (sampleRate, maximumBlockSize);

    const auto sr = (float) sampleRate;
    const auto bs = (float) maximumBlockSize;

    dryWet.prepare (sr, bs);
    compressor.prepare (sr, bs);

    outputPeaks = {};

    if (sr > 0.0f && maximumBlockSize > 0)
    {
        // The window counts blocks: about 100 ms when every block has the prepared size. Only a
        // rate far beyond audio reaches the limit.
        const auto length =
            std::round (std::clamp (meterWindowSeconds / (bs / sr), 1.0f, (float) maximumMeterWindowLength));

        for (auto& window : peakWindows)
            window.setLength ((size_t) length);
    }
    else
    {
        for (auto& window : peakWindows)
            window.restart();
    }

    voicedModsHandler->resetVoices();

    prepared = true;
}

QRV_HOT_PATH void QRVTarvexCompressorNode::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    // The caller holds the callback lock: entering it again here would cost a lock pair per block.
    runBlockProtocol (buffer);

    // Only a node outside any graph can still be unprepared here; it has nothing to render with.
    if (! prepared.load())
        return;

    const auto n = buffer.getNumSamples();
    jassert (buffer.getNumChannels() >= 2 && n <= dryWet.getDryBuffer().getNumSamples());

    dryWet.copyDry (buffer, n);
    dryWet.setMix (mixSetting, false);
    compressor.setDepthAndTone (depthSetting, toneSetting, false);
    compressor.process (buffer);

    QRVSineSoftClipper::processStereo (buffer.getWritePointer (0), buffer.getWritePointer (1), n);

    // The dry copy takes on the crossovers' phase response, so Mix blends two signals that line up.
    compressor.compensateDryPhase (dryWet.getDryWritePointer (0), dryWet.getDryWritePointer (1));

    dryWet.mixInto (buffer, n);
    _updateMeters (buffer, n);
}

QRV_HOT_PATH void QRVTarvexCompressorNode::_updateMeters (const juce::AudioBuffer<float>& buffer, int n) noexcept
{
    const auto numChannels = std::min (buffer.getNumChannels(), 2);

    // Without a usable rate and block size the window is empty: each block publishes its own peak.
    // A channel the block lacks keeps its history and its published peak; its window moves on.
    for (int c = 0; c < 2; ++c)
    {
        auto& window = peakWindows[(size_t) c];

        if (c < numChannels)
            outputPeaks[(size_t) c] = window.push (QRVPeakMagnitude::of (buffer, c, n));
        else
            window.skip();
    }

    outputAmps[0]->value.store (outputPeaks[0], std::memory_order_relaxed);
    outputAmps[1]->value.store (outputPeaks[1], std::memory_order_relaxed);
}

//==================================================================================================
void QRVTarvexCompressorNode::stateLoadFinished (bool)
{
    firstPrepareDone = false;

    if (! prepared.load())
        return;

    // The smoothers belong to the blocks, and one may still be running beside this load: the
    // next block re-times them. The mappings are atomics and switch here, before the loader
    // restores the parameters' values in them.
    requestSmoothingRetime();

    for (int slot = 0; slot < parameterHandler->getNumSlots(); ++slot)
    {
        auto* parameter = parameterHandler->getParameter (slot);

        if (parameter == nullptr || parameter->getDefinition().mappings.size() < 2)
            continue;

        const auto& property = parameter->getDefinition().mappingIndexProperty;
        parameter->setCurrentMappingSkipModel ((int) stateTree.getProperty (property, 0));
    }
}

void QRVTarvexCompressorNode::pushParametersToDSP() { compressor.setDepthAndTone (depthSetting, toneSetting, true); }

void QRVTarvexCompressorNode::snapParameterValues()
{
    depthSetting = parameterHandler->snapValue (depthSlot);
    toneSetting = parameterHandler->snapValue (toneSlot);
    mixSetting = parameterHandler->snapValue (mixSlot);
}

void QRVTarvexCompressorNode::advanceParameterValues (juce::AudioBuffer<float>& buffer)
{
    const auto n = buffer.getNumSamples();
    depthSetting = parameterHandler->advanceValue (depthSlot, n);
    toneSetting = parameterHandler->advanceValue (toneSlot, n);
    mixSetting = parameterHandler->advanceValue (mixSlot, n);
}

void QRVTarvexCompressorNode::readParameterValues()
{
    depthSetting = parameterHandler->readValue (depthSlot);
    toneSetting = parameterHandler->readValue (toneSlot);
    mixSetting = parameterHandler->readValue (mixSlot);
}

void QRVTarvexCompressorNode::readParameterValuesAlt() { readParameterValues(); }

void QRVTarvexCompressorNode::firstPrepare() { firstPrepareDone = true; }
