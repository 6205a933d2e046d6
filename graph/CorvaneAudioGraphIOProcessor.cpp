/*
 * Carries audio and MIDI across the border between a graph and the nodes inside it. The kind fixed
 * at construction selects the direction: input kinds take the host's data from the graph's active
 * render sequence into their own block, output kinds add their block to that sequence's
 * accumulators. setOwningGraph has to supply the graph first, since it sets the channel counts and
 * gives access to the sequence. With no graph or no active sequence, a block passes through
 * unchanged.
 */
#include "graph/CorvaneAudioGraphIOProcessor.h"
#include "graph/CorvaneGraphRenderSequence.h"
#include "dsp/QRVFewSampleCopy.h"
#include "dsp/QRVHotPath.h"

namespace CorvaneAudio
{
    AudioProcessorGraph::AudioGraphIOProcessor::AudioGraphIOProcessor (IOKind ioKind) : kind (ioKind) {}

    AudioProcessorGraph::AudioGraphIOProcessor::~AudioGraphIOProcessor() = default;

    // Stores the graph and takes the channel counts from it as they are at this call. Directions
    // are mirrored, because what enters the graph leaves its input node: with 2 graph inputs, an
    // audioInput node has 0 inputs and 2 outputs. MIDI kinds get no audio channels. A null graph
    // only detaches; the earlier channel counts stay.
    void AudioProcessorGraph::AudioGraphIOProcessor::setOwningGraph (AudioProcessorGraph* graph)
    {
        parentGraph = graph;

        if (parentGraph == nullptr)
            return;

        int numIns = 0, numOuts = 0;

        switch (kind)
        {
            case audioInput: numOuts = parentGraph->getTotalNumInputChannels(); break;
            case audioOutput: numIns = parentGraph->getTotalNumOutputChannels(); break;
            case midiInput:
            case midiOutput:
            default: break;
        }

        setPlayConfigDetails (numIns, numOuts, getSampleRate(), getBlockSize());
        updateHostDisplay();
    }

    const juce::String AudioProcessorGraph::AudioGraphIOProcessor::getName() const
    {
        switch (kind)
        {
            case audioInput: return "Audio Input";
            case audioOutput: return "Audio Output";
            case midiInput: return "MIDI Input";
            case midiOutput: return "MIDI Output";
            default: return {};
        }
    }

    void AudioProcessorGraph::AudioGraphIOProcessor::fillInPluginDescription (juce::PluginDescription& d) const
    {
        d.name = getName();
        d.pluginFormatName = "Internal";
        d.category = "I/O devices";
        d.manufacturerName = "JUCE";
        d.version = "1.0";
        // The identifier is a hash of the display name, so nodes of one kind share it, and
        // changing a text in getName changes it.
        d.uniqueId = d.deprecatedUid = d.name.hashCode();
        d.isInstrument = false;

        d.numInputChannels = getTotalNumInputChannels();

        if (kind == audioOutput && parentGraph != nullptr)
            d.numInputChannels = parentGraph->getTotalNumInputChannels();

        d.numOutputChannels = getTotalNumOutputChannels();

        if (kind == audioInput && parentGraph != nullptr)
            d.numOutputChannels = parentGraph->getTotalNumOutputChannels();
    }

    void AudioProcessorGraph::AudioGraphIOProcessor::processBlock (juce::AudioBuffer<float>& buffer,
                                                                   juce::MidiBuffer& midi)
    {
        // A cleared block adds nothing to the graph's output.
        if (kind == audioOutput && buffer.hasBeenCleared())
            return;

        // Taking write pointers removes the buffer's cleared mark, so the test above has to come
        // before this call.
        moveBoundaryData (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), midi, buffer.getNumSamples());
    }

    QRV_HOT_PATH void AudioProcessorGraph::AudioGraphIOProcessor::moveBoundaryData (float* const* channels,
                                                                                    int numChannels,
                                                                                    juce::MidiBuffer& midi,
                                                                                    int numSamples) noexcept
    {
        // Fetched once, so the whole call works on one sequence.
        auto* sequence = parentGraph != nullptr ? parentGraph->getActiveSequence() : nullptr;

        if (sequence == nullptr || numSamples <= 0)
            return;

        switch (kind)
        {
            case audioInput:
                if (auto* input = sequence->hostInput)
                {
                    // A cleared host block reads as silence, whatever its memory holds.
                    for (int c = juce::jmin (input->getNumChannels(), numChannels); --c >= 0;)
                    {
                        if (input->hasBeenCleared())
                            juce::FloatVectorOperations::clear (channels[c], numSamples);
                        else
                            QRVFewSampleCopy::copy (channels[c], input->getReadPointer (c), numSamples);
                    }
                }
                break;

            case audioOutput:
            {
                auto& accumulator = sequence->outputAccumulator;

                // Adding instead of copying lets several output nodes mix: 0.25 from one and 0.5
                // from another give 0.75.
                for (int c = juce::jmin (accumulator.getNumChannels(), numChannels); --c >= 0;)
                    accumulator.addFrom (c, 0, channels[c], numSamples);
                break;
            }

            // An empty MIDI buffer (a plug-in without MIDI always has one) adds nothing: no call.
            case midiInput:
                // Events join those already in the block at unchanged positions. Only positions 0
                // to numSamples - 1 are taken, so with 64 samples an event at 64 is left out.
                if (auto* hostMidi = sequence->hostMidiInput; hostMidi != nullptr && ! hostMidi->isEmpty())
                    midi.addEvents (*hostMidi, 0, numSamples, 0);
                break;

            case midiOutput:
                // The same range applies here, and events from several MIDI output nodes are
                // merged in the accumulator.
                if (! midi.isEmpty())
                    sequence->midiOutputAccumulator.addEvents (midi, 0, numSamples, 0);
                break;

            default: break;
        }
    }
}
