#pragma once

#include <JuceHeader.h>
#include <map>
#include <memory>
#include <vector>

#include "QRVProcessorAccess.h"
#include "graph/QRVAudioGraphManagerInterface.h"

/*
    Small stand-ins for the processor's managers and helpers whose own code has not been written
    yet. Each block below carries the real class name and only the members the processor itself
    uses; when the real class arrives, its block goes and processor/QRVManagers.h includes the real
    header instead. None of them runs background work.
*/

//==============================================================================
// QRVAudioGraphManager, createProcessingGraph
//==============================================================================

/** A graph without connections: it runs its nodes one after the other over the buffer, in chunks
    no longer than the block size it was prepared with. The product graph adds no nodes. */
class QRVAudioGraphManager : public juce::AudioProcessor,
                             public QRVAudioGraphManagerInterface,
                             public QRVProcessorAccess
{
public:
    /** One node of the graph, owning its processor. */
    class Node
    {
    public:
        explicit Node (std::unique_ptr<juce::AudioProcessor> p) : processor (std::move (p)) {}
        juce::AudioProcessor* getProcessor() const noexcept { return processor.get(); }

    private:
        std::unique_ptr<juce::AudioProcessor> processor;
    };

    explicit QRVAudioGraphManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}

    /** Adds a node owning the processor; IDs are 1, 2, 3, ... in order of adding. */
    Node* addNode (std::unique_ptr<juce::AudioProcessor> nodeProcessor, juce::uint32 nodeID);
    int getNumNodes() const noexcept { return nodes.size(); }
    Node* getNode (int index) const noexcept { return nodes[index]; }

    /** Reports a possibly changed latency, as a rebuild of the render sequence does. */
    void triggerRebuild() override                  { latencyChanged.store (true); }
    void requestRebuild() override                  { rebuildRequested.exchange (true); }
    bool isRebuildRequested() override              { return rebuildRequested.load(); }

    // The rest of the interface: a graph without connections, bypass or groups.
    QRVProcessorNodeBase* getProcessorNode (juce::uint32 nodeID) override;
    juce::Array<QRVProcessorNodeBase*> getProcessorNodes() override;
    void addConnection (juce::uint32, juce::int32, juce::uint32, juce::int32, bool) override {}
    void removeConnection (juce::uint32, juce::int32, juce::uint32, juce::int32, bool) override {}
    bool isConnected (juce::uint32, juce::int32, juce::uint32, juce::int32) override { return false; }
    bool hasConnectionBetween (juce::uint32, juce::uint32) override { return false; }
    bool isInputFlagSet (juce::uint32, juce::int32) override { return false; }
    void removeConnectionsTo (juce::uint32, juce::int32) override {}
    juce::uint32 getSourceNodeOf (juce::uint32, juce::int32) override { return ~(juce::uint32) 0; }
    void setNodeBypassed (juce::uint32, bool) override {}
    bool isNodeBypassed (juce::uint32) override     { return false; }
    QRVProcessorGroup* getProcessorGroup (juce::int32) override { return nullptr; }
    QRVProcessorGroupBank* getProcessorGroupBank (juce::int32) override { return nullptr; }
    juce::ValueTree getConnectionsState (juce::String type) override { return juce::ValueTree (type); }
    void restoreConnectionsState (juce::ValueTree) override {}
    void setRebuildEnabled (bool) override {}
    void resetGraph() override                      { reset(); }
    void prepareNode (juce::uint32) override {}
    void releaseNode (juce::uint32) override {}
    bool hasBeenPrepared() override                 { return preparedBlockSize > 0; }

    /** Set after each rebuild; the processor consumes it to report its latency again. */
    std::atomic<bool> latencyChanged { false };

    /** Set by requestRebuild; the processor consumes it before its next block. */
    std::atomic<bool> rebuildRequested { false };

    /** The host transport's playing state (0 stopped, 1 playing) as the processor last reported it. */
    int lastTransportState = 0;

    const juce::String getName() const override { return "Graph"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    juce::OwnedArray<Node> nodes;
    int preparedBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE (QRVAudioGraphManager)
};

/** Builds the product's processing graph; the stand-in graph stays empty. */
void createProcessingGraph (QRVAudioGraphManager* graphManager);

//==============================================================================
// QRVPresetManagerInterface, QRVPresetManager
//==============================================================================

class QRVPresetManagerInterface
{
public:
    virtual ~QRVPresetManagerInterface() = default;
};

class QRVPresetManager : public QRVPresetManagerInterface, public QRVProcessorAccess
{
public:
    explicit QRVPresetManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    JUCE_DECLARE_NON_COPYABLE (QRVPresetManager)
};

//==============================================================================
// QRVModulationManager
//==============================================================================

class QRVModulationManager : public QRVProcessorAccess
{
public:
    explicit QRVModulationManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    JUCE_DECLARE_NON_COPYABLE (QRVModulationManager)
};

//==============================================================================
// QRVThemeManagerInterface, QRVGlobalThemeManager
//==============================================================================

class QRVThemeManagerInterface
{
public:
    virtual ~QRVThemeManagerInterface() = default;
};

class QRVGlobalThemeManager : public QRVProcessorAccess, public QRVThemeManagerInterface
{
public:
    explicit QRVGlobalThemeManager (QRVProcessorInterface* p) : QRVProcessorAccess (p) {}
    JUCE_DECLARE_NON_COPYABLE (QRVGlobalThemeManager)
};
