/*
 * Saves the state of one processor and restores it into another, with the data intact, replaced by
 * garbage or edited. For the edited cases stateWithConnections unpacks a real state, swaps only
 * its connections and packs it again, so the rest stays as the processor wrote it.
 * renderedLevelAfterRestore loads such a state into a prepared processor and measures a late block
 * of a tone, which tells a sounding graph from a silent one. The tests then compare the
 * connections with the default ones, through the saved XML or the graph itself.
 */
#include <gtest/gtest.h>

#include "product/processor/TarvexAudioProcessor.h"
#include "tests/support/ProcessorHarness.h"

#include <cmath>
#include <vector>

TEST (ProcessorState, ARestoredInstanceGetsTheParameterValuesBack)
{
    auto original = createTarvexProcessor();
    // Normalised values. The first and last differ from the defaults 0.5 and 1.0, so an instance
    // that ignored the state would not pass.
    const float values[] { 0.125f, 0.75f, 0.0f };

    for (int i = 0; i < 3; ++i)
        original->getParameters()[i]->setValueNotifyingHost (values[i]);

    juce::MemoryBlock state;
    original->getStateInformation (state);

    auto restored = createTarvexProcessor();
    restored->setStateInformation (state.getData(), (int) state.getSize());

    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ (restored->getParameters()[i]->getValue(), values[i]) << i;
}

TEST (ProcessorState, DataThatIsNoStateChangesNothing)
{
    auto processor = createTarvexProcessor();
    const char garbage[] = "not a state at all";

    // The size includes the terminating zero, 19 bytes in all. The next call covers a null pointer
    // with no data.
    processor->setStateInformation (garbage, (int) sizeof (garbage));
    processor->setStateInformation (nullptr, 0);

    // These are the values of a fresh instance, so neither call may have reset or altered them.
    EXPECT_FLOAT_EQ (processor->getParameters()[0]->getValue(), 0.5f);
    EXPECT_FLOAT_EQ (processor->getParameters()[2]->getValue(), 1.0f);
}

namespace
{
    /** The processor's own state with its "Connections" section replaced by the given children. */
    juce::MemoryBlock stateWithConnections (TarvexAudioProcessor& processor,
                                            const std::vector<juce::XmlElement>& children,
                                            int copiesOfEach)
    {
        juce::MemoryBlock blob;
        processor.getStateInformation (blob);
        // getXmlFromBinary accepts only the framing that copyXmlToBinary writes and returns null
        // for anything else, so the pointer can be followed only because the processor has just
        // written this blob.
        auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
        // Points into the tree that xml owns, so edits made through it end up in the blob written
        // below.
        auto* connections = xml->getChildByName ("App_State")->getChildByName ("Connections");
        connections->deleteAllChildElements();

        // Prepending reverses the order: children A, B with two copies end up as B, A, B, A. The
        // parent takes ownership of each new element.
        for (int copy = 0; copy < copiesOfEach; ++copy)
            for (const auto& child : children)
                connections->prependChildElement (new juce::XmlElement (child)); // appending walks the list

        juce::MemoryBlock hostile;
        juce::AudioProcessor::copyXmlToBinary (*xml, hostile);
        return hostile;
    }

    juce::XmlElement connection (const char* sourceNode,
                                 const char* sourceChannel,
                                 const char* destinationNode,
                                 const char* destinationChannel)
    {
        juce::XmlElement child ("Connection");
        child.setAttribute ("SourceNode", sourceNode);
        child.setAttribute ("SourceChannel", sourceChannel);
        child.setAttribute ("DestinationNode", destinationNode);
        child.setAttribute ("DestinationChannel", destinationChannel);
        return child;
    }

    // The straight stereo path from input through compressor to output. The tests pick single
    // links by position: 0 and 1 lead into the compressor, 2 and 3 out of it.
    const std::vector<juce::XmlElement> defaultConnections {
        connection ("AudioInputNode", "0", "QRVTarvexCompressorNode_Main", "AudioIn0"),
        connection ("AudioInputNode", "1", "QRVTarvexCompressorNode_Main", "AudioIn1"),
        connection ("QRVTarvexCompressorNode_Main", "AudioOut0", "AudioOutputNode", "0"),
        connection ("QRVTarvexCompressorNode_Main", "AudioOut1", "AudioOutputNode", "1"),
    };

    /** The output of a tone rendered long after the restore (fade and smoothing are done). */
    float renderedLevelAfterRestore (TarvexAudioProcessor& processor, const juce::MemoryBlock& state)
    {
        WrapperHarness harness (processor);
        // Prepared before the restore, so the state arrives in a processor that is already set up
        // to play.
        harness.prepare (44100.0, 512);
        processor.setStateInformation (state.getData(), (int) state.getSize());

        juce::AudioBuffer<float> block (2, 512);

        // 40 blocks of 512 are 20480 samples, about 0.46 seconds at 44100 Hz.
        for (int b = 0; b < 40; ++b)
        {
            // The phase counts on over the block borders, so the tone, about 351 Hz, has no jumps.
            for (int i = 0; i < 512; ++i)
                for (int c = 0; c < 2; ++c)
                    block.setSample (c, i, 0.5f * std::sin (0.05f * (float) (b * 512 + i)));

            harness.process (block);
        }

        // The highest absolute sample of the last block over both channels, so one sounding
        // channel is enough.
        return block.getMagnitude (0, 512);
    }
}

TEST (ProcessorState, RepeatedConnectionsCollapseToTheUniqueOnesAndTheRestoredInstanceSounds)
{
    auto source = createTarvexProcessor();
    // Four connections 25000 times make 100000 elements.
    const auto hostile = stateWithConnections (*source, defaultConnections, 25000);

    auto restored = createTarvexProcessor();
    // A tenth of the tone's amplitude of 0.5: it separates sound from silence and says nothing
    // about the exact gain.
    EXPECT_GT (renderedLevelAfterRestore (*restored, hostile), 0.05f);

    // The state it saves from then on is the ordinary one.
    juce::MemoryBlock saved, ordinary;
    restored->getStateInformation (saved);
    // The source never loaded the edited state, so what it saves now serves as the reference.
    source->getStateInformation (ordinary);
    const auto savedXml = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize());
    const auto ordinaryXml = juce::AudioProcessor::getXmlFromBinary (ordinary.getData(), (int) ordinary.getSize());
    const auto* savedConnections = savedXml->getChildByName ("App_State")->getChildByName ("Connections");
    // With false the order of attributes counts too, besides the order and number of the children,
    // so a single leftover duplicate fails.
    EXPECT_TRUE (
        savedConnections->isEquivalentTo (ordinaryXml->getChildByName ("App_State")->getChildByName ("Connections"),
                                          false))
        << savedConnections->toString();
}

TEST (ProcessorState, ConnectionsThatLeaveTheCompressorOffTheAudioPathKeepTheDefaultOnes)
{
    const auto& d = defaultConnections;
    const std::vector<juce::XmlElement> sections[] {
        { d[0], d[1] },                                                       // never reaches the output
        { d[2], d[3] },                                                       // never hears the input
        { connection ("AudioInputNode", "0", "AudioOutputNode", "0"), d[2] }, // around the compressor
    };

    for (const auto& children : sections)
    {
        // A fresh pair for each section, so that no earlier restore can influence the result.
        auto source = createTarvexProcessor();
        auto restored = createTarvexProcessor();
        EXPECT_GT (renderedLevelAfterRestore (*restored, stateWithConnections (*source, children, 1000)), 0.05f)
            << children.size();
        // The level alone would not be enough: in the third section the input also reaches the
        // output directly and could be heard without the compressor. Each entry reads source node,
        // source channel, destination node, destination channel, the same four links as in
        // defaultConnections, with 1 as input, 3 as compressor and 4 as output.
        EXPECT_EQ (getGraph (*restored).getSortedConnections(),
                   (std::vector<CorvaneAudio::GraphConnection> { { 1, 0, 3, 0 },
                                                                 { 1, 1, 3, 1 },
                                                                 { 3, 0, 4, 0 },
                                                                 { 3, 1, 4, 1 } }));
    }
}
