#pragma once

#include "parameters/QRVParameterMapping.h"

#include <array>
#include <vector>

/**
    Everything the framework needs to make one host parameter of a graph node: its names and IDs,
    where it lives in the graph, its value mappings and its modulation naming.

    A default-constructed definition is the empty one (no texts, no mapping, node 0, offset -1).
    The definition owns all it holds; copying it copies the mappings with their text functions.
*/
struct QRVParameterDefinition
{
    /** Per modulation slot: one node-state property name per modulation kind 0..4. */
    using ModulationSlotNames = std::array<juce::String, 5>;

    juce::String name;        ///< the parameter's name ("Depth")
    juce::String hostName;    ///< the name the host shows
    juce::String parameterId; ///< the host parameter ID
    int nodeId = 0;           ///< graph node ID of the node that owns the parameter
    int indexInNode = 0;      ///< the parameter's slot in that node
    juce::String shortName;   ///< the parameter's name inside its node's state
    int versionHint = 0;      ///< JUCE parameter version hint
    bool isModulatable = false;
    int modulationChannelOffset = -1; ///< added to a modulation slot to name the node's input channel
    std::array<juce::String, 5> modulationPropertyPrefixes; ///< per modulation kind 0..4
    int defaultMappingIndex = 0;                            ///< the mapping that is active when the parameter is made
    juce::Identifier mappingIndexProperty; ///< node-state property holding the active mapping index; empty when unused
    juce::Array<QRVParameterMapping> mappings;
    std::vector<ModulationSlotNames> modulationSlotNames;

    /** The node-state property that holds the setting of modulation kind (0..4) for a modulator:
        the slot's own name from modulationSlotNames when there is a non-empty one, otherwise the
        kind's prefix followed by the modulator index in decimal. */
    juce::Identifier getModulationPropertyName (int kind, int modulatorIndex) const;
};
