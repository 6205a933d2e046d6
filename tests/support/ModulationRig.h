#pragma once

#include <juce_data_structures/juce_data_structures.h>
#include <array>
#include <memory>
#include <vector>

#include "graph/QRVAudioGraphManager.h"
#include "foundation/settings/QRVGlobalInfo.h"
#include "processor/processing/QRVGlobalThemeManager.h"
#include "foundation/services/QRVMessageManager.h"
#include "processor/modulation/QRVModulationManager.h"
#include "parameters/QRVParameter.h"
#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "tests/support/FakeProcessorInterface.h"

/**
    The services around the modulation and theme managers, real where it matters: the message bus,
    the global settings store, the audio graph with processing nodes 1 to 3 (two inputs and
    outputs each; the parameters belong to node 3) and the product's three parameters (Depth,
    Tone, Mix) from their definitions. The parameter manager hands out the nodes' state trees, so
    controls can bind to them.
    Build and use it on the message thread.
*/
class ModulationRig : public FakeProcessorInterface
{
public:
    /** How the parameters name their assignment properties: as the product does (no prefixes,
        so every kind of every parameter of one modulator shares one property), or each kind of
        each parameter under a name of its own ("DepthModAmount3"). */
    enum class Naming
    {
        product,
        distinct
    };

    explicit ModulationRig (Naming naming = Naming::product);
    ~ModulationRig() override;

    QRVAudioGraphManagerInterface* getAudioGraphManager() override { return graph.get(); }
    QRVModulationManager* getModulationManager() override { return modulation.get(); }
    QRVParameterManagerInterface* getParameterManager() override { return parameterManager.get(); }
    QRVThemeManagerInterface* getThemeManager() override { return theme.get(); }

    /** The state tree of node 3, where assignments live. */
    juce::ValueTree nodeState();

    /** Empties the graph, so that the parameters have no node state. */
    void removeNodes();

    std::unique_ptr<QRVMessageManager> bus;
    std::unique_ptr<QRVGlobalInfo> settings;
    std::unique_ptr<QRVAudioGraphManager> graph;
    std::vector<std::unique_ptr<QRVParameter>> parameters;
    std::unique_ptr<QRVParameterManagerInterface> parameterManager;
    std::unique_ptr<QRVModulationManager> modulation;
    std::unique_ptr<QRVGlobalThemeManager> theme;
};

/** Appends "<name>:<message ID>" to a shared log for every message of the IDs it subscribes to,
    so that the order of deliveries across several listeners shows. */
class NamedBusRecorder : public QRVMessageListener
{
public:
    NamedBusRecorder (QRVProcessorInterface* processorInterface,
                      juce::StringArray& log,
                      const juce::String& name,
                      const juce::StringArray& ids);
};
