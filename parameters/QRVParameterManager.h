#pragma once

#include "foundation/interfaces/QRVParameterManagerInterface.h"
#include "foundation/interfaces/QRVProcessorAccess.h"
#include "parameters/QRVParameterNodeLookup.h"

#include <map>
#include <memory>
#include <vector>

/**
    The product's parameter manager. It holds non-owning pointers to the processor's parameters
    (the juce::AudioProcessor owns them), which the processor fills in while it builds itself:
    entry i of `parameters` and the key ProductParameterIds[i] of `parametersById`.

    The saved "Parameters" section has one child per parameter, typed by the parameter ID, with the
    properties "unmapped_value" (normalised) and "mapped_value" (in the parameter's own units); only
    "mapped_value" is read back. A parameter is locked while the session info holds
    "PARAM_LOCK_<ID>" = true; restores started by the editor keep locked values, host restores
    (force) override them.
*/
class QRVParameterManager : public QRVParameterManagerInterface,
                            public QRVProcessorAccess
{
public:
    /** Makes room for the product's three parameters; reaches the processing nodes that hold them
        through the lookup (never null). */
    QRVParameterManager (QRVProcessorInterface* processorInterface, std::unique_ptr<QRVParameterNodeLookup> nodeLookup);
    ~QRVParameterManager() override;

    QRVParameter* getParameter (int index) override;
    float getModulatedValue (int index) override;
    QRVParameter* getParameterWithId (juce::String parameterID) override;
    juce::ValueTree getState() override;
    juce::ValueTree getNodeParametersState (int nodeId) override;
    void restoreState (juce::ValueTree section, bool force) override;
    void restoreNodeParametersState (juce::ValueTree section, int nodeId) override;
    juce::ValueTree& getNodeState (int nodeId) override;

    std::vector<QRVParameter*> parameters;                ///< by product index
    std::map<juce::String, QRVParameter*> parametersById; ///< by parameter ID

private:
    bool _isParameterLocked (const juce::String& parameterID) const;
    void _applySavedValue (QRVParameter& parameter, const juce::ValueTree& child, bool force);
    static juce::ValueTree _makeChild (const juce::String& type, const QRVParameter& parameter);

    const std::unique_ptr<QRVParameterNodeLookup> nodes;
    juce::ValueTree noNodeState; ///< what getNodeState hands out for an ID that names no processing node

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QRVParameterManager)
};
