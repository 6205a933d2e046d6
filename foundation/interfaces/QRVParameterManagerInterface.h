#pragma once

#include <juce_data_structures/juce_data_structures.h>

class QRVParameter;

/**
    The rest of the system's access to the product's host parameters: by index, by ID, as a
    modulated value, and as the saved "Parameters" section of the state.

    The operations run on the thread that calls them and take no lock; the parameters' own thread
    rules apply. The order of the operations is the order of their virtual slots and must not change.
*/
class QRVParameterManagerInterface
{
public:
    virtual ~QRVParameterManagerInterface() = default;

    /** The parameter at a product index (0 Depth, 1 Tone, 2 Mix); the index is not checked. */
    virtual QRVParameter* getParameter (int index) = 0;

    /** The parameter's normalised value plus the modulation offset its node applies now, limited
        to 0..1. */
    virtual float getModulatedValue (int index) = 0;

    /** The parameter with that ID, or null. */
    virtual QRVParameter* getParameterWithId (juce::String parameterID) = 0;

    /** A new "Parameters" section of the present values, one child per host parameter. */
    virtual juce::ValueTree getState() = 0;

    /** A new "Parameters" section of one graph node's parameters, each child named by the
        parameter's name inside the node. */
    virtual juce::ValueTree getNodeParametersState (int nodeId) = 0;

    /** Applies a "Parameters" section. Without force, locked parameters keep their values and the
        host is told of every value that changes; with force every parameter is set and the host
        is told nothing. */
    virtual void restoreState (juce::ValueTree section, bool force) = 0;

    /** Applies a node-level "Parameters" section to that node's unlocked parameters. */
    virtual void restoreNodeParametersState (juce::ValueTree section, int nodeId) = 0;

    /** The live state tree of a graph node. */
    virtual juce::ValueTree& getNodeState (int nodeId) = 0;
};
