#include <benchmark/benchmark.h>

#include "graph/QRVAudioGraphManager.h"
#include "graph/QRVProcessingGraph.h"
#include "graph/QRVProcessorNodeBase.h"
#include "tests/support/PassiveProcessingNode.h"

/*
    Cost of the graph itself around its single processing node: the product's five-node graph
    with a node that does nothing, so that only the render sequence, the IO nodes and the locks
    are measured. Blocks of the prepared size, and host blocks four times longer that the graph
    renders in chunks.
*/
namespace
{
    class IdleNode : public PassiveProcessingNode
    {
    public:
        IdleNode()
            : PassiveProcessingNode (BusesProperties()
                                         .withInput ("Inputs", juce::AudioChannelSet::discreteChannels (2), true)
                                         .withOutput ("Outputs", juce::AudioChannelSet::discreteChannels (2), true),
                                     nullptr,
                                     "IdleNode",
                                     3)
        {
        }

        void prepareToPlay (double, int) override { prepared = true; }
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        using PassiveProcessingNode::processBlock;
    };

    void renderDefaultGraph (benchmark::State& state)
    {
        const int preparedSize = 512;
        const int hostBlock = (int) state.range (0);

        juce::ScopedJuceInitialiser_GUI juce;
        QRVAudioGraphManager graph (nullptr);
        graph.setPlayConfigDetails (2, 2, 48000.0, preparedSize);
        buildProcessingGraph (graph, std::make_unique<IdleNode>());
        graph.prepareToPlay (48000.0, preparedSize);

        juce::AudioBuffer<float> block (2, hostBlock);
        juce::MidiBuffer midi;

        for (auto _ : state)
        {
            graph.processBlock (block, midi);
            benchmark::DoNotOptimize (block.getReadPointer (0));
        }

        graph.releaseResources();
    }
}

BENCHMARK (renderDefaultGraph)->Arg (32)->Arg (512)->Arg (2048);
