#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "foundation/interfaces/QRVAudioGraphManagerInterface.h"
#include "product/graph/QRVTarvexCompressorNode.h"
#include "parameters/QRVParameter.h"
#include "tests/support/FakeProcessorInterface.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

/**
    Runs one compressor node without a graph: the fake processor interface (whose processor's rate
    and block size are the host's) with the graph manager's node operations, and the owner of the
    three host parameters attached to the node's slots 0 Depth, 1 Tone, 2 Mix.
*/
class NodeTestHost : public FakeProcessorInterface,
                     public QRVAudioGraphManagerInterface
{
public:
    using NodeFactory = std::function<std::unique_ptr<QRVProcessorNodeBase> (QRVProcessorInterface*)>;

    /** Hosts a compressor node, or the node the factory makes (with three parameter slots). */
    explicit NodeTestHost (NodeFactory factory = {});
    ~NodeTestHost() override;

    /** The host runs at rate / blockSize; the node is prepared at nodeRate (0: the host rate) with
        nodeBlockSize (0: the host block size). */
    void prepare (double rate, int blockSize, double nodeRate = 0.0, int nodeBlockSize = 0);

    /** Sets a parameter the way host automation does. */
    void setParameter (int index, float value);

    /** Runs a stereo signal through the node in blocks of blockSize, in place. */
    void process (std::vector<float>& left, std::vector<float>& right, int blockSize);

    /** Runs one block (both channels) in place. */
    void processBlock (float* left, float* right, int numSamples);

    juce::AudioProcessor& getHost() noexcept { return *getAudioProcessor(); }

    /** The hosted node as the compressor node (only for a host made without a factory). */
    QRVTarvexCompressorNode& compressorNode() noexcept { return static_cast<QRVTarvexCompressorNode&> (*node); }

    std::unique_ptr<QRVProcessorNodeBase> node;
    std::array<std::unique_ptr<QRVParameter>, 3> parameters;
    bool playheadJumped = false;
    int prepareNodeCalls = 0;
    int releaseNodeCalls = 0;
    double graphRate = 48000.0;
    int graphBlockSize = 512;

    //==============================================================================================
    QRVAudioGraphManagerInterface* getAudioGraphManager() override { return this; }
    bool hasPlayheadJumped() override { return playheadJumped; }

    //==============================================================================================
    QRVProcessorNodeBase* getProcessorNode (juce::uint32 nodeID) override;
    juce::Array<QRVProcessorNodeBase*> getProcessorNodes() override;
    void addConnection (juce::uint32, juce::int32, juce::uint32, juce::int32, bool) override {}
    void removeConnection (juce::uint32, juce::int32, juce::uint32, juce::int32, bool) override {}
    bool isConnected (juce::uint32, juce::int32, juce::uint32, juce::int32) override { return false; }
    bool hasConnectionBetween (juce::uint32, juce::uint32) override { return false; }
    bool isInputFlagSet (juce::uint32, juce::int32) override { return false; }
    void removeConnectionsTo (juce::uint32, juce::int32) override {}
    juce::uint32 getSourceNodeOf (juce::uint32, juce::int32) override { return 0xffffffffu; }
    void setNodeBypassed (juce::uint32, bool) override {}
    bool isNodeBypassed (juce::uint32) override { return false; }
    QRVProcessorGroup* getProcessorGroup (juce::int32) override { return nullptr; }
    QRVProcessorGroupBank* getProcessorGroupBank (juce::int32) override { return nullptr; }
    juce::ValueTree getConnectionsState (juce::String) override { return {}; }
    void restoreConnectionsState (juce::ValueTree) override {}
    void setRebuildEnabled (bool) override {}
    void resetGraph() override {}
    void prepareNode (juce::uint32 nodeID) override;
    void releaseNode (juce::uint32 nodeID) override;
    bool hasBeenPrepared() override { return true; }
    void triggerRebuild() override {}
    void requestRebuild() override {}
    bool isRebuildRequested() override { return false; }

private:
    juce::MidiBuffer midi;

    JUCE_DECLARE_NON_COPYABLE (NodeTestHost)
};
