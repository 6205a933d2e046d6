#pragma once

#include <JuceHeader.h>
#include <map>
#include <memory>
#include <vector>

#include "QRVProcessorAccess.h"

/*
    Small stand-ins for the processor's managers and helpers whose own code has not been written
    yet. Each block below carries the real class name and only the members the processor itself
    uses; when the real class arrives, its block goes and processor/QRVManagers.h includes the real
    header instead. None of them runs background work.
*/

//==============================================================================
// QRVProcessorNodeBase, QRVAudioGraphManagerInterface, QRVAudioGraphManager, createProcessingGraph
//==============================================================================

/** A processing node: a processor with a prepared flag that hears about transport changes, its
    graph ID, its state tree and the hooks around saving and loading that tree. */
class QRVProcessorNodeBase : public juce::AudioProcessor
{
public:
    using juce::AudioProcessor::AudioProcessor;

    /** The host transport started (1) or stopped (0). */
    virtual void playStateChanged (int) {}

    virtual void prepareStateForSave() {}
    virtual void stateLoadStarted() {}
    virtual void stateLoadFinished (bool) {}
    virtual void loadDefaultState() {}

    /** Set by the derived node at the end of its prepareToPlay, cleared by releaseResources. */
    std::atomic<bool> prepared { false };

    int nodeId = 0;
    juce::ValueTree stateTree;
};

class QRVAudioGraphManagerInterface
{
public:
    virtual ~QRVAudioGraphManagerInterface() = default;

    /** Rebuilds the render sequence (here: only reports a possibly changed latency). */
    virtual void triggerRebuild() = 0;

    /** Sets the rebuild request that the processor consumes before its next block; any thread. */
    virtual void requestRebuild() = 0;

    /** Every node that is a processing node, in node order. */
    virtual juce::Array<QRVProcessorNodeBase*> getProcessorNodes() = 0;

    /** The connections as a saved section of that type (here: always the default 1 -> 3 -> 4). */
    virtual juce::ValueTree getConnectionsState (juce::String type) = 0;

    /** Replaces the connections with a saved section's (here: changes nothing). */
    virtual void restoreConnectionsState (juce::ValueTree state) = 0;

    /** Suspends (false) or resumes (true) rebuilds (here: nothing to hold back). */
    virtual void setRebuildEnabled (bool enabled) = 0;

    /** Resets every node. */
    virtual void resetGraph() = 0;
};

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

    void triggerRebuild() override { latencyChanged.store (true); }
    void requestRebuild() override { rebuildRequested.exchange (true); }
    juce::Array<QRVProcessorNodeBase*> getProcessorNodes() override;
    juce::ValueTree getConnectionsState (juce::String type) override;
    void restoreConnectionsState (juce::ValueTree) override {}
    void setRebuildEnabled (bool) override {}
    void resetGraph() override { reset(); }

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
