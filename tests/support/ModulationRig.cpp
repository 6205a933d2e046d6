/*
 * Builds a working set of services around the modulation manager, and takes it down in reverse.
 * The services receive the rig itself as their processor interface and can reach one another
 * through its getters, so one that looks up another while being constructed finds only what was
 * built before it. Parameters live in the rig's vector and their node state in the graph; the
 * local parameter manager joins the two by reference. NamedBusRecorder stands apart and writes
 * message deliveries to a log that several recorders can share.
 */
#include "tests/support/ModulationRig.h"

#include "tests/graph/GraphTestNodes.h"
#include "graph/QRVNodeParameterDefinitions.h"

namespace
{
    constexpr juce::uint32 nodeId = 3;

    /** Hands out the rig's parameters by product index and the graph's node states, as the
        controls bound to a node's state read them; nothing else is used by the managers. */
    class RigParameterManager : public QRVParameterManagerInterface
    {
    public:
        RigParameterManager (std::vector<std::unique_ptr<QRVParameter>>& p, QRVAudioGraphManager& g)
            : parameters (p), graph (g)
        {
        }

        // An index outside the vector throws; a negative one turns into a huge size_t and throws
        // as well.
        QRVParameter* getParameter (int index) override { return parameters.at ((size_t) index).get(); }
        float getModulatedValue (int index) override { return getParameter (index)->getValue(); }
        QRVParameter* getParameterWithId (juce::String) override { return nullptr; }
        juce::ValueTree getState() override { return {}; }
        juce::ValueTree getNodeParametersState (int) override { return {}; }
        void restoreState (juce::ValueTree, bool) override {}
        void restoreNodeParametersState (juce::ValueTree, int) override {}

        // The result is a reference, so an unknown ID needs a real object to refer to: the invalid
        // tree noNode. After removeNodes() lookups end there.
        juce::ValueTree& getNodeState (int id) override
        {
            if (auto* node = graph.getProcessorNode ((juce::uint32) id))
                return node->stateTree;

            return noNode;
        }

    private:
        std::vector<std::unique_ptr<QRVParameter>>& parameters;
        QRVAudioGraphManager& graph;
        juce::ValueTree noNode;
    };
}

ModulationRig::ModulationRig (Naming naming)
{
    bus = std::make_unique<QRVMessageManager> (this);
    messageManager = bus.get();

    settings = std::make_unique<QRVGlobalInfo> (this);
    globalInfo = settings.get();

    graph = std::make_unique<QRVAudioGraphManager> (this);

    // Node IDs are handed out in order; the parameters' node is the third.
    for (juce::uint32 id = 1; id <= nodeId; ++id)
        graph->addNode (std::make_unique<TestNode> (2, 2, (int) id), id);

    for (int i = 0; i < 3; ++i)
    {
        auto definition = makeNodeParameterDefinition (i);

        // The prefixes must be set before the definition is moved into its parameter. With the
        // name "Depth" they become "DepthModAmount", "DepthModOn" and so on, so no two parameters
        // share a property.
        if (naming == Naming::distinct)
            definition.modulationPropertyPrefixes = { definition.name + "ModAmount",
                                                      definition.name + "ModOn",
                                                      definition.name + "ModBipolar",
                                                      definition.name + "ModFurther",
                                                      definition.name + "ModDepthRange" };

        parameters.push_back (std::make_unique<QRVParameter> (this, std::move (definition), i));
    }

    // Holds references to the vector and the graph, so it has to be destroyed before either of
    // them.
    parameterManager = std::make_unique<RigParameterManager> (parameters, *graph);
    modulation = std::make_unique<QRVModulationManager> (this);
    theme = std::make_unique<QRVGlobalThemeManager> (this);
}

ModulationRig::~ModulationRig()
{
    theme.reset();
    modulation.reset();
    parameterManager.reset();
    parameters.clear();
    graph.reset();
    // The raw pointer is cleared before its object goes, so nothing can reach a half-destroyed
    // settings store through it.
    globalInfo = nullptr;
    settings.reset();
    messageManager = nullptr;
    bus.reset();
}

// A ValueTree copy shares its data with the original, so changes made through the result reach the
// node. Call it only while the graph still has node 3.
juce::ValueTree ModulationRig::nodeState() { return graph->getProcessorNode (nodeId)->stateTree; }

void ModulationRig::removeNodes() { graph->clear(); }

NamedBusRecorder::NamedBusRecorder (QRVProcessorInterface* processorInterface,
                                    juce::StringArray& log,
                                    const juce::String& name,
                                    const juce::StringArray& ids)
    : QRVMessageListener (processorInterface)
{
    // The log is captured by reference and must outlive the recorder, while the name is copied.
    // The handler is in place before the first subscription, so no delivery finds it empty.
    handler = [&log, name] (const QRVMessage* message) { log.add (name + ":" + message->messageId); };

    for (const auto& id : ids)
        subscribe (id);
}
